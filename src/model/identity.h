// Player identity: the names that are left out of a run ("set ignore") and
// the names that are one player ("set alias"), from zo.cfg.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zedo {

// The ignore and alias settings of a run. Safe to read from several threads
// at once once filled.
class NameRules {
public:
    static constexpr int kIgnored = -2;  // frag lines naming it are left out
    static constexpr int kOwn = -1;      // a player of its own

    // No ignore and no alias setting: every name is its own player.
    bool empty() const { return !hasIgnores() && groups_.empty(); }
    // At least one ignore setting.
    bool hasIgnores() const { return !ignoredNames_.empty() || !ignorePatterns_.empty(); }

    // What a name, as it stands in the log, is: kIgnored, kOwn, or the number
    // of the alias group (the player) it belongs to. A plain name costs one
    // look-up; every distinct pattern is tried once, so callers ask once per
    // distinct name.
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
    // A line costs one look-up per name and one try per distinct pattern
    // of the earlier lines.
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
    // The names of the alias lines. The first name in the order of the file
    // that matches decides; a name that compares equal to an earlier one (or
    // a pattern equal to an earlier pattern) can never decide, so only the
    // first of each is kept. A plain name is found by its upper-cased form;
    // the patterns are tried in the order of the file, and only those that
    // come before the plain name found.
    struct AliasName {
        size_t order;  // its place among the alias names of the file
        int group;
    };
    struct AliasPattern {
        std::string pattern;
        size_t order;
        int group;
    };
    std::unordered_set<std::string> ignoredNames_;  // plain, upper-cased
    std::vector<std::string> ignorePatterns_;       // distinct, in file order
    std::unordered_set<std::string> ignorePatternSet_;
    std::vector<Group> groups_;
    std::unordered_map<std::string, AliasName> aliasNames_;  // by upper-cased name
    std::vector<AliasPattern> aliasPatterns_;
    std::unordered_set<std::string> aliasPatternSet_;  // upper-cased
    size_t aliasCount_ = 0;                            // alias names seen
    std::vector<Taken> taken_;
};

// Whether `name` matches `pattern`: '*' any run of bytes (also none), '?'
// one byte, every other byte itself, a-z equal to A-Z. Linear in the name
// times the pattern: no exponential backtracking.
bool nameMatches(std::string_view pattern, std::string_view name);

}  // namespace zedo
