// The site lock: flock where the file system has it, an exclusive lock file
// where it does not.
#include "publish/site_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <thread>

#include "base/diag.h"
#include "model/records.h"
#include "publish/folders.h"
#include "publish/temporaries.h"

namespace zedo {

namespace {

constexpr const char* kFlockFile = ".zedostats.lock";
constexpr const char* kRunningFile = ".zedostats.running";
constexpr auto kPoll = std::chrono::milliseconds(100);
constexpr time_t kUnwrittenIsStale = 10;  // seconds a lock file may stay empty while it is made

bool flockRefused(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL; }

bool testHookNoFlock() {
    const char* hook = std::getenv("ZEDO_TEST_NO_FLOCK");
    return hook && std::strcmp(hook, "1") == 0;
}

int lockExclusive(int fd, int how) {
    if (testHookNoFlock()) {
        errno = ENOLCK;
        return -1;
    }
    int result;
    do {
        result = ::flock(fd, how);
    } while (result != 0 && errno == EINTR);
    return result;
}

// What the file `name` in `folderFd` holds (at most a small line); "" when
// it cannot be read. `mtime` gets its modification time.
std::string readStamp(int folderFd, const char* name, time_t* mtime = nullptr) {
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "";
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (mtime) *mtime = st.st_mtime;
        text.resize(256);
        const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
        text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    }
    ::close(fd);
    return text;
}

bool writeStamp(int fd, const std::string& stamp) {
    if (::ftruncate(fd, 0) != 0) return false;
    size_t done = 0;
    while (done < stamp.size()) {
        const ssize_t n = ::pwrite(fd, stamp.data() + done, stamp.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

struct Holder {
    std::string host;
    long pid = 0;
    long long since = 0;
};

bool parseStamp(const std::string& stamp, Holder& holder) {
    if (stamp.empty() || stamp.back() != '\n') return false;
    std::istringstream in(stamp);
    std::string pid, since;
    if (!(in >> holder.host >> pid >> since)) return false;
    if (pid.size() > 10 || pid.find_first_not_of("0123456789") != std::string::npos) return false;
    if (since.size() > 18 || since.find_first_not_of("0123456789") != std::string::npos) return false;
    holder.pid = std::strtol(pid.c_str(), nullptr, 10);
    holder.since = std::strtoll(since.c_str(), nullptr, 10);
    return holder.pid > 0;
}

// Whether the run that wrote `stamp` is known to be gone: it ran on this
// host and its process no longer exists.
bool holderIsGone(const std::string& stamp) {
    Holder holder;
    if (!parseStamp(stamp, holder) || holder.host != hostTag()) return false;
    return ::kill(static_cast<pid_t>(holder.pid), 0) != 0 && errno == ESRCH;
}

void sayWaiting(const std::string& folder, const std::string& stamp, const char* lockFile) {
    const std::string who = describeHolder(stamp);
    std::string what = "waiting for another run on this folder";
    if (!who.empty()) what += " (" + who + ")";
    Holder holder;
    if (lockFile && parseStamp(stamp, holder) && holder.host != hostTag())
        what += std::string("; if that run is gone, remove ") + lockFile;
    diagnoseFile(folder, what);
}

// The lock file's errno as a reason; a symbolic link is told as one.
std::string lockFileReason(int folderFd, const char* name, int err) {
    struct stat st {};
    if (::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) return "a symbolic link, which the run does not follow";
        if (!S_ISREG(st.st_mode)) return "not a regular file";
    }
    return std::strerror(err);
}

}  // namespace

std::string lockStamp() {
    return hostTag() + " " + std::to_string(::getpid()) + " " +
           std::to_string(static_cast<long long>(::time(nullptr))) + "\n";
}

std::string describeHolder(const std::string& stamp) {
    Holder holder;
    if (!parseStamp(stamp, holder)) return "";
    const time_t since = static_cast<time_t>(holder.since);
    struct tm local {};
    char when[32] = "";
    if (::localtime_r(&since, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    return "pid " + std::to_string(holder.pid) + " on " + holder.host + ", since " + when;
}

SiteLock::SiteLock(const std::string& folder) : folder_(folder) {
    folderFd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) folderFd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        const int err = errno;
        // No site folder: no run can write a page there either, and the
        // first page says why.
        if (err == ENOENT || err == ENOTDIR) return;
        diagnoseFile(folder_, "cannot lock the site, so the run stops", err);
        throw Fatal{1};
    }
    std::string flockWhy;
    const LockTry flock = takeFlock(folderFd_, flockWhy);
    if (flock == LockTry::kHeld) return;
    // A folder that refuses the user is what stops the run: no stand-in can
    // be made there, and no page either.
    const int folderErr = ::faccessat(folderFd_, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
    if (folderErr == EACCES || folderErr == EROFS) {
        diagnoseFile(resolvedFolder(folder_),
                     "the folder is not writable by user " + effectiveUserName() + ", so the site cannot be locked",
                     folderErr);
        throw Fatal{1};
    }
    if (flock == LockTry::kUnusable)
        diagnoseFileReason(folder_ + "/" + kFlockFile, "cannot lock",
                           flockWhy + "; locking with " + kRunningFile + " instead");
    std::string fileWhy;
    if (takeFile(folderFd_, fileWhy)) return;
    diagnoseFileReason(folder_, "cannot lock the site, so the run stops",
                       std::string(kFlockFile) + ": " + flockWhy + "; " + kRunningFile + ": " + fileWhy);
    throw Fatal{1};
}

// kHeld when the flock is held. kRefused when the file system refuses
// flock, kUnusable when the lock file cannot be opened or locked; `why`
// says why in both.
SiteLock::LockTry SiteLock::takeFlock(int folderFd, std::string& why) {
    int fd = ::openat(folderFd, kFlockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    bool writable = fd >= 0;
    if (fd < 0) {
        const int err = errno;
        // a read-only folder can still hold a lock file made before
        fd = ::openat(folderFd, kFlockFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            why = lockFileReason(folderFd, kFlockFile, err);
            return LockTry::kUnusable;
        }
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return LockTry::kUnusable;
    }
    int result = lockExclusive(fd, LOCK_EX | LOCK_NB);
    if (result != 0 && errno == EWOULDBLOCK) {
        sayWaiting(folder_, readStamp(folderFd, kFlockFile), nullptr);
        result = lockExclusive(fd, LOCK_EX);
    }
    if (result != 0) {
        const int err = errno;
        ::close(fd);
        why = std::strerror(err);
        return flockRefused(err) ? LockTry::kRefused : LockTry::kUnusable;
    }
    fd_ = fd;
    if (writable) writeStamp(fd_, lockStamp());
    return LockTry::kHeld;
}

// Takes .zedostats.running, waiting while a live run holds it. False with
// the reason in `why` when it cannot be made.
bool SiteLock::takeFile(int folderFd, std::string& why) {
    bool said = false;
    for (;;) {
        const int fd = ::openat(folderFd, kRunningFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            stamp_ = lockStamp();
            const bool ok = writeStamp(fd, stamp_) && ::fsync(fd) == 0;
            const int err = errno;
            ::close(fd);
            if (!ok) {
                ::unlinkat(folderFd, kRunningFile, 0);
                why = std::strerror(err);
                return false;
            }
            ownsFile_ = true;
            return true;
        }
        if (errno != EEXIST) {
            why = lockFileReason(folderFd, kRunningFile, errno);
            return false;
        }
        struct stat st {};
        if (::fstatat(folderFd, kRunningFile, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
            why = lockFileReason(folderFd, kRunningFile, EEXIST);  // no run's lock: nothing to wait for
            return false;
        }
        time_t mtime = 0;
        const std::string seen = readStamp(folderFd, kRunningFile, &mtime);
        const bool unwritten = seen.empty() && mtime != 0 && ::time(nullptr) - mtime > kUnwrittenIsStale;
        if (unwritten || holderIsGone(seen)) {
            // Take it over: move it aside, and remove it only if it is still
            // the one judged gone (another run may have been quicker).
            const std::string aside = std::string(kRunningFile) + ".gone-" + std::to_string(::getpid());
            if (::renameat(folderFd, kRunningFile, folderFd, aside.c_str()) == 0) {
                if (readStamp(folderFd, aside.c_str()) != seen) {
                    ::linkat(folderFd, aside.c_str(), folderFd, kRunningFile, 0);
                }
                ::unlinkat(folderFd, aside.c_str(), 0);
            }
            continue;
        }
        if (!said) {
            sayWaiting(folder_, seen, kRunningFile);
            said = true;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

SiteLock::~SiteLock() {
    if (fd_ >= 0) {
        if (::ftruncate(fd_, 0) != 0) {
            // a lock file that cannot be written keeps what it held
        }
        ::close(fd_);
    }
    if (ownsFile_ && readStamp(folderFd_, kRunningFile) == stamp_) ::unlinkat(folderFd_, kRunningFile, 0);
    if (folderFd_ >= 0) ::close(folderFd_);
}

}  // namespace zedo
