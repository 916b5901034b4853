// A file of the site in its temporary file, written through a stdio stream
// whose writes keep the errno of the first failure.
#include "publish/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/diag.h"
#include "base/files.h"
#include "model/records.h"
#include "publish/file_bytes.h"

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
    if (!copy_.empty()) files_.removeTemporary(copyWhere_.folder, copy_);
}

int StagedFile::check(const std::string& target) {
    target_ = target;
    return locateFileTarget(files_, target, where_);
}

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
    if (where_.exists) return;  // maybe the same bytes: finish tells
    if (std::fflush(file_) == 0 && sink_->fd >= 0) ::sync_file_range(sink_->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

// Writes the gzip copy of the file (`size` bytes of `fd`) into a temporary
// file beside it, unless its place cannot take one (a line on standard
// error then, and no copy): 0, or the errno of the failure.
int StagedFile::writeCopy(int fd, off_t size) {
    const std::string copy = target_ + ".gz";
    if (const int err = locateFileTarget(files_, copy, copyWhere_)) {
        if (copyWhere_.why.empty())
            diagnoseFile(copy, "no compressed copy", err);
        else
            diagnoseFileReason(copy, "no compressed copy", copyWhere_.why);
        return 0;
    }
    if (unchanged_ && copyWhere_.exists && files_.ownedBefore(copyWhere_.folderKey + copyWhere_.name)) {
        keepCopy_ = true;  // written with the file's bytes by an earlier run
        return 0;
    }
    const int out = files_.createTemporary(copyWhere_.folder, copy_);
    if (out < 0) {
        copy_.clear();
        return errno;
    }
    ::fchmod(out,
             where_.exists && S_ISREG(where_.status.st_mode) ? where_.status.st_mode & 07777 : files_.newFileMode());
    int err = gzipCopy(fd, size, out);
    if (err == 0) ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(out) != 0 && err == 0) err = errno;
    return err;
}

bool StagedFile::keepIfSame(std::string_view text, int& err) {
    err = 0;
    if (!where_.exists || where_.link || !sameBytes(text, where_.folder, where_.name)) return false;
    unchanged_ = true;
    if (!takesGzipCopy(files_, target_)) return true;
    // the copy is made from the file in place, which holds the same bytes
    const int fd = ::openat(where_.folder, where_.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
    } else {
        err = writeCopy(fd, static_cast<off_t>(text.size()));
        ::close(fd);
    }
    if (err != 0) unchanged_ = false;
    return err == 0;
}

int StagedFile::finish() {
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    int err = ok ? 0 : errno;
    if (ok) {
        struct stat st {};
        const int fd = sink_->fd;
        ok = ::fstat(fd, &st) == 0;
        err = ok ? 0 : errno;
        unchanged_ = ok && where_.exists && !where_.link && sameBytes(fd, st.st_size, where_.folder, where_.name);
        if (ok && !unchanged_) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        if (ok && takesGzipCopy(files_, target_)) {
            err = writeCopy(fd, st.st_size);
            ok = err == 0;
        }
    }
    if (std::fclose(file_) != 0) {
        ok = false;
        err = errno;
    }
    file_ = nullptr;
    if (ok) return 0;
    unchanged_ = false;
    if (sink_->err != 0) return sink_->err;
    return err != 0 ? err : EIO;
}

void StagedFile::stage(const std::string& shownName, const char* openError, FileKind kind) {
    if (!copy_.empty()) {
        files_.stage(StagedEntry{copyWhere_.folder, copyWhere_.folderKey, copy_, copyWhere_.name, shownName + ".gz",
                                 openError, kind});
        copy_.clear();
    } else if (keepCopy_) {
        files_.keep(copyWhere_.folderKey + copyWhere_.name);
    }
    if (unchanged_) {
        files_.keep(where_.folderKey + where_.name);
        if (!temporary_.empty()) files_.removeTemporary(where_.folder, temporary_);
    } else {
        files_.stage(StagedEntry{where_.folder, where_.folderKey, temporary_, where_.name, shownName, openError, kind});
    }
    temporary_.clear();
}

void stageDataFile(FileTransaction& files, const std::string& target, std::string_view bytes) {
    StagedFile file(files);
    int err = file.check(target);
    if (err == 0) {
        if (file.replacesLink())
            diagnoseFile(target, "a symbolic link; replaced by the new file, what it points to is left alone");
        err = file.open();
    }
    if (err == 0 && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size())
        err = EIO;
    if (err == 0) err = file.finish();
    if (err != 0) {
        diagnoseFile(target, "cannot write", err);
        throw Fatal{1};
    }
    file.stage(target, "", FileKind::kDataFile);
}

}  // namespace zedo
