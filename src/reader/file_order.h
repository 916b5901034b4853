// The order of the log files: a file whose first frag line is older than the
// last frag line of the file before it (the last one before it with frag
// lines) gets a warning on standard error naming both.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "reader/chunk_split.h"

namespace zedo {

// Follows the chunks in log order and warns about each file that goes back
// in time. Holds a reference to `files`, which must outlive it.
class FileOrder {
public:
    explicit FileOrder(const std::vector<std::string>& files) : files_(files) {}
    // The file that the next chunk starts in (-1 before the first).
    int file() const { return file_; }

    // The records of the next chunk, with the places where files start in
    // them ((records before the file's first line, file index), in order).
    void chunk(const RecordArray& records, const std::vector<std::pair<size_t, int>>& marks);

private:
    void startFile(int file);
    void lines(const RecordArray& records, size_t from, size_t to);

    struct Stamp {
        int date = 0;
        int time = 0;
    };
    const std::vector<std::string>& files_;
    int file_ = -1;
    bool hasLines_ = false;  // the current file has frag lines so far
    Stamp last_;             // of the current file's last frag line
    int prevFile_ = -1;      // the last file before it with frag lines
    Stamp prev_;             // of that file's last frag line
};

}  // namespace zedo
