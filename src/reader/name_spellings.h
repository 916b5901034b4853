// How players' names are spelled along the log: a name compared in upper
// case may be written in another letter case on a later line. A site made of
// the end of the log names its players as they are spelled at their first
// line there, so the reader can keep every change of spelling (only when
// periods are set: it costs a comparison per name).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "model/records.h"
#include "reader/name_table.h"

namespace zedo {

// A player of a chunk written as `name` from the chunk's record `record` on.
struct SpellingNote {
    std::uint32_t record = 0;
    std::int32_t player = 0;  // the chunk's player number
    std::string name;
};

// The spellings of the chunks one thread splits: for each chunk, the record
// on which each player is first seen in it (with its spelling there), and a
// note at every later record where its spelling differs from its record
// before. A name is compared with the player's spelling before as a few
// words (names of up to 32 bytes): only where the bytes differ is a note
// made. The same object may go from chunk to chunk (`startChunk`).
class ChunkSpellings {
public:
    // Begins the next chunk (a fresh object has begun its first).
    void startChunk() {
        if (++chunk_ == 0) {  // the stamps wrapped: none is of this chunk
            std::fill(seen_.begin(), seen_.end(), 0);
            chunk_ = 1;
        }
    }

    // Player `player` (the chunk's number) is written `name` on record `record`.
    void note(size_t record, int player, std::string_view name) {
        const auto p = static_cast<size_t>(player);
        if (p < seen_.size() && seen_[p] == chunk_ && last_[p].is(name)) return;
        respelled(record, player, name);
    }

    struct Result {
        std::vector<SpellingNote> firsts;   // each player's first record in the chunk, in order of appearance
        std::vector<SpellingNote> changes;  // the later records where a spelling changes, in record order
    };
    Result take() { return {std::move(firsts_), std::move(changes_)}; }

private:
    // A spelling as its bytes: up to 32 as words, a longer one as text.
    struct Spelling {
        bytes::Words key{};
        std::uint32_t size = 0;
        std::string text;  // only for a name of more than 32 bytes
        bool is(std::string_view name) const {
            if (name.size() != size) return false;
            if (size > bytes::kShortText) return text == name;
            return bytes::sameWords(key, bytes::wordsOf(name.data(), name.size()));
        }
        void set(std::string_view name) {
            size = static_cast<std::uint32_t>(name.size());
            if (name.size() > bytes::kShortText) {
                text.assign(name);
            } else {
                key = bytes::wordsOf(name.data(), name.size());
            }
        }
    };

    // The player's first record in the chunk, or a spelling that differs.
    void respelled(size_t record, int player, std::string_view name);

    std::uint32_t chunk_ = 1;          // the chunk's stamp
    std::vector<std::uint32_t> seen_;  // per player: the stamp of the last chunk it was seen in
    std::vector<Spelling> last_;       // per player: its spelling on its record before
    std::vector<SpellingNote> firsts_;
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
