// How players' names are spelled along the log: a name compared in upper
// case may be written in another letter case on a later line. A site made of
// the end of the log names its players as they are spelled at their first
// line there, so the reader can keep every change of spelling (only when
// periods are set: it costs a comparison per name).
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "model/records.h"
#include "reader/name_table.h"

namespace zedo {

// A player of a chunk written as `name` from the chunk's record `record` on,
// or (with `name` empty, which costs no copy of it) as the object that noted
// it noted the player last or the time before.
struct SpellingNote {
    enum Carried : std::uint8_t { kName, kLast, kBefore };
    std::uint32_t record = 0;
    std::int32_t player = 0;  // the chunk's player number
    std::string name;
    Carried carried = kName;
};

// The spellings of the chunks one thread splits: for each chunk, the record
// on which each player is first seen in it (with its spelling there), and a
// note at every later record where its spelling differs from its record
// before. A name is compared with the player's spelling before as a few
// words (names of up to 32 bytes): only where the bytes differ is a note
// made. The same object may go from chunk to chunk (`startChunk`): from its
// second chunk on, a player spelled as this object noted it last or the time
// before (since that chunk) is a carried note, without its name: a name that
// goes back and forth between two spellings is copied and looked up once.
// (The merge of the log keeps what each object noted from its second chunk
// on, so that an object used for one chunk only costs it nothing.)
class ChunkSpellings {
public:
    ChunkSpellings();
    ChunkSpellings(const ChunkSpellings&) = delete;
    ChunkSpellings& operator=(const ChunkSpellings&) = delete;

    // Begins the next chunk (a fresh object has begun its first).
    void startChunk() {
        if (chunks_ < UINT32_MAX) ++chunks_;
        // the second chunk forgets the first, whose notes the merge does not keep
        if (++chunk_ == 0 || chunks_ == 2) {  // (or the stamps wrapped: none is of this chunk)
            std::fill(seen_.begin(), seen_.end(), 0);
            chunk_ = 1;
        }
    }

    // Player `player` (the chunk's number) is written `name` on record `record`.
    void note(size_t record, int player, std::string_view name) {
        const auto p = static_cast<size_t>(player);
        if (p < seen_.size() && seen_[p] == chunk_ && noted_[p].last.is(name)) return;
        respelled(record, player, name);
    }

    struct Result {
        std::vector<SpellingNote> firsts;   // each player's first record in the chunk, in order of appearance
        std::vector<SpellingNote> changes;  // the later records where a spelling changes, in record order
        std::uint64_t source = 0;           // the object that noted them (one number per object of the process)
        std::uint32_t chunk = 1;            // the object's chunk they are of: 1 for its first (at most 2^32 - 1)
    };
    // The notes of the chunk.
    Result take() { return {std::move(firsts_), std::move(changes_), source_, chunks_}; }

private:
    // A spelling as its bytes: up to 32 as words, a longer one as text
    // (made only for such a name); none at all with kNoSize.
    struct Spelling {
        static constexpr std::uint32_t kNoSize = UINT32_MAX;
        bytes::Words key{};
        std::uint32_t size = kNoSize;
        std::unique_ptr<std::string> text;
        bool is(std::string_view name) const {
            if (name.size() != size) return false;
            if (size > bytes::kShortText) return *text == name;
            return bytes::sameWords(key, bytes::wordsOf(name.data(), name.size()));
        }
        void set(std::string_view name) {
            size = static_cast<std::uint32_t>(name.size());
            if (name.size() > bytes::kShortText) {
                if (!text) text = std::make_unique<std::string>();
                text->assign(name);
            } else {
                key = bytes::wordsOf(name.data(), name.size());
            }
        }
    };

    // A player's spellings noted last and the time before (kNoSize: none).
    struct Noted {
        Spelling last;
        Spelling before;
    };

    // The player's first record in the chunk, or a spelling that differs.
    void respelled(size_t record, int player, std::string_view name);

    std::uint64_t source_;      // this object's number
    std::uint32_t chunks_ = 1;  // the chunks begun
    std::uint32_t chunk_ = 1;   // the chunk's stamp
    std::vector<std::uint32_t>
        seen_;                  // per player: the stamp of the last chunk it was seen in, 0: not since the second
    std::vector<Noted> noted_;  // per player: its spellings on its records before
    std::vector<SpellingNote> firsts_;
    std::vector<SpellingNote> changes_;
};

// The spellings of the whole log, merged chunk by chunk in log order into
// g.spellingChanges (each player's in line order) and g.spellingTexts. A
// player's first spelling is its name in g.plNames and is not kept again.
// The chunks of one ChunkSpellings come in that object's order. The merge
// of a chunk only hands its notes on, with the log's numbers of its new
// players: the spellings are compared after it, on a thread of their own
// when the read has threads (the merge of the read keeps the splitting
// threads waiting), until finish.
class LogSpellings {
public:
    // `sideThread`: compare the spellings on a thread of their own.
    LogSpellings(glblInfo& g, bool sideThread) : g_(g), sideThread_(sideThread) {}
    ~LogSpellings();
    LogSpellings(const LogSpellings&) = delete;
    LogSpellings& operator=(const LogSpellings&) = delete;

    // The spellings of a chunk whose first record is frag line `base` (its
    // names are taken); `players` are the players new to the chunk's thread
    // (with their alias groups: a group's players have the group's name,
    // however written), `numbers` the log's numbers of the thread's players.
    void merge(ChunkSpellings::Result& spellings, int base, const ChunkPlayers::Players& players,
               const std::vector<int>& numbers);
    // Every chunk merged: g.spellingChanges and g.spellingTexts are done
    // (what the thread of the spellings threw is thrown here).
    void finish();

private:
    // The notes of one chunk as the merge hands them on: the chunk's first
    // frag line, the thread's numbering of players that they are of (the
    // log's numbers of its players from `first` on; from the start after a
    // restart) and its new players that are alias groups.
    struct Chunk {
        int base = 0;
        const void* numbering = nullptr;
        bool restart = false;
        int first = 0;
        std::vector<int> numbers;
        std::vector<int> grouped;
        ChunkSpellings::Result notes;
    };
    // The log's numbers of the players of the chunk's numbering, as far as
    // they are known with the chunk.
    std::vector<int>& numbersOf(const Chunk& chunk);
    // Compares the notes of a chunk with the spellings so far.
    void compare(Chunk& chunk);
    // The thread of the spellings: the chunks in turn, until finish.
    void compareAll();

    // Player `player` is written `name` from frag line `line` on; its
    // spelling after it (as current_ holds one).
    int spelled(int player, std::string_view name, int line);
    // Player `player` is written as spelling `spelling` (as current_ holds
    // one) from frag line `line` on; its spelling after it.
    int respelled(int player, int spelling, int line);
    // The bytes of spelling `spelling` of player `player`.
    const std::string& textOf(int player, int spelling) const;
    // What an object noted of one of its players last and the time before
    // (spellings as current_ holds them, kNone for none).
    struct Noted {
        int last;
        int before;
    };
    static constexpr int kNone = -3;
    // What the object `source` noted of each of its players: its carried
    // notes' spellings; `restart` forgets all.
    std::vector<Noted>& noted(std::uint64_t source, bool restart);

    glblInfo& g_;
    bool sideThread_;
    // The comparing's own (on the thread of the spellings while it runs):
    std::vector<std::uint8_t> grouped_;  // per player of the log: 1 for an alias group
    // per numbering of a thread's players (a numbering that started over is
    // another): the log's numbers of its players
    std::vector<std::pair<const void*, std::vector<int>>> numberings_;
    std::vector<int> current_;         // per player: its spelling, -1 its first one, -2 not seen yet
    std::vector<std::string> firsts_;  // per player: its first spelling (its name in g.plNames)
    NameTable<false> texts_;           // the entries of g.spellingTexts
    std::vector<std::pair<std::uint64_t, std::vector<Noted>>> noted_;  // per object, from its second chunk on
    // The chunks handed to the thread of the spellings.
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Chunk> queue_;
    bool last_ = false;  // no chunk comes after those queued
    bool stop_ = false;  // the read failed: the chunks queued go
    std::exception_ptr failed_;
    std::thread thread_;
};

}  // namespace zedo
