// The work of the log reader on one chunk, done on any thread: its pieces
// counted, its malformed frag lines and unrecognised names kept as messages,
// its valid frag lines split into records whose names are numbered in the
// thread's own table of players and the chunk's own table of maps.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/identity.h"
#include "model/records.h"
#include "reader/frag_line.h"
#include "reader/line_capture.h"
#include "reader/log_chunks.h"
#include "reader/name_spellings.h"
#include "reader/name_table.h"

namespace zedo {

// Frag line records in memory of their own, given back to the system when
// the array goes: a fixed capacity, of which only the part used is touched.
class RecordArray {
public:
    RecordArray() = default;
    explicit RecordArray(size_t capacity);
    ~RecordArray();
    RecordArray(RecordArray&& other) noexcept { swap(other); }
    RecordArray& operator=(RecordArray&& other) noexcept {
        RecordArray gone(std::move(other));
        swap(gone);
        return *this;
    }
    RecordArray(const RecordArray&) = delete;
    RecordArray& operator=(const RecordArray&) = delete;

    // A new record, all members 0; at most `capacity` of them.
    fragLine& push() { return *new (data_ + size_++) fragLine{}; }
    void pop() { --size_; }
    // Forgets the records; the memory stays for the next ones.
    void clear() { size_ = 0; }
    size_t size() const { return size_; }
    size_t capacity() const { return bytes_ / sizeof(fragLine); }
    fragLine* begin() { return data_; }
    fragLine* end() { return data_ + size_; }
    const fragLine& operator[](size_t i) const { return data_[i]; }

private:
    void swap(RecordArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(bytes_, other.bytes_);
    }
    fragLine* data_ = nullptr;
    size_t size_ = 0;
    size_t bytes_ = 0;
};

// What one chunk gave.
struct ChunkResult {
    std::uint64_t bytes = 0;        // the chunk's size
    std::uint64_t lines = 0;        // pieces, as "Total lines" counts them
    std::uint64_t ignored = 0;      // frag lines left out by the name rules
    RecordArray records;            // victim and killer: the thread's player numbers; map: the chunk's
    std::uint64_t placed = 0;       // records put in the log's room already instead (the archive's)
    int worker = 0;                 // the thread that split it (ChunkTools::worker)
    ChunkPlayers::Players players;  // the players new to that thread
    std::vector<std::string> maps;
    ChunkSpellings::Result spellings;  // only when ChunkTools::keepSpellings
    std::string pass1;                 // messages of the counting pass
    std::string pass2;                 // of the splitting pass, frag line numbers within the chunk
    // (records before the file's first line, file index), in order
    std::vector<std::pair<size_t, int>> fileMarks;
    LineCapture captured;  // every valid frag line as written; only when ChunkTools::capture
};

// The tools of one thread, kept from chunk to chunk. `kinds` may be null (no
// name rules); `worker` tells the thread's results apart.
struct ChunkTools {
    ChunkTools(size_t blockBytes, NameKinds* kinds, int thread) : scanner(blockBytes), players(kinds), worker(thread) {}
    PieceScanner scanner;
    FieldLookup lookup;
    ChunkPlayers players;
    ChunkSpellings spellings;  // kept from chunk to chunk: each player's spelling before
    int worker;
    bool keepSpellings = false;  // note how the players are spelled (ChunkResult::spellings)
    bool capture = false;        // keep the frag lines as written (ChunkResult::captured)
};

// Splits `chunk` into `out`; the chunks of one thread go through one `tools`
// in log order.
void splitChunk(const Chunk& chunk, ChunkTools& tools, ChunkResult& out);

}  // namespace zedo
