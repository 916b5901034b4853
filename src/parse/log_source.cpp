// The log files of a run as one stream of bytes.
#include "zedo/log_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "zedo/diag.h"
#include "zedo/records.h"

namespace zedo {

// One open log file, read as it is.
class LogSource::Input {
public:
    Input(const std::string& name) : name_(name) {
        fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) failed("cannot open", errno);
        struct stat st{};
        if (::fstat(fd_, &st) != 0) failed("cannot read", errno);
        if (S_ISREG(st.st_mode)) {
            limit_ = static_cast<std::uint64_t>(st.st_size);
        } else if (!S_ISFIFO(st.st_mode)) {
            failed("cannot read: not a regular file, pipe or FIFO", 0);
        }
    }
    ~Input() {
        if (fd_ >= 0) ::close(fd_);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Bytes read into buffer; 0 at the end.
    size_t read(char* buffer, size_t size) {
        if (size > limit_ - done_) size = static_cast<size_t>(limit_ - done_);
        if (size == 0) return 0;
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, size);
            if (got >= 0) {
                done_ += static_cast<std::uint64_t>(got);
                if (got == 0) limit_ = done_;  // a regular file cut short
                return static_cast<size_t>(got);
            }
            if (errno != EINTR) failed("cannot read", errno);
        }
    }

private:
    [[noreturn]] void failed(const char* what, int err) {
        diagnoseFile(name_, what, err);
        throw LogReadError{};
    }
    std::string name_;
    int fd_ = -1;
    std::uint64_t limit_ = UINT64_MAX;
    std::uint64_t done_ = 0;
};

namespace {

constexpr std::uint64_t kPieceBytes = 254;  // the longest piece of a line

// Whether the file can be opened for reading; a FIFO only has to exist.
bool canOpen(const std::string& name) {
    struct stat st{};
    if (::stat(name.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) return true;
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

LogSource::LogSource(std::vector<std::string> files) : files_(std::move(files)) {
    for (const std::string& name : files_) {
        if (canOpen(name)) continue;
        const int err = errno;
        std::printf("Can't >>open<< your log file...\n  <%s>\n", name.c_str());
        diagnoseFile(name, "cannot open", err);
        throw Fatal{1};
    }
}

LogSource::~LogSource() = default;

bool LogSource::openNext() {
    input_.reset();
    if (next_ >= files_.size()) return false;
    starts_.push_back(offset_);
    input_ = std::make_unique<Input>(files_[next_++]);
    return true;
}

size_t LogSource::read(char* buffer, size_t size) {
    if (size == 0) return 0;
    for (;;) {
        if (owesNewline_) {
            owesNewline_ = false;
            sinceNewline_ = 0;
            buffer[0] = '\n';
            ++offset_;
            return 1;
        }
        if (!input_ && !openNext()) return 0;
        const size_t got = input_->read(buffer, size);
        if (got > 0) {
            const void* nl = ::memrchr(buffer, '\n', got);
            sinceNewline_ = nl ? static_cast<std::uint64_t>(buffer + got - static_cast<const char*>(nl) - 1)
                               : sinceNewline_ + got;
            offset_ += got;
            return got;
        }
        input_.reset();
        // The end of a file ends its last line, so that it does not run into
        // the next file's first line. A line whose length is a multiple of
        // the 254-byte piece has just ended its last piece already.
        if (next_ >= files_.size()) return 0;
        owesNewline_ = sinceNewline_ % kPieceBytes != 0;
        sinceNewline_ = 0;
    }
}

}  // namespace zedo
