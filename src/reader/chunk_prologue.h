// Chunks that come before the log's own: frag lines already split, such as
// those of the archive, handed to the merge as splitting threads hand their
// chunks (records numbered in a thread's players and the chunk's maps).
#pragma once

#include <cstdint>
#include <vector>

#include "reader/chunk_split.h"

namespace zedo {

class ChunkPrologue {
public:
    virtual ~ChunkPrologue() = default;
    // Before the first chunk: the tools to number the players with, one for
    // each thread it may use; each tools numbers its chunks in their order.
    virtual void start(const std::vector<ChunkTools*>& tools) = 0;
    // Once started, before the first chunk: `room` is where its records go,
    // all of them, in order, its chunks then telling how many they put there
    // (ChunkResult::placed); null: each chunk carries its records.
    virtual void begin(fragLine* room) = 0;
    // Fills `out` with the next chunk; false when there is none left.
    virtual bool next(ChunkResult& out) = 0;
    // The frag lines it gives in all, at most.
    virtual std::uint64_t lines() const = 0;
    // Ends any work on the tools of start(), which go after it.
    virtual void stop() = 0;
};

}  // namespace zedo
