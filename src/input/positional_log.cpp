// A plain regular log file read at any offset.
#include "input/positional_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "base/diag.h"
#include "base/files.h"
#include "input/decoders.h"
#include "input/log_source.h"

namespace zedo {

std::unique_ptr<PositionalLog> PositionalLog::open(const std::string& name) {
    const OpenedFile opened = openForReading(name, ReadKinds::kRegular);
    if (!opened.accepted()) return nullptr;
    const auto size = static_cast<std::uint64_t>(opened.status.st_size);
    // From here the log owns the descriptor, so the null return below closes it through the
    // destructor.
    std::unique_ptr<PositionalLog> log(
        new PositionalLog(name, opened.fd, size, opened.status.st_dev, opened.status.st_ino));
    // Compressed data is decoded in order, by the log source; so is a file
    // whose first bytes cannot be read (the log source reports it).
    std::string head(size < kMagicBytes ? static_cast<size_t>(size) : kMagicBytes, '\0');
    ssize_t got = 0;
    do {
        got = ::pread(opened.fd, head.data(), head.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0 || detectCompression(std::string_view(head.data(), static_cast<size_t>(got))) != Compression::kNone) {
        return nullptr;
    }
    return log;
}

PositionalLog::~PositionalLog() { ::close(fd_); }

// pread takes the offset with each call and leaves the descriptor's own position alone, so calls
// do not depend on their order. Short reads are continued; a result below size means the file
// ended there.
size_t PositionalLog::readAt(char* buffer, size_t size, std::uint64_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd_, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got > 0) {
            done += static_cast<size_t>(got);
        } else if (got == 0) {
            // the file has shrunk: the log ends where the earliest such read found its end
            const std::uint64_t at = offset + done;
            std::uint64_t end = end_.load();
            // Lowers end_ to the smallest end found. A failed exchange reloads end, so the loop
            // stops once another call has stored a lower one: ends of 900 and 700 leave 700 in
            // either order.
            while (at < end && !end_.compare_exchange_weak(end, at)) {
            }
            break;
        } else if (errno != EINTR) {
            const int err = errno;
            // The exchange lets only the first failing call print the line; each failing call
            // throws.
            if (!reported_.exchange(true)) diagnoseFile(name_, "cannot read", err);
            throw LogReadError{};
        }
    }
    return done;
}

// Belongs after the last readAt, which could still lower end_. With a size of 1000 and a read that
// found the end at 700, it reports 700 bytes read.
void PositionalLog::checkEnd() const {
    const std::uint64_t end = end_.load();
    const std::uint64_t read = end < size_ ? end : size_;
    struct stat now {};
    if (::fstat(fd_, &now) != 0) return;
    const auto left = static_cast<std::uint64_t>(now.st_size);
    // The first test holds even when the file has grown again since a read came up short.
    if (end < size_ || left < read) {
        diagnoseFile(name_, "shrank while it was read (" + std::to_string(read) + " bytes read, " +
                                std::to_string(left) + " left)");
        return;
    }
    struct stat there {};
    // The descriptor stays with the file that was opened, so a log renamed and created anew shows
    // only by asking for the name again.
    if (::stat(name_.c_str(), &there) != 0 || there.st_dev != device_ || there.st_ino != inode_)
        diagnoseFile(
            name_, "replaced while it was read (" + std::to_string(read) + " bytes read from the file that was there)");
}

}  // namespace zedo
