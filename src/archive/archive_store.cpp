// The archive folder, read and checked.
#include "archive/archive_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/diag.h"
#include "model/records.h"

namespace zedo {

namespace {

// fault() ends each of its messages with this text; a folder that cannot be opened is reported in
// the constructor without it.
constexpr const char* kWhatToDo =
    "; restore the archive folder from a backup, or move it away to start a new archive from the logs";

}  // namespace

// The six digits are a minimum width: 7 gives "segment-000007.zar", while 1000000 gives
// "segment-1000000.zar", one character longer.
std::string segmentFileName(std::uint64_t n) {
    char name[40];
    std::snprintf(name, sizeof name, "segment-%06llu.zar", static_cast<unsigned long long>(n));
    return name;
}

ArchiveStore::ArchiveStore(std::string folder, int opened, bool keep) : folder_(std::move(folder)) {
    // A descriptor passed in is duplicated, so that the destructor closes the store's own copy and
    // the caller's stays open.
    dir_ = opened >= 0 ? ::fcntl(opened, F_DUPFD_CLOEXEC, 0)
                       : ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (dir_ < 0) {
        if (errno == ENOENT) return;  // no archive yet
        // Copied at once, since the calls below may change errno.
        const int err = errno;
        diagnoseFile(folder_,
                     err == ELOOP || err == ENOTDIR ? "the archive folder is a link or no folder"
                                                    : "cannot open the archive folder",
                     err == ELOOP || err == ENOTDIR ? 0 : err);
        throw Fatal{1};
    }
    bool missing = false;
    const std::string bytes = readFile(kArchiveIndexName, true, missing);
    // The index stays empty and the totals zero, but the folder stays open for readIfThere().
    if (missing) return;
    const ArchiveRead r = decodeIndex(bytes, index_);
    if (!r.ok())
        fault(kArchiveIndexName,
              std::string(archiveFaultText(r.fault)) + (r.detail.empty() ? "" : " (" + r.detail + ")"));
    for (size_t k = 0; k < index_.segments.size(); ++k) {
        // The name is checked before segment() opens it, because openat() would resolve a path
        // with slashes or "..".
        const SegmentEntry& e = index_.segments[k];
        // A segment is a plain name in the folder, never a path.
        if (e.file.empty() || e.file.find('/') != std::string::npos || e.file[0] == '.') {
            fault(kArchiveIndexName, "the index names a segment outside the folder");
        }
        // segment() holds the bytes against the index's size and hash; checkArchiveFile() then
        // checks the file's own framing and gives its version.
        std::string s = segment(k);
        const ArchiveRead check = checkArchiveFile(s, ArchiveFileKind::kSegment);
        if (!check.ok()) fault(e.file, archiveFaultText(check.fault));
        // One entry for each segment in index order, so that segmentVersion(k) can use the index's
        // number directly.
        versions_.push_back(check.version);
        // Without `keep` the bytes are freed at the end of each round, so the open holds one
        // segment in memory at a time.
        if (keep) segments_.push_back(std::move(s));
        lines_ += e.lines;
        pieces_ += e.pieces;
        names_ += e.names;
    }
}

ArchiveStore::~ArchiveStore() {
    if (dir_ >= 0) ::close(dir_);
}

std::string ArchiveStore::pathOf(std::string_view name) const {
    std::string path = folder_;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

void ArchiveStore::fault(std::string_view file, std::string_view what) const {
    diagnoseFile(pathOf(file), std::string("archive: ") + std::string(what) + kWhatToDo);
    throw Fatal{1};
}

std::string ArchiveStore::readFile(std::string_view name, bool mayBeMissing, bool& missing) const {
    missing = false;
    const std::string n(name);
    // O_NONBLOCK keeps the open from waiting on a named pipe without a writer; the fstat() below
    // then refuses it as no regular file.
    const int fd = ::openat(dir_, n.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT && mayBeMissing) {
            missing = true;
            return {};
        }
        fault(name,
              errno == ELOOP ? "a symbolic link, not followed" : std::string("cannot open: ") + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fault(name, "not a regular file");
    }
    // The size is fixed here: bytes appended later are not read, and an end of file before it is a
    // fault.
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            // Saved before close(), which may change errno; 0 stands for an early end of file.
            const int err = r < 0 ? errno : 0;
            ::close(fd);
            fault(name,
                  err ? std::string("cannot read: ") + std::strerror(err) : std::string("shrank while it was read"));
        }
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    return bytes;
}

std::string ArchiveStore::takeSegment(size_t k) {
    // Sized at the first call. Without `keep` both vectors are empty, and every call reads the
    // file again.
    if (taken_.size() < segments_.size()) taken_.resize(segments_.size());
    if (k >= segments_.size() || taken_[k]) return segment(k);
    // Marked before the move, so that a second call for `k` reads the file instead of returning
    // the emptied string.
    taken_[k] = true;
    return std::move(segments_[k]);
}

std::string ArchiveStore::segment(size_t k) const {
    const SegmentEntry& e = index_.segments[k];
    bool missing = false;
    std::string bytes = readFile(e.file, false, missing);
    // The size is compared before the hash, so that the message can tell a cut file from a changed
    // one.
    if (bytes.size() != e.bytes) {
        fault(e.file, bytes.size() < e.bytes ? "the file is cut short" : "the file is longer than the index says");
    }
    if (archiveFileHash(bytes) != e.hash) fault(e.file, "the file is damaged (its hash is not the index's)");
    return bytes;
}

}  // namespace zedo
