// The log files of a run as one stream of bytes.
#include "input/log_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "base/diag.h"
#include "base/files.h"
#include "input/decoders.h"
#include "model/log_format.h"
#include "model/records.h"

namespace zedo {

namespace {

// How long a FIFO may have no writer before the run says that it waits:
// ZEDO_WRITER_WAIT_MS (for tests: milliseconds), or 10 s.
std::chrono::milliseconds writerWait() {
    constexpr std::chrono::milliseconds kDefault{10'000};
    const char* value = std::getenv("ZEDO_WRITER_WAIT_MS");
    if (!value || *value < '0' || *value > '9') return kDefault;
    char* end = nullptr;
    const unsigned long long ms = std::strtoull(value, &end, 10);
    if (*end != '\0' || ms > 86'400'000) return kDefault;
    return std::chrono::milliseconds(ms);
}

// Opens the log file `name` with openForReading. The open of a FIFO waits
// until a writer opens it: when none has come after writerWait(), says so
// once on standard error and goes on waiting.
OpenedFile openLogFile(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return openForReading(name, ReadKinds::kRegularOrFifo);
    std::mutex mutex;
    std::condition_variable changed;
    bool opened = false;
    std::thread watch;
    try {
        watch = std::thread([&] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!changed.wait_for(lock, writerWait(), [&] { return opened; }))
                diagnoseFile(name, "waiting for a writer");
        });
    } catch (const std::system_error&) {
        // no thread to be had: the wait goes untold
    }
    const OpenedFile file = openForReading(name, ReadKinds::kRegularOrFifo);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        opened = true;
    }
    changed.notify_one();
    if (watch.joinable()) watch.join();
    return file;
}

// One log file as it is on disk: a regular file up to the size it had when it
// was opened, a pipe or FIFO to its end. Any other kind cannot be read.
class FileInput : public ByteInput {
public:
    explicit FileInput(const std::string& name) : name_(name) {
        const OpenedFile opened = openLogFile(name);
        if (opened.error) failed(opened.atOpen ? "cannot open" : "cannot read", opened.error);
        if (!opened.accepted()) throw InputError{"cannot read", "not a regular file, pipe or FIFO"};
        fd_ = opened.fd;
        if (S_ISREG(opened.status.st_mode)) {
            regular_ = true;
            limit_ = static_cast<std::uint64_t>(opened.status.st_size);
            device_ = opened.status.st_dev;
            inode_ = opened.status.st_ino;
        }
    }
    ~FileInput() override {
        if (fd_ >= 0) ::close(fd_);
    }
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    // The first bytes of the file, at most `n` (fewer only when the file is
    // shorter); they are read again by the next reads. Called before any read.
    std::string_view peek(size_t n) {
        held_.resize(n);
        size_t got = 0;
        while (got < n) {
            const size_t more = readFile(held_.data() + got, n - got);
            if (more == 0) break;
            got += more;
        }
        held_.resize(got);
        return held_;
    }

    // Skips the next `n` bytes; false when the file ends before.
    bool skip(std::uint64_t n) {
        const size_t held = static_cast<size_t>(std::min<std::uint64_t>(n, held_.size() - heldPos_));
        heldPos_ += held;
        n -= held;
        if (n == 0) return true;
        if (regular_ && heldPos_ == held_.size() && n <= limit_ - done_) {
            if (::lseek(fd_, static_cast<off_t>(n), SEEK_CUR) < 0) failed("cannot read", errno);
            done_ += n;
            return true;
        }
        std::string scratch(64 << 10, '\0');
        while (n > 0) {
            const size_t got = read(scratch.data(), static_cast<size_t>(std::min<std::uint64_t>(n, scratch.size())));
            if (got == 0) return false;
            n -= got;
        }
        return true;
    }

    size_t read(char* buffer, size_t size) override {
        size_t n = 0;
        if (heldPos_ < held_.size()) {
            n = std::min(size, held_.size() - heldPos_);
            std::memcpy(buffer, held_.data() + heldPos_, n);
            heldPos_ += n;
            if (n == size || !regular_) return n;  // a pipe might keep us waiting
        }
        return n + readFile(buffer + n, size - n);
    }

private:
    size_t readFile(char* buffer, size_t size) {
        if (size > limit_ - done_) size = static_cast<size_t>(limit_ - done_);
        if (size == 0) {
            checkEnd();
            return 0;
        }
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, size);
            if (got > 0) {
                done_ += static_cast<std::uint64_t>(got);
                return static_cast<size_t>(got);
            }
            if (got == 0) {
                cutShort_ = regular_;
                limit_ = done_;
                checkEnd();
                return 0;
            }
            if (errno != EINTR) failed("cannot read", errno);
        }
    }

    // At the end of a regular file: a file that became shorter than what was
    // read (truncated while it was read, as when a log is rotated by copying
    // and truncating it), or that is no longer the file at its name, is told
    // once on standard error; the run goes on with what was read.
    void checkEnd() {
        if (!regular_ || endChecked_) return;
        endChecked_ = true;
        struct stat now {};
        if (::fstat(fd_, &now) != 0) return;
        const auto left = static_cast<std::uint64_t>(now.st_size);
        if (cutShort_ || left < done_) {
            diagnoseFile(name_, "shrank while it was read (" + std::to_string(done_) + " bytes read, " +
                                    std::to_string(left) + " left)");
            return;
        }
        struct stat there {};
        if (::stat(name_.c_str(), &there) != 0 || there.st_dev != device_ || there.st_ino != inode_)
            diagnoseFile(name_, "replaced while it was read (" + std::to_string(done_) +
                                    " bytes read from the file that was there)");
    }

    [[noreturn]] static void failed(const char* what, int err) { throw InputError{what, std::strerror(err)}; }

    std::string name_;
    int fd_ = -1;
    bool regular_ = false;
    bool cutShort_ = false;    // the file ended before the size it had at open
    bool endChecked_ = false;  // its end was looked at
    dev_t device_ = 0;         // the file opened, to tell whether its name
    ino_t inode_ = 0;          // still leads to it at the end
    std::uint64_t limit_ = UINT64_MAX;
    std::uint64_t done_ = 0;
    std::string held_;  // the bytes peeked at
    size_t heldPos_ = 0;
};

}  // namespace

// One open log file, decompressed on the way when it is compressed.
class LogSource::Input {
public:
    // Decompressing goes on a thread of its own unless the run works with
    // one thread.
    Input(const std::string& name, int threads) : file_(name) {
        decoder_ = makeDecoder(detectCompression(file_.peek(kMagicBytes)), file_);
        if (decoder_ && threads > 1) decoder_ = readAhead(std::move(decoder_));
    }

    size_t read(char* buffer, size_t size) {
        return decoder_ ? decoder_->read(buffer, size) : file_.read(buffer, size);
    }

    // Skips the next `n` bytes (decoded); false when the file ends before.
    bool skip(std::uint64_t n) {
        if (!decoder_) return file_.skip(n);
        std::string scratch(64 << 10, '\0');
        while (n > 0) {
            const size_t got = read(scratch.data(), static_cast<size_t>(std::min<std::uint64_t>(n, scratch.size())));
            if (got == 0) return false;
            n -= got;
        }
        return true;
    }

private:
    FileInput file_;
    std::unique_ptr<ByteInput> decoder_;  // null for a plain file
};

namespace {

// 0 when the file can be opened for reading, else the errno of the open; a
// FIFO only has to exist: it is opened once, when it is read.
int openError(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) return 0;
    const OpenedFile opened = openForReading(name);
    if (opened.accepted()) ::close(opened.fd);
    return opened.atOpen ? opened.error : 0;
}

}  // namespace

LogSource::LogSource(std::vector<std::string> files, int threads) : files_(std::move(files)), threads_(threads) {
    for (const std::string& name : files_) {
        const int err = openError(name);
        if (err == 0) continue;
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
    ++next_;
    input_ = std::make_unique<Input>(files_[next_ - 1], threads_);
    fileLeft_ = UINT64_MAX;
    if (next_ - 1 < ranges_.size()) {
        const ByteRange r = ranges_[next_ - 1];
        if (r.from > 0 && !input_->skip(r.from)) throw InputError{"cannot read", "changed while it was read"};
        fileLeft_ = r.to == UINT64_MAX ? UINT64_MAX : (r.to > r.from ? r.to - r.from : 0);
    }
    return true;
}

size_t LogSource::read(char* buffer, size_t size) {
    if (failed_) throw LogReadError{};
    if (size == 0) return 0;
    try {
        return readStream(buffer, size);
    } catch (const InputError& e) {
        failed_ = true;
        input_.reset();
        // memory that ran out while decoding ends the run as it does anywhere
        // else, with the one line of the run, not with a line of the log too
        if (e.reason == kInputOutOfMemory) throw std::bad_alloc();
        diagnoseFileReason(files_[next_ - 1], e.what, e.reason);
        throw LogReadError{};
    }
}

size_t LogSource::readStream(char* buffer, size_t size) {
    for (;;) {
        if (owesNewline_) {
            owesNewline_ = false;
            sinceNewline_ = 0;
            buffer[0] = '\n';
            ++offset_;
            return 1;
        }
        if (!input_ && !openNext()) return 0;
        const size_t want = static_cast<size_t>(std::min<std::uint64_t>(size, fileLeft_));
        const size_t got = want == 0 ? 0 : input_->read(buffer, want);
        if (fileLeft_ != UINT64_MAX) {
            fileLeft_ -= got;
            if (got == 0 && fileLeft_ > 0) throw InputError{"cannot read", "changed while it was read"};
        }
        if (got > 0) {
            const void* nl = ::memrchr(buffer, '\n', got);
            sinceNewline_ =
                nl ? static_cast<std::uint64_t>(buffer + got - static_cast<const char*>(nl) - 1) : sinceNewline_ + got;
            offset_ += got;
            return got;
        }
        input_.reset();
        // The end of a file ends its last line, so that it does not run into
        // the next file's first line. A line whose length is a multiple of
        // the 254-byte piece has just ended its last piece already.
        if (next_ >= files_.size()) return 0;
        owesNewline_ = sinceNewline_ % kPieceMax != 0;
        sinceNewline_ = 0;
    }
}

}  // namespace zedo
