// Player identity: ignore and alias settings.
#include "model/identity.h"

#include <atomic>

#include "base/strings.h"

namespace zedo {

namespace {

// A name without * or ? goes into the plain-name lookups and is found by its folded spelling; the
// others are tried one by one with nameMatches.
bool isPattern(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// The name with a-z as A-Z: names that compare equal have the same one.
std::string foldedCopy(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = asciiUpper(c);
    return out;
}

}  // namespace

// The usual greedy match: on a mismatch, go back to the last '*' and let it
// take one byte more. Each '*' is resumed at most once per byte of the name,
// so the work is at most the pattern's length times the name's.
bool nameMatches(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // The star is tested before the literal comparison, since a '*' in the name would
        // otherwise use up the pattern's star as an ordinary character. With a*bc and abbc, the
        // star first takes nothing, c fails against the second b, the star takes one b and the
        // rest matches.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || asciiUpper(pattern[p]) == asciiUpper(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Callable from several threads at once: the flag only goes from 0 to 1, so relaxed order is
// enough and racing stores agree. Loading first spares a write for a name seen again.
void NameRules::markUsed(size_t entry) const {
    std::atomic_ref<std::uint8_t> used(used_[entry]);
    if (used.load(std::memory_order_relaxed) == 0) used.store(1, std::memory_order_relaxed);
}

size_t NameRules::newEntry(std::string_view pattern, bool shown) {
    // The setting's index is the size of taken_ before the setting is added, so callers append to
    // taken_ only after this call. used_ grows in step with entries_.
    entries_.push_back({taken_.size(), std::string(pattern), shown});
    used_.push_back(0);
    return entries_.size() - 1;
}

// The alias name given earliest wins, plain or pattern. After A/x* (orders 0 and 1) and B/xy (2
// and 3), the name xy is found plain at order 3, but x* at order 1 comes first and gives A's
// group.
int NameRules::group(std::string_view name, bool mark) const {
    size_t before = aliasCount_;  // only patterns before the plain name found
    const AliasName* found = nullptr;
    if (!aliasNames_.empty()) {
        const auto plain = aliasNames_.find(foldedCopy(name));
        if (plain != aliasNames_.end()) {
            before = plain->second.order;
            found = &plain->second;
        }
    }
    for (const AliasPattern& a : aliasPatterns_) {
        // The patterns are stored in rising order, so none further on can win either.
        if (a.order > before) break;
        if (!nameMatches(a.pattern, name)) continue;
        if (mark) markUsed(a.entry);
        return a.group;
    }
    if (!found) return kOwn;
    if (mark) markUsed(found->entry);
    return found->group;
}

// Ignore rules go before aliases, and only the one rule that decides is marked as used.
int NameRules::classify(std::string_view name) const {
    if (!ignoredNames_.empty()) {
        const auto plain = ignoredNames_.find(foldedCopy(name));
        if (plain != ignoredNames_.end()) {
            markUsed(plain->second);
            return kIgnored;
        }
    }
    for (const IgnorePattern& ignore : ignorePatterns_) {
        if (!nameMatches(ignore.pattern, name)) continue;
        markUsed(ignore.entry);
        return kIgnored;
    }
    return group(name, true);
}

std::vector<NameRules::Unused> NameRules::unusedPatterns() const {
    std::vector<Unused> unused;
    for (size_t k = 0; k < entries_.size(); ++k) {
        // The first name of an alias is the one shown, so it is not listed even when no log line
        // has it.
        if (entries_[k].shown || std::atomic_ref<std::uint8_t>(used_[k]).load() != 0) continue;
        unused.push_back({entries_[k].setting, entries_[k].pattern});
    }
    return unused;
}

void NameRules::addIgnore(std::string_view pattern, long line) {
    const size_t entry = newEntry(pattern, false);
    if (!isPattern(pattern)) {
        // For a repeated name the first entry stays; the repeat's own entry is never marked, so
        // unusedPatterns lists it.
        ignoredNames_.try_emplace(foldedCopy(pattern), entry);
    } else if (ignorePatternSet_.insert(foldedCopy(pattern)).second) {
        ignorePatterns_.push_back({std::string(pattern), entry});
    }
    taken_.push_back({false, std::string(pattern), line});
}

bool NameRules::addAlias(std::string_view value, std::string& why, long line) {
    std::vector<std::string_view> names;
    for (size_t start = 0;;) {
        const size_t slash = value.find('/', start);
        names.push_back(value.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // All checks come before the first change, so a refused alias leaves the rules as they were.
    if (names.size() < 2) {
        why = "alias needs two names or more";
        return false;
    }
    for (const std::string_view name : names) {
        if (name.empty()) {
            why = "empty name in alias";
            return false;
        }
    }
    if (isPattern(names[0])) {
        why = "the first name of an alias must not be a pattern";
        return false;
    }
    // A first name that is already an earlier player's adds to that player,
    // who keeps the earlier spelling.
    int k = group(names[0], false);
    if (k == kOwn) {
        k = static_cast<int>(groups_.size());
        groups_.push_back({std::string(names[0])});
    }
    for (size_t n = 0; n < names.size(); ++n) {
        const std::string_view name = names[n];
        // Every name takes a number, repeats included, which keeps aliasPatterns_ sorted for
        // group.
        const size_t order = aliasCount_++;
        const size_t entry = newEntry(name, n == 0);
        if (!isPattern(name)) {
            aliasNames_.try_emplace(foldedCopy(name), AliasName{order, k, entry});
        } else if (aliasPatternSet_.insert(foldedCopy(name)).second) {
            aliasPatterns_.push_back({std::string(name), order, k, entry});
        }
    }
    taken_.push_back({true, std::string(value), line});
    return true;
}

}  // namespace zedo
