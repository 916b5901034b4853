// The new bytes of a run's logs.
#include "archive/new_bytes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/diag.h"
#include "base/files.h"
#include "input/decoders.h"
#include "model/records.h"

namespace zedo {

namespace {

// A regular file, open (with whether it is compressed), or -1 for any other
// kind or one that cannot be opened (the stream's read then says why).
int regularFile(const std::string& name, std::uint64_t& size, bool& compressed) {
    const OpenedFile opened = openForReading(name);
    if (!opened.accepted()) return -1;
    char head[kMagicBytes];
    const ssize_t n = ::pread(opened.fd, head, sizeof head, 0);
    if (n < 0) {
        ::close(opened.fd);
        return -1;
    }
    compressed = detectCompression(std::string_view(head, static_cast<size_t>(n))) != Compression::kNone;
    size = static_cast<std::uint64_t>(opened.status.st_size);
    return opened.fd;
}

[[noreturn]] void readFailed(const std::string& file, int err) {
    diagnoseFile(file, "cannot read", err);
    std::printf("Error during log read...\n");
    throw Fatal{1};
}

void added(NewBytes& out, const std::string& file, const ContentVerdict& v) {
    if (!v.addsBytes()) return;
    out.files.push_back(file);
    out.ranges.push_back({v.newFrom, v.takeUpTo});
}

}  // namespace

NewBytes findNewBytes(const std::vector<std::string>& files, std::vector<KnownSource> sources,
                      std::vector<SeenFile> seen, int threads) {
    NewBytes out;
    out.sources = SourceTable(std::move(sources));
    out.seen = std::move(seen);
    // Every file is checked first, as the reader does, so a missing file
    // stops the run before anything is read.
    { LogSource check(files, 1); }
    std::string buffer(size_t{1} << 20, '\0');
    for (const std::string& file : files) {
        // A plain file is read only where the marks are; a compressed one
        // read before is not read again; any other is read whole, as it
        // decodes.
        std::uint64_t size = 0;
        bool compressed = false;
        SeenFile as;
        bool regular = false;
        if (const int fd = regularFile(file, size, compressed); fd >= 0) {
            regular = true;
            bool read = true;
            ContentVerdict v;
            std::vector<ContentMark> own;
            if (compressed) {
                read = seenFileOf(fd, size, as);
            } else {
                read = matchPlainFile(fd, size, out.sources.sources(), v, own);
            }
            const int err = errno;
            ::close(fd);
            if (!read) readFailed(file, err);
            if (!compressed) {
                out.sources.take(v, own);
                added(out, file, v);
                continue;
            }
            if (std::find(out.seen.begin(), out.seen.end(), as) != out.seen.end()) continue;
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
        added(out, file, out.sources.take(matcher));
        if (regular && compressed) {
            out.seen.push_back(as);
            if (out.seen.size() > kSeenFiles) out.seen.erase(out.seen.begin());
            out.seenChanged = true;
        }
    }
    return out;
}

}  // namespace zedo
