// The standard descriptors of the process and the site lock.
#include "main/process.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "base/diag.h"

namespace zedo {

void openStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

namespace {

// Opens (or makes) the lock file; -1 with errno when it cannot.
int openLockFile(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    const int err = errno;
    // a read-only folder can still hold a lock file made before
    const int readOnly = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (readOnly < 0) errno = err;
    return readOnly;
}

int lockExclusive(int fd, int how) {
    int result;
    do {
        result = ::flock(fd, how);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

SiteLock::SiteLock(const std::string& folder) {
    const std::string name = folder + "/.zedostats.lock";
    int fd = openLockFile(name);
    if (fd >= 0 && lockExclusive(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            diagnoseFile(folder, "waiting for another run on this folder");
            if (lockExclusive(fd, LOCK_EX) == 0) {
                fd_ = fd;
                return;
            }
        }
        const int err = errno;
        ::close(fd);
        fd = -1;
        errno = err;
    }
    if (fd < 0) {
        diagnoseFile(name, "cannot lock, going on without it", errno);
        return;
    }
    fd_ = fd;
}

SiteLock::~SiteLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace zedo
