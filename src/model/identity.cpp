// Player identity: ignore and alias settings.
#include "model/identity.h"

#include <algorithm>
#include <atomic>

#include "base/strings.h"

namespace zedo {

namespace {

bool isPattern(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

void markUsed(std::uint8_t& flag) {
    std::atomic_ref<std::uint8_t> used(flag);
    if (used.load(std::memory_order_relaxed) == 0) used.store(1, std::memory_order_relaxed);
}

}  // namespace

// The usual greedy match: on a mismatch, go back to the last '*' and let it
// take one byte more. Each '*' is resumed at most once per byte of the name,
// so the work is at most the pattern's length times the name's.
bool nameMatches(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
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

int NameRules::group(std::string_view name, bool mark) const {
    for (size_t k = 0; k < aliasNames_.size(); ++k) {
        if (!nameMatches(aliasNames_[k].pattern, name)) continue;
        if (mark) markUsed(aliasUsed_[k]);
        return aliasNames_[k].group;
    }
    return kOwn;
}

int NameRules::classify(std::string_view name) const {
    for (size_t k = 0; k < ignores_.size(); ++k) {
        if (!nameMatches(ignores_[k], name)) continue;
        markUsed(ignoreUsed_[k]);
        return kIgnored;
    }
    return group(name, true);
}

std::vector<NameRules::Unused> NameRules::unusedPatterns() const {
    std::vector<Unused> unused;
    for (size_t k = 0; k < ignores_.size(); ++k)
        if (std::atomic_ref<std::uint8_t>(ignoreUsed_[k]).load() == 0)
            unused.push_back({ignoreSettings_[k], ignores_[k]});
    for (size_t k = 0; k < aliasNames_.size(); ++k) {
        if (aliasNames_[k].first || std::atomic_ref<std::uint8_t>(aliasUsed_[k]).load() != 0) continue;
        unused.push_back({aliasNames_[k].setting, aliasNames_[k].pattern});
    }
    std::stable_sort(unused.begin(), unused.end(),
                     [](const Unused& a, const Unused& b) { return a.setting < b.setting; });
    return unused;
}

void NameRules::addIgnore(std::string_view pattern, long line) {
    ignores_.emplace_back(pattern);
    ignoreSettings_.push_back(taken_.size());
    ignoreUsed_.push_back(0);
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
    const size_t setting = taken_.size();
    for (size_t n = 0; n < names.size(); ++n) {
        aliasNames_.push_back({std::string(names[n]), k, setting, n == 0});
        aliasUsed_.push_back(0);
    }
    taken_.push_back({true, std::string(value), line});
    return true;
}

}  // namespace zedo
