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

// The spellings of one chunk: a note at each player's first line in the
// chunk and at every line where its spelling differs from its line before.
class ChunkSpellings {
public:
    // Player `player` (the chunk's number) is written `name` on record `record`.
    void note(size_t record, int player, std::string_view name) {
        const auto p = static_cast<size_t>(player);
        if (p >= seen_.size()) {
            seen_.resize(p + 1, 0);
            last_.resize(p + 1);
        }
        if (seen_[p] && last_[p] == name) return;
        seen_[p] = 1;
        last_[p].assign(name);
        notes_.push_back({static_cast<std::uint32_t>(record), player, std::string(name)});
    }
    std::vector<SpellingNote> take() { return std::move(notes_); }

private:
    std::vector<char> seen_;
    std::vector<std::string> last_;
    std::vector<SpellingNote> notes_;
};

// The spellings of the whole log, merged chunk by chunk in log order into
// g.spellingChanges and g.spellingTexts. A player's first spelling is its
// name in g.plNames and is not kept again.
class LogSpellings {
public:
    explicit LogSpellings(glblInfo& g) : g_(g) {}
    // The notes of a chunk whose first record is frag line `base`; `numbers`
    // are the log's numbers of the chunk's players, `groups` their alias
    // groups (a group's players have the group's name, however written).
    void merge(const std::vector<SpellingNote>& notes, int base, const std::vector<int>& numbers,
               const std::vector<int>& groups);

private:
    glblInfo& g_;
    std::vector<int> current_;  // per player: its spelling, -1 as in plNames, -2 not seen yet
    NameTable<false> texts_;    // the entries of g.spellingTexts
};

}  // namespace zedo
