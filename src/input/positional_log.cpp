// A plain regular log file read at any offset.
#include "input/positional_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
    std::unique_ptr<PositionalLog> log(new PositionalLog(name, opened.fd, size));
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

size_t PositionalLog::readAt(char* buffer, size_t size, std::uint64_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd_, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got > 0) {
            done += static_cast<size_t>(got);
        } else if (got == 0) {
            break;  // the file has shrunk
        } else if (errno != EINTR) {
            const int err = errno;
            if (!reported_.exchange(true)) diagnoseFile(name_, "cannot read", err);
            throw LogReadError{};
        }
    }
    return done;
}

}  // namespace zedo
