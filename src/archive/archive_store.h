// The archive folder as a run finds it: the index and its segments, each
// checked whole (header, blocks, size and hash as the index lists them)
// before the run uses any of it. No symbolic link is followed in the folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_format.h"

namespace zedo {

// The file names in the archive folder.
inline constexpr std::string_view kArchiveIndexName = "index.zar";
// The name of the segment with number `n` (1 for the first).
std::string segmentFileName(std::uint64_t n);

class ArchiveStore {
public:
    // Opens the archive folder `folder` (through `opened`, the folder open
    // already, when it is not -1) and checks the index and every segment. A
    // folder or an index that does not exist is an empty archive. A fault (a
    // file missing, damaged, cut, of a newer version, a link) writes its line
    // on standard error, naming the file and what to do, and throws Fatal{1}.
    // With `keep`, the segments' bytes as checked stay for takeSegment().
    explicit ArchiveStore(std::string folder, int opened = -1, bool keep = false);
    ~ArchiveStore();
    ArchiveStore(const ArchiveStore&) = delete;
    ArchiveStore& operator=(const ArchiveStore&) = delete;

    const std::string& folder() const { return folder_; }
    const ArchiveIndex& index() const { return index_; }
    // Frag lines, pieces and names in the archive.
    std::uint64_t lines() const { return lines_; }
    std::uint64_t pieces() const { return pieces_; }
    std::uint64_t names() const { return names_; }
    // The bytes of segment `k` of the index, read again and checked against
    // the index; a fault as at the open.
    std::string segment(size_t k) const;
    // The bytes of the file `name` of the folder; `missing` (and nothing
    // read) when it is not there. A fault as at the open.
    std::string readIfThere(std::string_view name, bool& missing) const { return readFile(name, true, missing); }
    // The bytes of segment `k` as the open read and checked them when it
    // kept them, handed over once; else read again, as segment() does.
    std::string takeSegment(size_t k);
    // The format version of segment `k`, as the open checked it (its bytes,
    // read again, are checked against the index's hash of them).
    std::uint32_t segmentVersion(size_t k) const { return versions_[k]; }
    // The path of a file of the folder, for messages.
    std::string pathOf(std::string_view name) const;

    // Writes the fault line on standard error and throws Fatal{1}.
    [[noreturn]] void fault(std::string_view file, std::string_view what) const;

private:
    std::string readFile(std::string_view name, bool mayBeMissing, bool& missing) const;

    std::string folder_;
    int dir_ = -1;  // the folder, -1 when it does not exist
    ArchiveIndex index_;
    std::uint64_t lines_ = 0;
    std::uint64_t pieces_ = 0;
    std::uint64_t names_ = 0;
    std::vector<std::string> segments_;  // the segments' bytes, until taken
    std::vector<bool> taken_;
    std::vector<std::uint32_t> versions_;  // each segment's format version
};

}  // namespace zedo
