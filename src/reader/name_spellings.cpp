// The spellings of players' names along the log.
#include "reader/name_spellings.h"

#include "model/identity.h"

namespace zedo {

void LogSpellings::merge(const std::vector<SpellingNote>& notes, int base, const std::vector<int>& numbers,
                         const std::vector<int>& groups) {
    if (current_.size() < g_.plNames.size()) current_.resize(g_.plNames.size(), -2);
    for (const SpellingNote& note : notes) {
        const auto k = static_cast<size_t>(note.player);
        if (groups[k] != NameRules::kOwn) continue;
        const int player = numbers[k];
        int& now = current_[static_cast<size_t>(player)];
        if (now == -2) {  // the player's first line: the spelling of plNames
            now = -1;
            continue;
        }
        const std::string& spelled =
            now < 0 ? g_.plNames[static_cast<size_t>(player)] : g_.spellingTexts[static_cast<size_t>(now)];
        if (spelled == note.name) continue;
        bool added = false;
        const auto text = static_cast<int>(texts_.find(note.name, added));
        if (added) g_.spellingTexts.push_back(note.name);
        now = text;
        g_.spellingChanges.push_back({base + static_cast<std::int32_t>(note.record), player, text});
    }
}

}  // namespace zedo
