// Chunks that come before the log's own: frag lines already split, such as
// those of the archive, handed to the merge as a splitting thread hands a
// chunk (records numbered in the thread's players and the chunk's maps).
#pragma once

#include "reader/chunk_split.h"

namespace zedo {

class ChunkPrologue {
public:
    virtual ~ChunkPrologue() = default;
    // Fills `out` with the next chunk, its players numbered by `tools` (one
    // thread's tools of its own); false when there is none left.
    virtual bool next(ChunkTools& tools, ChunkResult& out) = 0;
};

}  // namespace zedo
