// How players' names are spelled along the log: a name compared in upper
// case may be written in another letter case on a later line. A site made of
// the end of the log names its players as they are spelled at their first
// line there, so the reader can keep every change of spelling (only when
// periods are set: it costs a comparison per name).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "reader/name_table.h"

namespace zedo {

// A player of a chunk written as `name` from the chunk's record `record` on.
struct SpellingNote {
    std::uint32_t record = 0;
    std::int32_t player = 0;  // the chunk's player number
    std::string name;
};

// The spellings of one chunk: the record on which each player is first seen
// in the chunk (where it is spelled as the chunk's name of the player), and
// a note at every later record where its spelling differs from its record
// before.
class ChunkSpellings {
public:
    // Player `player` (the chunk's number) is written `name` on record `record`.
    void note(size_t record, int player, std::string_view name) {
        const auto p = static_cast<size_t>(player);
        if (p >= first_.size()) {
            first_.resize(p + 1, kUnseen);
            last_.resize(p + 1);
            names_.resize(p + 1);
        }
        if (first_[p] == kUnseen) {
            first_[p] = static_cast<std::uint32_t>(record);
            last_[p].assign(name);
            names_[p].assign(name);
            return;
        }
        if (last_[p] == name) return;
        last_[p].assign(name);
        changes_.push_back({static_cast<std::uint32_t>(record), player, std::string(name)});
    }

    struct Result {
        std::vector<std::uint32_t> first;  // per chunk player: its first record
        std::vector<std::string> names;    // per chunk player: its spelling there
        std::vector<SpellingNote> changes;
    };
    Result take() { return {std::move(first_), std::move(names_), std::move(changes_)}; }

    static constexpr std::uint32_t kUnseen = UINT32_MAX;

private:
    std::vector<std::uint32_t> first_;
    std::vector<std::string> last_;
    std::vector<std::string> names_;
    std::vector<SpellingNote> changes_;
};

// The spellings of the whole log, merged chunk by chunk in log order into
// g.spellingChanges (each player's in line order) and g.spellingTexts. A
// player's first spelling is its name in g.plNames and is not kept again.
class LogSpellings {
public:
    explicit LogSpellings(glblInfo& g) : g_(g) {}
    // The spellings of a chunk whose first record is frag line `base`;
    // `players` are the players new to the chunk's thread (with their alias
    // groups: a group's players have the group's name, however written),
    // `numbers` the log's numbers of the thread's players.
    void merge(const ChunkSpellings::Result& spellings, int base, const ChunkPlayers::Players& players,
               const std::vector<int>& numbers);

private:
    // Player `player` is written `name` from frag line `line` on.
    void spelled(int player, std::string_view name, int line);

    glblInfo& g_;
    std::vector<std::uint8_t> grouped_;  // per player of the log: 1 for an alias group
    std::vector<int> current_;           // per player: its spelling, -1 as in plNames, -2 not seen yet
    NameTable<false> texts_;             // the entries of g.spellingTexts
};

}  // namespace zedo
