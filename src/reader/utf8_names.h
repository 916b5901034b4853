// Names that look like UTF-8 in a log whose pages are Latin-1: the first such
// name of the log, and the file it is in, for one warning at the end of the
// read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "reader/chunk_split.h"

namespace zedo {

// Looks at each distinct name once, when the merge gives it its log number,
// and keeps the first one that looks like UTF-8.
class Utf8Names {
public:
    // The players of chunk `r` after they were merged: `numbers` are the log's
    // numbers of the thread's players (those of the chunk's new players from
    // r.players.first on), of which those from `before` on are new to the
    // log. `file` is the file the chunk starts in.
    void players(const ChunkResult& r, const std::vector<int>& numbers, size_t before, int file);
    // The same for the chunk's maps: `numbers[k]` is the log's number of the
    // chunk's map k.
    void maps(const ChunkResult& r, const std::vector<int>& numbers, size_t before, int file);

    // The warning on standard error, once, when a name was found; `files` are
    // the log's files.
    void report(const std::vector<std::string>& files) const;

private:
    bool found() const { return file_ >= 0; }
    template <class Holds>
    void take(const ChunkResult& r, const std::string& name, const char* kind, int file, Holds&& holds);

    int file_ = -1;
    std::string name_;
    std::string kind_;
};

}  // namespace zedo
