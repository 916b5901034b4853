// Player identity: ignore and alias settings.
#include "model/identity.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <utility>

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

bool isWild(char c) { return c == '*' || c == '?'; }

// A piece of at most PatternIndex::kPieceMax bytes as one word; pieces of
// one length are filed apart, so the unused bytes (zero) tell nothing apart.
std::uint64_t pieceWord(const char* piece, size_t length) {
    std::uint64_t word = 0;
    std::memcpy(&word, piece, length);
    return word;
}

}  // namespace

// ---- PatternIndex ----

struct PatternIndex::Tables {
    struct Pattern {
        std::string text;
        size_t order;
    };
    // A pattern of '*' and '?' alone: it matches the names of `ones` bytes,
    // or of `ones` bytes and more with a '*'.
    struct Wild {
        size_t number;
        size_t ones;
        bool star;
    };
    std::vector<Pattern> patterns;  // by number
    // Per length of piece (at [length - 1]): the piece, upper-cased, as a
    // word -> the numbers of the patterns filed under it, in the order they
    // were added (so their orders rise).
    std::array<absl::flat_hash_map<std::uint64_t, std::vector<size_t>>, kPieceMax> filed;
    std::vector<Wild> wild;  // the first pattern of each kind, in the order added
};

PatternIndex::PatternIndex() = default;
PatternIndex::PatternIndex(const PatternIndex& other)
    : tables_(other.tables_ ? std::make_unique<Tables>(*other.tables_) : nullptr), count_(other.count_) {}
PatternIndex::PatternIndex(PatternIndex&& other) noexcept
    : tables_(std::move(other.tables_)), count_(std::exchange(other.count_, 0)) {}
PatternIndex& PatternIndex::operator=(const PatternIndex& other) {
    if (this != &other) *this = PatternIndex(other);
    return *this;
}
PatternIndex& PatternIndex::operator=(PatternIndex&& other) noexcept {
    tables_ = std::move(other.tables_);
    count_ = std::exchange(other.count_, 0);
    return *this;
}
PatternIndex::~PatternIndex() = default;

// The piece a pattern is filed under: of its runs of literal bytes, the
// longest (cut to kPieceMax bytes) is what the fewest names hold; of the
// pieces of that length, the one with the fewest patterns filed so far, so
// that patterns alike in most of their bytes ("*q123q*", "*q124q*") still
// spread.
void PatternIndex::add(std::string_view pattern, size_t order) {
    if (!tables_) tables_ = std::make_unique<Tables>();
    Tables& t = *tables_;
    const size_t number = t.patterns.size();
    t.patterns.push_back({std::string(pattern), order});
    ++count_;

    const std::string folded = foldedCopy(pattern);
    size_t longest = 0;
    for (size_t at = 0; at < folded.size();) {
        size_t end = at;
        while (end < folded.size() && !isWild(folded[end])) ++end;
        longest = std::max(longest, end - at);
        at = end + 1;
    }
    if (longest == 0) {
        Tables::Wild kind{number, static_cast<size_t>(std::count(folded.begin(), folded.end(), '?')),
                          folded.find('*') != std::string::npos};
        for (const Tables::Wild& w : t.wild) {
            if (w.ones == kind.ones && w.star == kind.star) return;  // an earlier one matches the same names
        }
        t.wild.push_back(kind);
        return;
    }
    const size_t length = std::min(longest, kPieceMax);
    auto& filed = t.filed[length - 1];
    std::uint64_t best = 0;
    size_t fewest = static_cast<size_t>(-1);
    for (size_t at = 0; at < folded.size() && fewest > 0;) {
        size_t end = at;
        while (end < folded.size() && !isWild(folded[end])) ++end;
        for (size_t piece = at; piece + length <= end && fewest > 0; ++piece) {
            const std::uint64_t word = pieceWord(folded.data() + piece, length);
            const auto it = filed.find(word);
            const size_t count = it == filed.end() ? 0 : it->second.size();
            if (count < fewest) {
                fewest = count;
                best = word;
            }
        }
        at = end + 1;
    }
    filed[best].push_back(number);
}

size_t PatternIndex::first(std::string_view name, size_t before) const {
    if (count_ == 0) return kNone;
    const Tables& t = *tables_;
    size_t found = kNone;
    size_t bound = before;  // only patterns of a lower order can still win

    for (const Tables::Wild& w : t.wild) {
        if (t.patterns[w.number].order >= bound) break;
        if (name.size() == w.ones || (w.star && name.size() > w.ones)) {
            found = w.number;
            bound = t.patterns[w.number].order;
            break;
        }
    }

    // The lists of patterns filed under a piece of the name, each once.
    const std::string folded = foldedCopy(name);
    std::vector<const std::vector<size_t>*> lists;
    for (size_t length = 1; length <= kPieceMax && length <= folded.size(); ++length) {
        const auto& filed = t.filed[length - 1];
        if (filed.empty()) continue;
        for (size_t piece = 0; piece + length <= folded.size(); ++piece) {
            const auto it = filed.find(pieceWord(folded.data() + piece, length));
            if (it != filed.end()) lists.push_back(&it->second);
        }
    }
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());

    for (const std::vector<size_t>* numbers : lists) {
        for (const size_t number : *numbers) {
            const Tables::Pattern& p = t.patterns[number];
            if (p.order >= bound) break;
            if (!nameMatches(p.text, name)) continue;
            found = number;
            bound = p.order;
            break;
        }
    }
    return found;
}

// ---- NameRules ----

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

int NameRules::group(std::string_view name, bool mark) const {
    size_t before = PatternIndex::kNone;  // only patterns before the plain name found
    const AliasName* found = nullptr;
    if (!aliasNames_.empty()) {
        const auto plain = aliasNames_.find(foldedCopy(name));
        if (plain != aliasNames_.end()) {
            before = plain->second.order;
            found = &plain->second;
        }
    }
    const size_t pattern = aliasIndex_.first(name, before);
    if (pattern != PatternIndex::kNone) {
        const AliasPattern& a = aliasPatterns_[pattern];
        if (mark) markUsed(a.entry);
        return a.group;
    }
    if (!found) return kOwn;
    if (mark) markUsed(found->entry);
    return found->group;
}

int NameRules::classify(std::string_view name) const {
    if (!ignoredNames_.empty()) {
        const auto plain = ignoredNames_.find(foldedCopy(name));
        if (plain != ignoredNames_.end()) {
            markUsed(plain->second);
            return kIgnored;
        }
    }
    const size_t pattern = ignoreIndex_.first(name);
    if (pattern != PatternIndex::kNone) {
        markUsed(ignorePatterns_[pattern]);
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
        ignoredNames_.try_emplace(foldedCopy(pattern), entry);
    } else if (ignorePatternSet_.insert(foldedCopy(pattern)).second) {
        ignoreIndex_.add(pattern, ignorePatterns_.size());
        ignorePatterns_.push_back(entry);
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
        const size_t order = aliasCount_++;
        const size_t entry = newEntry(name, n == 0);
        if (!isPattern(name)) {
            aliasNames_.try_emplace(foldedCopy(name), AliasName{order, k, entry});
        } else if (aliasPatternSet_.insert(foldedCopy(name)).second) {
            aliasIndex_.add(name, order);
            aliasPatterns_.push_back({k, entry});
        }
    }
    taken_.push_back({true, std::string(value), line});
    return true;
}

// ---- HiddenNames ----

void HiddenNames::add(std::string_view pattern, long line) {
    if (pattern.empty()) return;
    const size_t entry = entries_.size();
    entries_.push_back({std::string(pattern), line});
    used_.push_back(0);
    if (isPattern(pattern)) {
        patterns_.add(pattern, patternEntries_.size());
        patternEntries_.push_back(entry);
    } else {
        plain_.emplace(foldedCopy(pattern), entry);
    }
}

bool HiddenNames::hides(std::string_view name) const {
    if (!plain_.empty()) {
        if (const auto it = plain_.find(foldedCopy(name)); it != plain_.end()) {
            used_[it->second] = 1;
            return true;
        }
    }
    if (patterns_.empty()) return false;
    const size_t k = patterns_.first(name);
    if (k == PatternIndex::kNone) return false;
    used_[patternEntries_[k]] = 1;
    return true;
}

std::vector<HiddenNames::Entry> HiddenNames::unused() const {
    std::vector<Entry> out;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!used_[i]) out.push_back(entries_[i]);
    return out;
}

}  // namespace zedo
