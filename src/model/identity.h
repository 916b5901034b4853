// Player identity: the names that are left out of a run ("set ignore") and
// the names that are one player ("set alias"), from zo.cfg.
#pragma once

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
    // number of patterns, so callers ask once per distinct name.
    int classify(std::string_view name) const;
    // The name shown for alias group `group`, as written in zo.cfg.
    const std::string& groupName(int group) const { return groups_[static_cast<size_t>(group)].name; }
    int groupCount() const { return static_cast<int>(groups_.size()); }

    // Adds an ignore pattern (a value of zo.cfg, spaces already stripped).
    void addIgnore(std::string_view pattern);
    // Adds the alias line "NAME/OTHER/...". A first name that already
    // belongs to an earlier line's player adds the other names to that
    // player. False, with the reason in `why`, when the line is skipped
    // (fewer than two names, an empty name, a pattern as the first name).
    bool addAlias(std::string_view value, std::string& why);

    // A setting that was taken, in the order of the file: an alias line
    // (`alias`) or an ignore line, with its value as stored.
    struct Taken {
        bool alias;
        std::string value;
    };
    const std::vector<Taken>& taken() const { return taken_; }

private:
    // The alias group that `name` belongs to, or kOwn.
    int group(std::string_view name) const;

    struct Group {
        std::string name;  // the first name, as written
    };
    // Every name of every alias line, in the order of the file, with the
    // group it makes part of: the first match in this order decides.
    struct AliasName {
        std::string pattern;
        int group;
    };
    std::vector<std::string> ignores_;
    std::vector<Group> groups_;
    std::vector<AliasName> aliasNames_;
    std::vector<Taken> taken_;
};

// Whether `name` matches `pattern`: '*' any run of bytes (also none), '?'
// one byte, every other byte itself, a-z equal to A-Z. Linear in the name
// times the pattern: no exponential backtracking.
bool nameMatches(std::string_view pattern, std::string_view name);

}  // namespace zedo
