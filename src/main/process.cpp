// The standard descriptors of the process, and the file system of a run.
#include "main/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "publish/journal.h"

namespace zedo {

namespace {

long testSetting(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return 0;
    return std::strtol(value, nullptr, 10);
}

// The disk, with a pause before each rename of a file of the commit and
// one of those renames failing, for the whole-run tests.
class TestDisk final : public FileSystem {
public:
    TestDisk(long pauseMs, long failAt) : pauseMs_(pauseMs), failAt_(failAt) {}
    int rename(int folder, const std::string& from, const std::string& to) override {
        if (to == kJournalName) return disk_.rename(folder, from, to);
        if (pauseMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
        if (++renames_ == failAt_) return EIO;
        return disk_.rename(folder, from, to);
    }
    int syncFileSystem(int folder) override { return disk_.syncFileSystem(folder); }
    void syncFolder(int folder) override { disk_.syncFolder(folder); }
    int remove(int folder, const std::string& name) override { return disk_.remove(folder, name); }

private:
    Disk disk_;
    long pauseMs_;
    long failAt_;
    long renames_ = 0;
};

}  // namespace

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

std::unique_ptr<FileSystem> runFileSystem() {
    const long pause = testSetting("ZEDO_TEST_RENAME_PAUSE_MS");
    const long failAt = testSetting("ZEDO_TEST_RENAME_FAIL");
    if (pause > 0 || failAt > 0) return std::make_unique<TestDisk>(pause, failAt);
    return std::make_unique<Disk>();
}

}  // namespace zedo
