// The process around a run: its standard descriptors and the lock that keeps
// two runs off one site at a time.
#pragma once

#include <string>

namespace zedo {

// Opens each of the descriptors 0, 1 and 2 that is closed on /dev/null, so
// that no file the run opens gets one of their numbers. Call it first.
void openStandardDescriptors();

// An exclusive lock (flock) on the file .zedostats.lock in `folder`, made if
// missing and kept. While another run holds it, says so once on standard
// error and waits. Where the file cannot be made or locked, warns on standard
// error and goes on without it. Released when the object goes away.
class SiteLock {
public:
    explicit SiteLock(const std::string& folder);
    ~SiteLock();
    SiteLock(const SiteLock&) = delete;
    SiteLock& operator=(const SiteLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace zedo
