// Which log content the archive already holds, told by the bytes alone.
//
// A log is known by what it holds, never by its file's name, inode or time,
// which all change when a log is rotated. The archive keeps, for every log
// content it has read (a source), a few marks: the length of a prefix of the
// content and the hash of the last 4 KiB of that prefix (of all of it when
// shorter). The last mark of a source is how far it was read, always just
// after a line end. A log only grows, so a file whose bytes match a mark's
// holds the source's prefix up to it; a plain file is checked by reading
// those few KiB alone, not the whole log. A file whose bytes match a
// source's mark continues that source: a log that grew, or a rotated copy of
// it under any name, compressed or not, adds only the bytes past the
// source's last mark. A file that matches no source is new content (a log
// started anew) and adds all its complete lines. A line still being written
// (the bytes after the last line end) is never taken; the next run takes it
// once it is complete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zedo {

// The bytes of a content that end at `length` (the last kMarkWindow of
// them, or all when fewer) hash to `hash` (XXH3, 64 bits).
struct ContentMark {
    std::uint64_t length = 0;
    std::uint64_t hash = 0;
    bool operator==(const ContentMark&) const = default;
};

// A log content the archive has read: its marks, shortest first, the last
// one at the end of what was read. Every source has at least one mark.
struct KnownSource {
    std::vector<ContentMark> marks;
    // Bytes of the content in the archive.
    std::uint64_t readUpTo() const { return marks.empty() ? 0 : marks.back().length; }
    bool operator==(const KnownSource&) const = default;
};

// The head of a content: a mark at its first line end and one at its last
// line end within its first kHeadBytes bytes are kept for every source, so a
// copy of a log that ends before the point the archive read it to is still
// told to be that log.
inline constexpr std::uint64_t kHeadBytes = 4096;
// The bytes before a mark's length that its hash covers.
inline constexpr std::uint64_t kMarkWindow = 4096;

// A compressed file as stored (its size and the hashes of its first and
// last kMarkWindow bytes, the format's own check of its content among them):
// once read, the same file adds nothing again, so it need not be decoded.
struct SeenFile {
    std::uint64_t size = 0;
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    bool operator==(const SeenFile&) const = default;
};
// The compressed files an archive remembers, the latest.
inline constexpr size_t kSeenFiles = 1000;
// The SeenFile of the regular file `fd` of `size` bytes; false (errno set)
// when it cannot be read.
bool seenFileOf(int fd, std::uint64_t size, SeenFile& out);

// How one file stands to the sources the archive knows.
struct ContentVerdict {
    enum Kind {
        kNew,        // no source matches: every complete line is new
        kContinues,  // the file holds all of `source`: the bytes past it are new
        kOlderCopy,  // the file holds a part of `source` that is already in the archive: nothing is new
        kForks,      // the file holds `source` up to `newFrom` and then other bytes: those are new
    };
    Kind kind = kNew;
    int source = -1;             // the matched source's position, -1 for kNew
    std::uint64_t newFrom = 0;   // the first byte that is not in the archive
    std::uint64_t takeUpTo = 0;  // just after the file's last line end: [newFrom, takeUpTo) is new
    // Whether the file adds bytes to the archive.
    bool addsBytes() const { return takeUpTo > newFrom; }
};

// Reads the bytes of one file (as decoded, in order) and tells how the file
// stands to `sources`. The sources must stay unchanged while it reads.
class ContentMatcher {
public:
    explicit ContentMatcher(const std::vector<KnownSource>& sources);
    ~ContentMatcher();
    ContentMatcher(const ContentMatcher&) = delete;
    ContentMatcher& operator=(const ContentMatcher&) = delete;

    // The next bytes of the file.
    void feed(std::string_view bytes);
    // Once every byte is fed: how the file stands to the sources.
    ContentVerdict verdict() const;
    // Once every byte is fed: the marks of the file's complete lines (its
    // head and its end at ContentVerdict::takeUpTo); empty when the file has
    // no complete line.
    std::vector<ContentMark> ownMarks() const;
    // Bytes fed so far.
    std::uint64_t fed() const { return fed_; }

private:
    const std::vector<KnownSource>& sources_;
    std::vector<std::uint64_t> points_;  // the mark lengths to check, ascending
    size_t nextPoint_ = 0;
    std::vector<ContentMark> seen_;  // the file's mark at each point it reached
    std::uint64_t fed_ = 0;
    std::uint64_t lineEnd_ = 0;   // just after the last line end fed
    std::uint64_t lineHash_ = 0;  // the mark's hash at lineEnd_
    std::string head_;            // the first kHeadBytes bytes fed
    std::string tail_;            // the last kMarkWindow bytes fed
};

// How a regular, uncompressed file `fd` of `size` bytes stands to `sources`,
// read only where the marks are (and backwards from its end to its last
// line end); its own marks in `own`. False (errno set) when it cannot be
// read.
bool matchPlainFile(int fd, std::uint64_t size, const std::vector<KnownSource>& sources, ContentVerdict& verdict,
                    std::vector<ContentMark>& own);

// The sources of an archive, brought up to date as the files of a run are
// read one after the other, so that a file named twice, or a copy of a log
// read earlier in the same run, adds nothing the second time.
class SourceTable {
public:
    SourceTable() = default;
    explicit SourceTable(std::vector<KnownSource> sources) : sources_(std::move(sources)) {}

    const std::vector<KnownSource>& sources() const { return sources_; }
    // Takes a file read to its end by `matcher` (built on sources()): its new
    // bytes, if any, are now in the archive. Returns the verdict it acted on.
    ContentVerdict take(const ContentMatcher& matcher);
    // The same for a file's verdict and own marks found otherwise.
    void take(const ContentVerdict& verdict, const std::vector<ContentMark>& own);

private:
    std::vector<KnownSource> sources_;
};

// Matches `content`, one file read whole, against the table and takes it.
ContentVerdict takeContent(SourceTable& table, std::string_view content);

}  // namespace zedo
