// Player identity: ignore and alias settings.
#include "model/identity.h"

namespace zedo {

namespace {

unsigned char folded(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

bool isPattern(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// The name with a-z as A-Z: names that compare equal have the same one.
std::string foldedCopy(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(folded(c));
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
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || folded(pattern[p]) == folded(name[n]))) {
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

int NameRules::group(std::string_view name) const {
    size_t before = aliasCount_;  // only patterns before the plain name found
    int found = kOwn;
    if (!aliasNames_.empty()) {
        const auto plain = aliasNames_.find(foldedCopy(name));
        if (plain != aliasNames_.end()) {
            before = plain->second.order;
            found = plain->second.group;
        }
    }
    for (const AliasPattern& a : aliasPatterns_) {
        if (a.order > before) break;
        if (nameMatches(a.pattern, name)) return a.group;
    }
    return found;
}

int NameRules::classify(std::string_view name) const {
    if (!ignoredNames_.empty() && ignoredNames_.count(foldedCopy(name)) > 0) return kIgnored;
    for (const std::string& pattern : ignorePatterns_) {
        if (nameMatches(pattern, name)) return kIgnored;
    }
    return group(name);
}

void NameRules::addIgnore(std::string_view pattern) {
    if (!isPattern(pattern)) {
        ignoredNames_.insert(foldedCopy(pattern));
    } else if (ignorePatternSet_.insert(foldedCopy(pattern)).second) {
        ignorePatterns_.emplace_back(pattern);
    }
    taken_.push_back({false, std::string(pattern)});
}

bool NameRules::addAlias(std::string_view value, std::string& why) {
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
    int k = group(names[0]);
    if (k == kOwn) {
        k = static_cast<int>(groups_.size());
        groups_.push_back({std::string(names[0])});
    }
    for (const std::string_view name : names) {
        const size_t order = aliasCount_++;
        if (!isPattern(name)) {
            aliasNames_.try_emplace(foldedCopy(name), AliasName{order, k});
        } else if (aliasPatternSet_.insert(foldedCopy(name)).second) {
            aliasPatterns_.push_back({std::string(name), order, k});
        }
    }
    taken_.push_back({true, std::string(value)});
    return true;
}

}  // namespace zedo
