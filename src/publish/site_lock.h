// The lock that keeps two runs off one site at a time.
#pragma once

#include <string>

namespace zedo {

// An exclusive lock on the site whose pages lie in `folder`: flock on the
// file .zedostats.lock there, made if missing and kept. Where the file
// system refuses flock (as some network file systems do), the lock is the
// file .zedostats.running instead, made only when it does not exist and
// holding the host, the process id and the time it was taken; it is taken
// over when its process is gone from this host; it also stands in, after a
// warning, where the lock file cannot be opened or locked (a symbolic link,
// a folder, a file the user may not open). While another run holds either,
// says once on standard error who holds it and waits. Where neither can be
// had, says why on standard error and throws Fatal{1}: the site is never
// written without the lock (a folder that refuses the user is named as the
// reason). A missing site folder takes no lock (no page can
// be written there, and the first page says why). Released when the object
// goes away.
//
// For the tests: ZEDO_TEST_NO_FLOCK=1 in the environment makes flock fail as
// with ENOLCK.
class SiteLock {
public:
    explicit SiteLock(const std::string& folder);
    ~SiteLock();
    SiteLock(const SiteLock&) = delete;
    SiteLock& operator=(const SiteLock&) = delete;
    // Whether this run holds either lock (false only without a site folder).
    bool held() const { return fd_ >= 0 || ownsFile_; }

private:
    enum class LockTry { kHeld, kRefused, kUnusable };
    LockTry takeFlock(int folderFd, std::string& why);
    bool takeFile(int folderFd, std::string& why);

    std::string folder_;
    int folderFd_ = -1;
    int fd_ = -1;            // the flock'ed file
    bool ownsFile_ = false;  // .zedostats.running is this run's
    std::string stamp_;      // what this run wrote into it
};

// The line a lock holds: "HOST PID SECONDS\n" of this process, taken now.
std::string lockStamp();

// "pid PID on HOST, since YYYY-MM-DD HH:MM:SS" for a lock's line; "" when
// the line says nothing usable.
std::string describeHolder(const std::string& stamp);

}  // namespace zedo
