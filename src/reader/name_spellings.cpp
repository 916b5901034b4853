// The spellings of players' names along the log.
#include "reader/name_spellings.h"

#include "model/identity.h"

namespace zedo {

void ChunkSpellings::respelled(size_t record, int player, std::string_view name) {
    const auto p = static_cast<size_t>(player);
    if (p >= seen_.size()) {
        seen_.resize(p + 1, 0);
        last_.resize(p + 1);
    }
    last_[p].set(name);
    SpellingNote note{static_cast<std::uint32_t>(record), player, std::string(name)};
    if (seen_[p] != chunk_) {
        seen_[p] = chunk_;
        firsts_.push_back(std::move(note));
    } else {
        changes_.push_back(std::move(note));
    }
}

void LogSpellings::spelled(int player, std::string_view name, int line) {
    int& now = current_[static_cast<size_t>(player)];
    if (now == -2) {  // the player's first line: the spelling of plNames
        now = -1;
        return;
    }
    const std::string& was =
        now < 0 ? g_.plNames[static_cast<size_t>(player)] : g_.spellingTexts[static_cast<size_t>(now)];
    if (was == name) return;
    bool added = false;
    const auto text = static_cast<int>(texts_.find(name, added));
    if (added) g_.spellingTexts.emplace_back(name);
    now = text;
    g_.spellingChanges.push_back({line, player, text});
}

void LogSpellings::merge(const ChunkSpellings::Result& spellings, int base, const ChunkPlayers::Players& players,
                         const std::vector<int>& numbers) {
    if (current_.size() < g_.plNames.size()) current_.resize(g_.plNames.size(), -2);
    if (grouped_.size() < g_.plNames.size()) grouped_.resize(g_.plNames.size(), 0);
    for (size_t k = 0; k < players.groups.size(); ++k) {
        if (players.groups[k] != NameRules::kOwn)
            grouped_[static_cast<size_t>(numbers[static_cast<size_t>(players.first) + k])] = 1;
    }
    const auto own = [&](size_t k) { return grouped_[static_cast<size_t>(numbers[k])] == 0; };
    for (const SpellingNote& first : spellings.firsts) {
        const auto k = static_cast<size_t>(first.player);
        if (own(k)) spelled(numbers[k], first.name, base + static_cast<int>(first.record));
    }
    // later in the chunk than each player's first record
    for (const SpellingNote& note : spellings.changes) {
        const auto k = static_cast<size_t>(note.player);
        if (own(k)) spelled(numbers[k], note.name, base + static_cast<int>(note.record));
    }
}

}  // namespace zedo
