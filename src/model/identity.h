// Player identity: the names that are left out of a run ("set ignore") and
// the names that are one player ("set alias"), from zo.cfg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zedo {

// Patterns ('*' any run of bytes, '?' one byte, a-z equal to A-Z) that are
// asked which of them comes first, in the order of the file, among those
// that match a name. Each pattern is filed under one literal piece of it (at
// most kPieceMax bytes, folded to upper case) that every name it matches
// holds; a name looks up each of its own pieces of the lengths in use (at
// most kPieceMax look-ups per byte of the name) and tries only the patterns
// filed under them, not every pattern. Patterns of '*' and '?' alone match
// by the name's length: only the first of each kind is kept. Safe to read
// from several threads at once once filled.
class PatternIndex {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    static constexpr size_t kPieceMax = 8;  // bytes of a filed piece: one word

    // No pattern. A copy holds patterns of its own (NameRules are copied).
    PatternIndex();
    PatternIndex(const PatternIndex& other);
    PatternIndex(PatternIndex&& other) noexcept;
    PatternIndex& operator=(const PatternIndex& other);
    PatternIndex& operator=(PatternIndex&& other) noexcept;
    ~PatternIndex();

    // Files the pattern `pattern` (holding a '*' or a '?') as the next one:
    // its number is the count of patterns added before it. `order` is its
    // place in the file, not below that of the pattern added before it.
    void add(std::string_view pattern, size_t order);
    // The number of the pattern of the lowest order below `before` that
    // matches `name`, or kNone.
    size_t first(std::string_view name, size_t before = kNone) const;
    bool empty() const { return count_ == 0; }

private:
    struct Tables;  // the filed patterns (identity.cpp)
    std::unique_ptr<Tables> tables_;
    size_t count_ = 0;
};

// The ignore and alias settings of a run. Safe to read from several threads
// at once once filled.
class NameRules {
public:
    static constexpr int kIgnored = -2;  // frag lines naming it are left out
    static constexpr int kOwn = -1;      // a player of its own

    // No ignore and no alias setting: every name is its own player.
    bool empty() const { return !hasIgnores() && groups_.empty(); }
    // At least one ignore setting.
    bool hasIgnores() const { return !ignoredNames_.empty() || !ignoreIndex_.empty(); }

    // What a name, as it stands in the log, is: kIgnored, kOwn, or the number
    // of the alias group (the player) it belongs to. Costs a look-up per
    // short piece of the name (PatternIndex) and a try of only the patterns
    // filed under a piece the name holds, whatever the number of patterns;
    // callers still ask once per distinct name. Notes which setting decided
    // (unusedPatterns).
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
    // A line costs what classify costs for its first name, and one filing
    // per name: the whole file is linear in its lines.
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
    // pattern to match, and is not listed; a name equal to an earlier one
    // can never decide and is listed.
    struct Unused {
        size_t setting;
        std::string pattern;
    };
    std::vector<Unused> unusedPatterns() const;

private:
    // The alias group that `name` belongs to, or kOwn; `mark` notes the
    // name of the setting that decided.
    int group(std::string_view name, bool mark) const;
    // Notes that the name `entry` of a setting decided a name.
    void markUsed(size_t entry) const;
    // A new name of a setting (taken_.back() once it is pushed), and its number.
    size_t newEntry(std::string_view pattern, bool shown);

    struct Group {
        std::string name;  // the first name, as written
    };
    // The names of the alias lines. The first name in the order of the file
    // that matches decides; a name that compares equal to an earlier one (or
    // a pattern equal to an earlier pattern) can never decide, so only the
    // first of each is kept. A plain name is found by its upper-cased form;
    // among the patterns that come before the plain name found, the index
    // finds the first in the order of the file that matches.
    struct AliasName {
        size_t order;  // its place among the alias names of the file
        int group;
        size_t entry;
    };
    struct AliasPattern {  // by its number in aliasIndex_
        int group;
        size_t entry;
    };
    // Every name of every setting, in the order of the file, for
    // unusedPatterns: its setting, its text, whether it is the name shown.
    struct Entry {
        size_t setting;
        std::string pattern;
        bool shown;
    };
    std::unordered_map<std::string, size_t> ignoredNames_;  // plain, upper-cased -> entry
    std::vector<size_t> ignorePatterns_;  // distinct, in file order: the entry, by the number in ignoreIndex_
    PatternIndex ignoreIndex_;
    std::unordered_set<std::string> ignorePatternSet_;
    std::vector<Group> groups_;
    std::unordered_map<std::string, AliasName> aliasNames_;  // by upper-cased name
    std::vector<AliasPattern> aliasPatterns_;
    PatternIndex aliasIndex_;
    std::unordered_set<std::string> aliasPatternSet_;  // upper-cased
    size_t aliasCount_ = 0;                            // alias names seen
    std::vector<Taken> taken_;
    std::vector<Entry> entries_;
    // Per entry: 1 once it decided a name. Set through std::atomic_ref, so
    // classify stays safe on several threads.
    mutable std::vector<std::uint8_t> used_;
};

// The players that zo.cfg hides ("set hide"): plain names and patterns as
// the ignore settings take them ('*', '?', a-z equal to A-Z), matched
// against a player's name as the site shows it.
class HiddenNames {
public:
    // Adds a name or a pattern (a value of zo.cfg, spaces already stripped)
    // of the line `line` of zo.cfg.
    void add(std::string_view pattern, long line = 0);
    // Whether `name` is one of the hidden names or matches a hidden pattern;
    // notes the setting that decided (unused). Not for several threads at once.
    bool hides(std::string_view name) const;
    bool empty() const { return entries_.empty(); }

    // A hide setting: its value and its line of zo.cfg.
    struct Entry {
        std::string pattern;
        long line = 0;
    };
    // The settings that decided no name in any call of hides so far, in the
    // order of the file (a name hidden twice is decided by its first line).
    std::vector<Entry> unused() const;

private:
    std::vector<Entry> entries_;
    mutable std::vector<std::uint8_t> used_;         // per entry
    std::unordered_map<std::string, size_t> plain_;  // upper-cased -> its first entry
    PatternIndex patterns_;                          // the patterns, by their number...
    std::vector<size_t> patternEntries_;             // ... whose entry is this
};

// Whether `name` matches `pattern`: '*' any run of bytes (also none), '?'
// one byte, every other byte itself, a-z equal to A-Z. Linear in the name
// times the pattern: no exponential backtracking.
bool nameMatches(std::string_view pattern, std::string_view name);

}  // namespace zedo
