// A file of the site in its temporary file, written through a stdio stream
// whose writes keep the errno of the first failure.
#include "publish/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/files.h"

namespace zedo {

namespace {

constexpr size_t kFileBuffer = size_t{1} << 16;

// Gives the new file the mode of the file it replaces, and its owner and
// group as far as the process may set them. A file that replaces a link or
// no file gets `newFileMode`, the mode of a new file.
void keepOwnerAndMode(int fd, const FileTarget& where, mode_t newFileMode) {
    if (!where.exists || !S_ISREG(where.status.st_mode)) {
        ::fchmod(fd, newFileMode);
        return;
    }
    if (::fchown(fd, where.status.st_uid, where.status.st_gid) != 0) {
        if (::fchown(fd, static_cast<uid_t>(-1), where.status.st_gid) != 0) {
            // not permitted: the file stays the process's own
        }
    }
    ::fchmod(fd, where.status.st_mode & 07777);
}

}  // namespace

// The descriptor under the file's stream. It keeps the errno of the first
// write or close that failed, so that the reason can be told.
struct StagedFile::Sink {
    int fd = -1;
    int err = 0;

    static ssize_t write(void* cookie, const char* data, size_t size) {
        auto* sink = static_cast<Sink*>(cookie);
        int err = 0;
        const size_t done = writeAll(sink->fd, data, size, &err);
        if (err != 0 && sink->err == 0) sink->err = err;
        return static_cast<ssize_t>(done);
    }

    static int close(void* cookie) {
        auto* sink = static_cast<Sink*>(cookie);
        const int result = ::close(sink->fd);
        if (result != 0 && sink->err == 0) sink->err = errno;
        sink->fd = -1;
        return result;
    }
};

StagedFile::StagedFile(FileTransaction& files) : files_(files), sink_(std::make_unique<Sink>()) {}

StagedFile::~StagedFile() {
    if (file_) std::fclose(file_);
    if (!temporary_.empty()) files_.removeTemporary(where_.folder, temporary_);
}

int StagedFile::check(const std::string& target) { return locateFileTarget(files_, target, where_); }

int StagedFile::open() {
    files_.removeStaleTemporaries(where_.folder);
    const int fd = files_.createTemporary(where_.folder, temporary_);
    if (fd < 0) return errno;
    keepOwnerAndMode(fd, where_, files_.newFileMode());
    sink_->fd = fd;
    file_ = ::fopencookie(sink_.get(), "w", cookie_io_functions_t{nullptr, Sink::write, nullptr, Sink::close});
    if (!file_) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    std::setvbuf(file_, nullptr, _IOFBF, kFileBuffer);
    return 0;
}

void StagedFile::startWriteback() {
    if (std::fflush(file_) == 0 && sink_->fd >= 0) ::sync_file_range(sink_->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int StagedFile::finish() {
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    int err = ok ? 0 : errno;
    if (ok) ::sync_file_range(sink_->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (std::fclose(file_) != 0) {
        ok = false;
        err = errno;
    }
    file_ = nullptr;
    if (ok) return 0;
    if (sink_->err != 0) return sink_->err;
    return err != 0 ? err : EIO;
}

void StagedFile::stage(const std::string& shownName, const char* openError, FileKind kind) {
    files_.stage(StagedEntry{where_.folder, where_.folderKey, temporary_, where_.name, shownName, openError, kind});
    temporary_.clear();
}

}  // namespace zedo
