// The order of the log files, checked chunk by chunk.
#include "reader/file_order.h"

#include "base/diag.h"

namespace zedo {

// Cuts each chunk's records at its file marks and compares a file's first record with the last one
// before that file. The state outlives the call, so a file may span chunks, given in log order.
void FileOrder::chunk(const RecordArray& records, const std::vector<std::pair<size_t, int>>& marks) {
    size_t from = 0;
    for (const auto& [at, file] : marks) {
        lines(records, from, at);
        startFile(file);
        from = at;
    }
    lines(records, from, records.size());
}

void FileOrder::startFile(int file) {
    // A file without frag lines leaves prev_ alone, so files 0, 1 (empty), 2 compare 2 with 0.
    if (hasLines_) {
        prev_ = last_;
        prevFile_ = file_;
    }
    file_ = file;
    hasLines_ = false;
}

void FileOrder::lines(const RecordArray& records, size_t from, size_t to) {
    if (from >= to || file_ < 0) return;
    const fragLine& first = records[from];
    if (!hasLines_ && prevFile_ >= 0 &&
        (first.date < prev_.date || (first.date == prev_.date && first.time < prev_.time))) {
        diagnoseFile(files_[static_cast<size_t>(file_)], "its first frag line is older than the last frag line of " +
                                                             files_[static_cast<size_t>(prevFile_)]);
    }
    hasLines_ = true;
    last_ = {records[to - 1].date, records[to - 1].time};
}

}  // namespace zedo
