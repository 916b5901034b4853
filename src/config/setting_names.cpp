// The nearest setting to an unknown one: an edit distance over the first
// two words of the line, letter case aside.
#include "config/setting_names.h"

#include <algorithm>
#include <vector>

#include "base/strings.h"

namespace zedo {

namespace {

// A distance past this is no likely slip of the fingers.
constexpr size_t kNearest = 2;

// The first two words of `line` (split at spaces), joined by one space and
// in lower case: "set maxplayer" for "set   MaxPlayer 500".
std::string leadingWords(std::string_view line) {
    std::string words;
    for (int taken = 0; taken < 2; ++taken) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        const size_t end = std::min(line.find(' '), line.size());
        if (taken > 0) words += ' ';
        words += line.substr(0, end);
        line.remove_prefix(end);
    }
    for (char& c : words) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return words;
}

// The number of letters left out, added, changed or swapped with their
// neighbour that turn `a` into `b`; anything above kNearest counts as
// kNearest + 1 (the rows stop early once every entry is past it).
size_t editDistance(std::string_view a, std::string_view b) {
    const size_t far = kNearest + 1;
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > kNearest) return far;
    std::vector<size_t> before(b.size() + 1), row(b.size() + 1), next(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        next[0] = i;
        size_t least = next[0];
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            size_t d = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, before[j - 2] + 1);
            next[j] = d;
            least = std::min(least, d);
        }
        if (least > kNearest) return far;
        std::swap(before, row);
        std::swap(row, next);
    }
    return std::min(row[b.size()], far);
}

}  // namespace

std::string nearestSetting(std::string_view line, std::span<const std::string_view> settings) {
    const std::string words = leadingWords(line);
    if (words.empty()) return {};
    std::string_view best;
    size_t bestDistance = kNearest + 1;
    bool tie = false;
    for (const std::string_view setting : settings) {
        const std::string_view name = stripspaces(setting);
        const size_t d = editDistance(words, leadingWords(name));
        if (d < bestDistance) {
            best = name;
            bestDistance = d;
            tie = false;
        } else if (d == bestDistance && d <= kNearest) {
            tie = true;
        }
    }
    if (bestDistance > kNearest || tie) return {};
    return std::string(best);
}

}  // namespace zedo
