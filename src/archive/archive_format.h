// The archive's files: what a run keeps of the frag lines it read, so that
// later runs make their statistics from every log ever read.
//
// The archive keeps each frag line as the log wrote it, as far as the
// statistics can tell: its stamp, its three names as written (numbers into
// the archive's list of names, which are never resolved to players, so that
// the alias and ignore rules of zo.cfg apply anew to the whole history), its
// damage type and weapons (the fixed word lists' numbers), its alternate-fire
// flags; and of the rest of the log only how many pieces it had (for "Lines
// Processed"). No chat, no addresses, no other text of the log.
//
// Every file starts with a header of 24 bytes (the magic "ZEDOARC\0", the
// format version, the kind of file, a hash of those 16 bytes) and is a list
// of blocks, each with a header of 24 bytes (its type, its size as stored and
// as decoded, a count, an XXH3 hash of the header and the stored bytes) and
// its bytes compressed with zstd. The last block is the end block, which
// holds the number of blocks before it and a hash of their hashes, so a file
// cut at a block's end is told too. A file is checked whole before anything
// of it is used: a flipped byte, a cut file or a newer version is a fault
// named by checkArchiveFile, never a file read in part.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "archive/log_identity.h"
#include "model/records.h"

namespace zedo {

// The format this program writes; it reads this one and every older one.
inline constexpr std::uint32_t kArchiveVersion = 1;

// The most frag lines a block of a segment holds.
inline constexpr size_t kArchiveBlockLines = 32768;

// A frag line as the archive keeps it.
struct ArchivedLine {
    std::int32_t date = 0;
    std::int32_t time = 0;
    std::uint32_t map = 0;  // numbers into the archive's names
    std::uint32_t victim = 0;
    std::uint32_t killer = 0;
    std::int8_t dmgType = 0;     // envirolist number, -1: not recognised
    std::int8_t victimWeap = 0;  // weaplist number, 10 = "None", -1: not recognised
    std::int8_t killerWeap = 0;
    bool victimAlt = false;
    bool killerAlt = false;
    bool operator==(const ArchivedLine&) const = default;
};

// What one run added to the archive: the names new to the archive (their
// numbers follow on from `firstName`), the frag lines in the order read, and
// the number of the other pieces of the log it read (lines that are no valid
// frag line, and the parts past 254 bytes of long lines).
struct ArchiveSegment {
    std::uint32_t firstName = 0;
    std::vector<std::string> names;
    std::vector<ArchivedLine> lines;
    std::uint64_t otherPieces = 0;
    bool operator==(const ArchiveSegment&) const = default;
};

// A segment file of the archive as its index lists it.
struct SegmentEntry {
    std::string file;          // its name in the archive folder
    std::uint64_t bytes = 0;   // its size
    std::uint64_t hash = 0;    // the XXH3 hash of the whole file
    std::uint64_t lines = 0;   // its frag lines
    std::uint64_t pieces = 0;  // every piece of the log it stands for (its lines and the others)
    std::uint32_t names = 0;   // its new names
    bool operator==(const SegmentEntry&) const = default;
};

// The archive's index: the log contents it has read and its segments, in
// the order read.
struct ArchiveIndex {
    std::vector<KnownSource> sources;
    std::vector<SegmentEntry> segments;
    std::vector<SeenFile> seen;  // compressed files read, the latest last
    // The player pages the runs wrote and that may still be there, as the
    // runs name them: the program's own files, which a later run that does
    // not write them again removes.
    std::vector<std::string> pages;
    bool operator==(const ArchiveIndex&) const = default;
};

// What is wrong with an archive file.
enum class ArchiveFault {
    kNone,
    kNotArchive,    // no archive header
    kNewerVersion,  // written by a newer version of the program
    kWrongKind,     // an archive file, but not of the kind expected
    kCut,           // ends before its end block
    kDamaged,       // a hash does not match: a byte changed
    kMalformed,     // the hashes match but the content cannot be (a fault of the writer)
};

// What a fault means, for the message that names the file ("the file is
// damaged (a checksum does not match)").
const char* archiveFaultText(ArchiveFault fault);

// The kinds of archive file.
enum class ArchiveFileKind : std::uint32_t { kSegment = 1, kIndex = 2 };

// The result of reading an archive file: the fault (kNone when read), the
// version it was written in, and a detail for standard error (the block).
struct ArchiveRead {
    ArchiveFault fault = ArchiveFault::kNone;
    std::uint32_t version = 0;
    std::string detail;
    bool ok() const { return fault == ArchiveFault::kNone; }
};

// Writes a segment file block by block, in the current version: the names
// new to the archive before the lines that use them, the lines in blocks of
// at most 32,768. With `helpers`, that many threads of its own compress the
// blocks while the caller goes on; the file's bytes are the same.
class SegmentWriter {
public:
    explicit SegmentWriter(std::uint32_t firstName, int helpers = 0);
    ~SegmentWriter();
    SegmentWriter(const SegmentWriter&) = delete;
    SegmentWriter& operator=(const SegmentWriter&) = delete;
    // The next new names, numbered on from those before.
    void names(const std::string* names, size_t n);
    // The next frag lines.
    void lines(const ArchivedLine* lines, size_t n);
    // The file's bytes, with the count of the other pieces of the log.
    std::string finish(std::uint64_t otherPieces);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The bytes of a segment file, in the current version; lines go in blocks of
// at most `linesPerBlock`.
std::string encodeSegment(const ArchiveSegment& segment, size_t linesPerBlock = kArchiveBlockLines);
// Reads a whole segment file (checked whole first); `out` is filled only
// when the result is ok.
ArchiveRead decodeSegment(std::string_view file, ArchiveSegment& out);

// Calls onNames(firstName, names) and onLines(lines) for each block of a
// segment file, in order, once the whole file is checked, and gives its
// other pieces through `otherPieces`. Nothing is called when the check fails;
// a block that cannot be decoded (kMalformed) ends the calls. For reading a
// large archive a block at a time.
template <class OnNames, class OnLines>
ArchiveRead readSegment(std::string_view file, OnNames&& onNames, OnLines&& onLines, std::uint64_t& otherPieces);

// The bytes of the index file, in the current version.
std::string encodeIndex(const ArchiveIndex& index);
// Reads the index file (checked whole first); `out` is filled only when ok.
ArchiveRead decodeIndex(std::string_view file, ArchiveIndex& out);

// Checks the header, every block's hash and the end block of a file of
// `kind`, without decoding it.
ArchiveRead checkArchiveFile(std::string_view file, ArchiveFileKind kind);

// The XXH3 hash of a whole file's bytes (SegmentEntry::hash).
std::uint64_t archiveFileHash(std::string_view file);

// ---- the block reader under readSegment ----
namespace archive_detail {

// A block of a checked segment file, for reading the blocks in any order.
struct BlockRef {
    enum Kind { kInfo, kNames, kLines, kTail };
    Kind kind = kInfo;
    std::uint32_t count = 0;  // its entries
    size_t at = 0;            // where it starts in the file
};

// The blocks of a segment file that checkArchiveFile found sound, in
// order, the end block left out; with `firstName` and `otherPieces` from
// its information and tail. False when the blocks are not those of a
// segment (an information block first, a tail last, counts that add up).
bool listSegmentBlocks(std::string_view file, std::uint32_t version, std::vector<BlockRef>& blocks,
                       std::uint32_t& firstName, std::uint64_t& otherPieces);
// A file of `kind` in the current version whose blocks hold the decoded
// bytes `blocks` (type as four letters, entry count, bytes), each compressed
// and hashed as the writer does, with its end block: a file whose framing is
// sound whatever the blocks hold (for the fuzz target and the tests).
std::string frameBlocks(ArchiveFileKind kind,
                        const std::vector<std::tuple<std::string, std::uint32_t, std::string>>& blocks);
// Decodes the names block or the lines block `b` of a checked file of
// `version`; a line's names must be below `names`. False when it cannot be.
bool decodeNamesBlock(std::string_view file, const BlockRef& b, std::uint32_t version, std::vector<std::string>& out);
bool decodeLinesBlock(std::string_view file, const BlockRef& b, std::uint32_t version, std::uint32_t names,
                      std::vector<ArchivedLine>& out);

// The frag lines of a lines block's decoded bytes, one at a time, each
// checked as it comes (its names below the names known, its stamp, its
// words): the columns are read side by side, with no copy of the lines.
class LineColumns {
public:
    // `raw`: the decoded bytes of a lines block of `count` lines whose names
    // are below `names`. False when its columns do not fill it exactly.
    bool open(std::string_view raw, std::uint32_t count, std::uint32_t names);
    // The next line: its stamp, damage type, weapons and flags into `fl`
    // (its names left as they are), the numbers of its map, victim and
    // killer into `names`; false when there is none left or it is not valid.
    bool next(fragLine& fl, std::uint32_t (&names)[3]) {
        std::uint64_t date, time, map, victim, killer;
        if (at_ >= count_ || !var(col_[0], date) || !var(col_[1], time) || !var(col_[2], map) ||
            !var(col_[3], victim) || !var(col_[4], killer)) {
            return false;
        }
        // Any change from one 32-bit stamp to the next is below 2^32.
        const std::int64_t dd = unzigzag(date), dt = unzigzag(time), dm = unzigzag(map);
        if (dd > kMaxStep || dd < -kMaxStep || dt > kMaxStep || dt < -kMaxStep || dm > kMaxStep || dm < -kMaxStep)
            return false;
        date_ += dd;
        time_ += dt;
        map_ += dm;
        if (date_ < INT32_MIN || date_ > INT32_MAX || time_ < INT32_MIN || time_ > INT32_MAX) return false;
        if (map_ < 0 || map_ >= names_ || victim >= names_ || killer > names_) return false;
        fl.date = static_cast<std::int32_t>(date_);
        fl.time = static_cast<std::int32_t>(time_);
        names[0] = static_cast<std::uint32_t>(map_);
        names[1] = static_cast<std::uint32_t>(victim);
        names[2] = killer == 0 ? names[1] : static_cast<std::uint32_t>(killer - 1);
        const auto dmgType = static_cast<std::int8_t>(fixed_[0][at_]);
        const auto victimWeap = static_cast<std::int8_t>(fixed_[1][at_]);
        const auto killerWeap = static_cast<std::int8_t>(fixed_[2][at_]);
        const std::uint8_t flags = fixed_[3][at_];
        ++at_;
        fl.dmgType = dmgType;
        fl.victimWeap = victimWeap;
        fl.killerWeap = killerWeap;
        fl.victimAlt = flags & 1;
        fl.killerAlt = (flags >> 1) & 1;
        return dmgType >= -1 && dmgType <= 12 && victimWeap >= -1 && victimWeap <= 10 && killerWeap >= -1 &&
               killerWeap <= 10 && flags <= 3;
    }
    // The next line into `l`, as next() above.
    bool next(ArchivedLine& l);
    // True once every line is read and every column ended with the last.
    bool done() const;

private:
    struct Column {
        const std::uint8_t* at = nullptr;
        const std::uint8_t* end = nullptr;
    };
    static constexpr std::int64_t kMaxStep = std::int64_t{1} << 32;
    static std::int64_t unzigzag(std::uint64_t v) {
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    // A number of one or two bytes mostly.
    static bool var(Column& c, std::uint64_t& v) {
        if (c.end - c.at >= 2) {
            const std::uint8_t b0 = c.at[0], b1 = c.at[1];
            if (b0 < 0x80) {
                v = b0;
                c.at += 1;
                return true;
            }
            if (b1 < 0x80) {
                v = (b0 & 0x7fu) | std::uint64_t{b1} << 7;
                c.at += 2;
                return true;
            }
        }
        return longVar(c, v);
    }
    static bool longVar(Column& c, std::uint64_t& v);

    Column col_[5];
    const std::uint8_t* fixed_[4] = {};
    std::uint32_t count_ = 0;
    std::uint32_t names_ = 0;
    std::uint32_t at_ = 0;
    std::int64_t date_ = 0;
    std::int64_t time_ = 0;
    std::int64_t map_ = 0;
};
// Decodes the lines block `b` of a checked file of `version` into `raw`
// and opens its lines in `lines`; false when it cannot be.
bool openLinesBlock(std::string_view file, const BlockRef& b, std::uint32_t version, std::uint32_t names,
                    std::string& raw, LineColumns& lines);

// A segment file's blocks, decoded one at a time; the file is checked.
class SegmentBlocks {
public:
    SegmentBlocks(std::string_view file, std::uint32_t version) : file_(file), version_(version) {}
    enum class Next { kNames, kLines, kEnd, kFault };
    // Decodes the next block into names() or lines().
    Next next(ArchiveRead& result);
    std::uint32_t firstName() const { return firstName_; }
    const std::vector<std::string>& names() const { return names_; }
    const std::vector<ArchivedLine>& lines() const { return lines_; }
    std::uint64_t otherPieces() const { return otherPieces_; }

private:
    std::string_view file_;
    std::uint32_t version_;
    size_t at_ = 24;
    std::uint32_t firstName_ = 0;
    std::uint32_t nextName_ = 0;
    bool sawInfo_ = false;
    bool sawTail_ = false;
    std::uint64_t namesSeen_ = 0;
    std::uint64_t linesSeen_ = 0;
    std::vector<std::string> names_;
    std::vector<ArchivedLine> lines_;
    std::uint64_t otherPieces_ = 0;
    std::string raw_;
};
}  // namespace archive_detail

template <class OnNames, class OnLines>
ArchiveRead readSegment(std::string_view file, OnNames&& onNames, OnLines&& onLines, std::uint64_t& otherPieces) {
    ArchiveRead result = checkArchiveFile(file, ArchiveFileKind::kSegment);
    if (!result.ok()) return result;
    archive_detail::SegmentBlocks blocks(file, result.version);
    for (;;) {
        switch (blocks.next(result)) {
            case archive_detail::SegmentBlocks::Next::kNames: onNames(blocks.firstName(), blocks.names()); break;
            case archive_detail::SegmentBlocks::Next::kLines: onLines(blocks.lines()); break;
            case archive_detail::SegmentBlocks::Next::kEnd: otherPieces = blocks.otherPieces(); return result;
            case archive_detail::SegmentBlocks::Next::kFault: return result;
        }
    }
}

}  // namespace zedo
