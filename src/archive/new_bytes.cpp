// The new bytes of a run's logs.
#include "archive/new_bytes.h"

#include <unistd.h>

#include <cstdio>

#include "base/diag.h"
#include "base/files.h"
#include "input/decoders.h"
#include "model/records.h"

namespace zedo {

namespace {

// A regular file that is not compressed, open; -1 for any other (or one that
// cannot be opened: the stream's read says why).
int plainFile(const std::string& name, std::uint64_t& size) {
    const OpenedFile opened = openForReading(name);
    if (!opened.accepted()) return -1;
    char head[kMagicBytes];
    const ssize_t n = ::pread(opened.fd, head, sizeof head, 0);
    if (n < 0 || detectCompression(std::string_view(head, static_cast<size_t>(n))) != Compression::kNone) {
        ::close(opened.fd);
        return -1;
    }
    size = static_cast<std::uint64_t>(opened.status.st_size);
    return opened.fd;
}

}  // namespace

NewBytes findNewBytes(const std::vector<std::string>& files, std::vector<KnownSource> sources, int threads) {
    NewBytes out;
    out.sources = SourceTable(std::move(sources));
    // Every file is checked first, as the reader does, so a missing file
    // stops the run before anything is read.
    { LogSource check(files, 1); }
    std::string buffer(size_t{1} << 20, '\0');
    for (const std::string& file : files) {
        // A plain file is read only where the marks are; any other is read
        // whole, as it decodes.
        std::uint64_t size = 0;
        if (const int fd = plainFile(file, size); fd >= 0) {
            ContentVerdict v;
            std::vector<ContentMark> own;
            const bool read = matchPlainFile(fd, size, out.sources.sources(), v, own);
            const int err = errno;
            ::close(fd);
            if (!read) {
                diagnoseFile(file, "cannot read", err);
                std::printf("Error during log read...\n");
                throw Fatal{1};
            }
            out.sources.take(v, own);
            if (!v.addsBytes()) continue;
            out.files.push_back(file);
            out.ranges.push_back({v.newFrom, v.takeUpTo});
            continue;
        }
        LogSource source({file}, threads);
        ContentMatcher matcher(out.sources.sources());
        try {
            while (const size_t n = source.read(buffer.data(), buffer.size())) {
                matcher.feed(std::string_view(buffer.data(), n));
            }
        } catch (const LogReadError&) {
            std::printf("Error during log read...\n");
            throw Fatal{1};
        }
        const ContentVerdict v = out.sources.take(matcher);
        if (!v.addsBytes()) continue;
        out.files.push_back(file);
        out.ranges.push_back({v.newFrom, v.takeUpTo});
    }
    return out;
}

}  // namespace zedo
