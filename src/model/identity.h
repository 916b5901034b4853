// Player identity: the names that are left out of a run ("set ignore") and
// the names that are one player ("set alias"), from zo.cfg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zedo {

// The ignore and alias settings of a run. Safe to read from several threads
// at once once filled.
class NameRules {
public:
    static constexpr int kIgnored = -2;  // frag lines naming it are left out
    static constexpr int kOwn = -1;      // a player of its own

    // No ignore and no alias setting: every name is its own player.
    bool empty() const { return ignores_.empty() && groups_.empty(); }
    // At least one ignore setting.
    bool hasIgnores() const { return !ignores_.empty(); }

    // What a name, as it stands in the log, is: kIgnored, kOwn, or the number
    // of the alias group (the player) it belongs to. The cost grows with the
    // number of patterns, so callers ask once per distinct name. Notes which
    // pattern decided (unusedPatterns).
    int classify(std::string_view name) const;
    // The name shown for alias group `group`, as written in zo.cfg.
    const std::string& groupName(int group) const { return groups_[static_cast<size_t>(group)].name; }
    int groupCount() const { return static_cast<int>(groups_.size()); }

    // Adds an ignore pattern (a value of zo.cfg, spaces already stripped).
    // `line` is the line of zo.cfg it comes from (Taken::line).
    void addIgnore(std::string_view pattern, long line = 0);
    // Adds the alias line "NAME/OTHER/...". A first name that already
    // belongs to an earlier line's player adds the other names to that
    // player. False, with the reason in `why`, when the line is skipped
    // (fewer than two names, an empty name, a pattern as the first name).
    bool addAlias(std::string_view value, std::string& why, long line = 0);

    // A setting that was taken, in the order of the file: an alias line
    // (`alias`) or an ignore line, with its value as stored.
    struct Taken {
        bool alias;
        std::string value;
        long line = 0;  // of zo.cfg
    };
    const std::vector<Taken>& taken() const { return taken_; }

    // The patterns that decided no name in any call of classify so far, in
    // the order of the file: the setting (an index into taken()) and the
    // pattern. The first name of an alias line is the name shown, not a
    // pattern to match, and is not listed.
    struct Unused {
        size_t setting;
        std::string pattern;
    };
    std::vector<Unused> unusedPatterns() const;

private:
    // The alias group that `name` belongs to, or kOwn; `mark` notes the
    // pattern that decided.
    int group(std::string_view name, bool mark) const;

    struct Group {
        std::string name;  // the first name, as written
    };
    // Every name of every alias line, in the order of the file, with the
    // group it makes part of: the first match in this order decides.
    struct AliasName {
        std::string pattern;
        int group;
        size_t setting;  // index into taken_
        bool first;      // the name shown
    };
    std::vector<std::string> ignores_;
    std::vector<size_t> ignoreSettings_;  // index into taken_, per ignore pattern
    // Per ignore pattern and per alias name: 1 once it decided a name. Set
    // through std::atomic_ref, so classify stays safe on several threads.
    mutable std::vector<std::uint8_t> ignoreUsed_;
    mutable std::vector<std::uint8_t> aliasUsed_;
    std::vector<Group> groups_;
    std::vector<AliasName> aliasNames_;
    std::vector<Taken> taken_;
};

// Whether `name` matches `pattern`: '*' any run of bytes (also none), '?'
// one byte, every other byte itself, a-z equal to A-Z. Linear in the name
// times the pattern: no exponential backtracking.
bool nameMatches(std::string_view pattern, std::string_view name);

}  // namespace zedo
