// The spellings of players' names along the log.
#include "reader/name_spellings.h"

#include <atomic>

#include "model/identity.h"

namespace zedo {

namespace {

// The numbers of the ChunkSpellings of the process, one each.
std::atomic<std::uint64_t> spellingSources{0};

}  // namespace

ChunkSpellings::ChunkSpellings() : source_(++spellingSources) {}

void ChunkSpellings::respelled(size_t record, int player, std::string_view name) {
    const auto p = static_cast<size_t>(player);
    if (p >= seen_.size()) {
        seen_.resize(p + 1, 0);
        noted_.resize(p + 1);
    }
    Noted& n = noted_[p];
    const bool first = seen_[p] != chunk_;
    const bool known = seen_[p] != 0;  // noted since the second chunk (or in this first one)
    seen_[p] = chunk_;
    std::vector<SpellingNote>& notes = first ? firsts_ : changes_;
    const auto at = static_cast<std::uint32_t>(record);
    if (chunks_ >= 2 && known) {
        if (first && n.last.is(name)) {
            notes.push_back(SpellingNote{at, player, std::string(), SpellingNote::kLast});
            return;
        }
        if (n.hasBefore && n.before.is(name)) {
            std::swap(n.last, n.before);
            notes.push_back(SpellingNote{at, player, std::string(), SpellingNote::kBefore});
            return;
        }
    }
    if (known) {
        std::swap(n.last, n.before);
        n.hasBefore = true;
    } else {
        n.hasBefore = false;
    }
    n.last.set(name);
    notes.push_back(SpellingNote{at, player, std::string(name), SpellingNote::kName});
}

const std::string& LogSpellings::textOf(int player, int spelling) const {
    return spelling < 0 ? g_.plNames[static_cast<size_t>(player)] : g_.spellingTexts[static_cast<size_t>(spelling)];
}

int LogSpellings::spelled(int player, std::string_view name, int line) {
    int& now = current_[static_cast<size_t>(player)];
    if (now == -2) {  // the player's first line: the spelling of plNames
        now = -1;
        return now;
    }
    if (textOf(player, now) == name) return now;
    bool added = false;
    const auto text = static_cast<int>(texts_.find(name, added));
    if (added) g_.spellingTexts.emplace_back(name);
    now = text;
    g_.spellingChanges.push_back({line, player, text});
    return now;
}

int LogSpellings::respelled(int player, int spelling, int line) {
    const int now = current_[static_cast<size_t>(player)];
    if (spelling == now) return now;
    // (a player's spelling may have two numbers: its plNames one and a text)
    const std::string& text = textOf(player, spelling);
    if (now == -2 || textOf(player, now) != text) return spelled(player, text, line);
    return now;
}

std::vector<LogSpellings::Noted>& LogSpellings::noted(std::uint64_t source, bool restart) {
    for (auto& [which, players] : noted_) {
        if (which != source) continue;
        if (restart) players.clear();
        return players;
    }
    noted_.emplace_back(source, std::vector<Noted>());
    return noted_.back().second;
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
    // What the object noted, kept from its second chunk on, when its carried
    // notes begin.
    std::vector<Noted>* noted = spellings.chunk >= 2 ? &this->noted(spellings.source, spellings.chunk == 2) : nullptr;
    const auto take = [&](const SpellingNote& note) {
        const auto k = static_cast<size_t>(note.player);
        if (!own(k)) return;
        const int player = numbers[k];
        const int line = base + static_cast<int>(note.record);
        if (note.carried != SpellingNote::kName) {
            // (a carried note follows a note of the same object since its second chunk)
            if (!noted || k >= noted->size()) return;
            Noted& n = (*noted)[k];
            if (note.carried == SpellingNote::kBefore) std::swap(n.last, n.before);
            if (n.last != kNone) n.last = respelled(player, n.last, line);
            return;
        }
        const int now = spelled(player, note.name, line);
        if (noted) {
            if (k >= noted->size()) noted->resize(k + 1, Noted{kNone, kNone});
            Noted& n = (*noted)[k];
            n.before = n.last;
            n.last = now;
        }
    };
    for (const SpellingNote& first : spellings.firsts) take(first);
    // later in the chunk than each player's first record
    for (const SpellingNote& note : spellings.changes) take(note);
}

}  // namespace zedo
