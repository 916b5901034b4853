// Files: the open for reading that never waits, the write loop, folder names.
#include "base/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zedo {

OpenedFile openForReading(const std::string& name, ReadKinds kinds) {
    OpenedFile f;
    const bool fifos = kinds == ReadKinds::kRegularOrFifo;
    // A FIFO accepted is opened so that the read waits for its writer;
    // anything else without blocking, and then only an accepted kind is kept.
    struct stat before {};
    const bool waitForWriter = fifos && ::stat(name.c_str(), &before) == 0 && S_ISFIFO(before.st_mode);
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | (waitForWriter ? 0 : O_NONBLOCK));
    if (fd < 0) {
        f.error = errno;
        f.atOpen = true;
        return f;
    }
    if (::fstat(fd, &f.status) != 0) {
        f.error = errno;
        ::close(fd);
        return f;
    }
    const bool accepted = S_ISREG(f.status.st_mode) || (fifos && S_ISFIFO(f.status.st_mode));
    if (!accepted) {
        ::close(fd);
        return f;
    }
    if (!waitForWriter && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        f.error = errno;
        ::close(fd);
        return f;
    }
    f.fd = fd;
    return f;
}

size_t writeAll(int fd, const char* data, size_t size, int* err) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (err) *err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

std::string folderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace zedo
