// The log files of a run as one stream of bytes.
#include "input/log_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/diag.h"
#include "base/files.h"
#include "input/decoders.h"
#include "model/log_format.h"
#include "model/records.h"

namespace zedo {

namespace {

// One log file as it is on disk: a regular file up to the size it had when it
// was opened, a pipe or FIFO to its end. Any other kind cannot be read.
class FileInput : public ByteInput {
public:
    explicit FileInput(const std::string& name) {
        const OpenedFile opened = openForReading(name, ReadKinds::kRegularOrFifo);
        if (opened.error) failed(opened.atOpen ? "cannot open" : "cannot read", opened.error);
        if (!opened.accepted()) throw InputError{"cannot read", "not a regular file, pipe or FIFO"};
        fd_ = opened.fd;
        if (S_ISREG(opened.status.st_mode)) {
            regular_ = true;
            limit_ = static_cast<std::uint64_t>(opened.status.st_size);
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

    [[noreturn]] static void failed(const char* what, int err) { throw InputError{what, std::strerror(err)}; }

    int fd_ = -1;
    bool regular_ = false;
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
        const size_t got = input_->read(buffer, size);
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
