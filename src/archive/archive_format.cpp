/*
 * Writes and reads the archive's binary files: a checked header, a run of zstd-compressed blocks
 * each with its own hash, and an end block that seals their number and order. FileWriter frames
 * the bytes for segments and indexes alike, and SegmentWriter feeds it names and lines, optionally
 * compressed on helper threads. Reading takes two passes: checkArchiveFile walks the sizes and
 * hashes first, and the decoders then step through the blocks with blockAt, which does no bounds
 * checks of its own. So a file must pass checkArchiveFile before its blocks are listed or decoded.
 */
#include "archive/archive_format.h"

#include <zstd.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "model/log_format.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace zedo {

namespace {

constexpr char kMagic[8] = {'Z', 'E', 'D', 'O', 'A', 'R', 'C', '\0'};
// File header: 8 bytes of magic, the version at 8, the kind at 12, and at 16 a 64-bit hash of the
// 16 bytes before it.
constexpr size_t kFileHeader = 24;
// Block header: type at 0, count at 4, stored size at 8, decompressed size at 12, and at 16 a hash
// that covers these 16 bytes and the stored bytes.
constexpr size_t kBlockHeader = 24;
// A block decodes to at most this many bytes: a hostile size cannot make the
// reader take much memory.
constexpr std::uint32_t kMaxRawBlock = std::uint32_t{64} << 20;
constexpr int kZstdLevel = 6;
constexpr size_t kLinesPerBlock = kArchiveBlockLines;
// The longest name: a name is a part of one piece of the log.
constexpr size_t kMaxName = kPieceMax;

// Block types, as four letters.
constexpr std::uint32_t blockType(const char (&s)[5]) {
    // The first letter goes in the lowest byte, so putU32 writes the letters in reading order:
    // "INFO" is 0x4F464E49 and is stored as the bytes I, N, F, O. The casts through uint8_t keep a
    // negative char from spreading its sign into the higher bytes.
    return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8 |
           std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}
constexpr std::uint32_t kInfoBlock = blockType("INFO");
constexpr std::uint32_t kNamesBlock = blockType("NAME");
constexpr std::uint32_t kLinesBlock = blockType("LINE");
constexpr std::uint32_t kSourcesBlock = blockType("SRCS");
constexpr std::uint32_t kSegmentsBlock = blockType("SEGS");
constexpr std::uint32_t kSeenBlock = blockType("SEEN");
constexpr std::uint32_t kPagesBlock = blockType("PAGE");
constexpr std::uint32_t kTailBlock = blockType("TAIL");
constexpr std::uint32_t kEndBlock = blockType("END.");

// ---- little-endian words and varints ----
void putU32(std::string& out, std::uint32_t v) {
    // Shifts rather than a memory copy give the same bytes on a machine of either byte order.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
std::uint32_t getU32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(p[i])) << (8 * i);
    return v;
}
std::uint64_t getU64(const char* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(std::uint8_t(p[i])) << (8 * i);
    return v;
}
// Seven bits a byte, lowest first, with the top bit set on all but the last byte. 300 becomes 0xAC
// 0x02; a value below 128 takes one byte and a full 64-bit value takes ten.
void putVar(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}
// Folds the sign into the lowest bit so that small negative steps stay short as varints: 0, -1, 1,
// -2 become 0, 1, 2, 3. Without it -1 would take ten bytes.
std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

// Reads a block's decoded bytes; any read past the end sets bad.
struct Cursor {
    std::string_view bytes;
    // Never passes bytes.size(), so the subtractions bytes.size() - at below cannot wrap.
    size_t at = 0;
    bool bad = false;
    // Gives 0 and sets bad when the bytes run out or a tenth byte still has its top bit set. Zero
    // is also a valid value, so a caller has to look at bad or done() before it relies on the
    // result.
    std::uint64_t var() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= bytes.size()) break;
            const auto b = static_cast<std::uint8_t>(bytes[at++]);
            v |= std::uint64_t(b & 0x7f) << shift;
            if ((b & 0x80) == 0) return v;
        }
        bad = true;
        return 0;
    }
    std::uint64_t u64() {
        if (bytes.size() - at < 8) {
            bad = true;
            return 0;
        }
        at += 8;
        return getU64(bytes.data() + at - 8);
    }
    std::string_view take(std::uint64_t n) {
        // The 64-bit n is compared before it is narrowed or added to at, so a huge length fails
        // here instead of wrapping round.
        if (n > bytes.size() - at) {
            bad = true;
            return {};
        }
        at += static_cast<size_t>(n);
        return bytes.substr(at - static_cast<size_t>(n), static_cast<size_t>(n));
    }
    // Also false when bytes are left over, so a decoder that ends with done() accepts only a block
    // used up exactly.
    bool done() const { return !bad && at == bytes.size(); }
};

// ---- writing ----
// A block's bytes as stored: `raw` compressed (nothing when it cannot be).
std::string compressBlock(const std::string& raw) {
    // ZSTD_compressBound gives the worst-case size, so one call has room enough; the string is
    // then cut to the bytes really written.
    std::string stored(ZSTD_compressBound(raw.size()), '\0');
    const size_t n = ZSTD_compress(stored.data(), stored.size(), raw.data(), raw.size(), kZstdLevel);
    stored.resize(ZSTD_isError(n) ? 0 : n);
    return stored;
}

class FileWriter {
public:
    FileWriter(ArchiveFileKind kind) {
        out_.append(kMagic, sizeof kMagic);
        putU32(out_, kArchiveVersion);
        putU32(out_, static_cast<std::uint32_t>(kind));
        // Covers magic, version and kind, the 16 bytes written just before it.
        putU64(out_, XXH3_64bits(out_.data(), 16));
        XXH3_64bits_reset(&hashes_);
    }
    // Compresses and appends in one step, for the blocks made on the calling thread; a segment's
    // names and lines blocks come through append, already compressed.
    void block(std::uint32_t type, std::uint64_t count, const std::string& raw) {
        append(type, count, compressBlock(raw), raw.size());
    }
    // A block whose bytes `stored` (of `rawSize` bytes decompressed) were
    // compressed by compressBlock.
    void append(std::uint32_t type, std::uint64_t count, const std::string& stored, size_t rawSize) {
        const size_t start = out_.size();
        putU32(out_, type);
        putU32(out_, static_cast<std::uint32_t>(count));
        putU32(out_, static_cast<std::uint32_t>(stored.size()));
        putU32(out_, static_cast<std::uint32_t>(rawSize));
        // The hash of the four header words seeds the hash of the stored bytes, so one number
        // covers both: a changed type, count or size shows up as surely as a changed data byte.
        const std::uint64_t hash =
            XXH3_64bits_withSeed(stored.data(), stored.size(), XXH3_64bits(out_.data() + start, 16));
        putU64(out_, hash);
        out_ += stored;
        // The running digest takes the block's hash as little-endian bytes, not as a word in
        // memory, so that writer and reader agree on machines of either byte order.
        char h[8];
        for (int i = 0; i < 8; ++i) h[i] = static_cast<char>(hash >> (8 * i));
        XXH3_64bits_update(&hashes_, h, sizeof h);
        ++blocks_;
    }
    // The count and the digest are taken before the end block is appended, so they describe the
    // blocks ahead of it and not the end block itself; checkArchiveFile counts in the same way.
    // The buffer is moved out, so the writer is spent after this call.
    std::string finish() {
        std::string end;
        putU64(end, blocks_);
        putU64(end, XXH3_64bits_digest(&hashes_));
        block(kEndBlock, 0, end);
        return std::move(out_);
    }

private:
    std::string out_;
    XXH3_state_t hashes_;
    std::uint64_t blocks_ = 0;
};

// Stores the lines by column, since like values side by side compress better. Five varint columns
// come first, each with its byte length in front, then four columns of one byte a line, whose
// length is the block's count. LineColumns::open takes them apart in the same order.
std::string encodeLines(const ArchivedLine* lines, size_t n) {
    std::string col[5];
    std::string bytes[4];
    // Differences start afresh in each block, so a block can be decoded without the ones before
    // it. The reader starts from 0 for date, time and map, and the defaults here have to match
    // that.
    ArchivedLine prev;
    for (size_t i = 0; i < n; ++i) {
        const ArchivedLine& l = lines[i];
        putVar(col[0], zigzag(std::int64_t{l.date} - prev.date));
        putVar(col[1], zigzag(std::int64_t{l.time} - prev.time));
        // A repeated map costs one zero byte: maps 3, 3, 2 give steps 0 and -1 after the first
        // line, stored as 0 and 1.
        putVar(col[2], zigzag(std::int64_t{l.map} - prev.map));
        putVar(col[3], l.victim);
        // 0 means the killer is the victim; any other killer is stored one higher. With victim 5,
        // killer 5 is stored as 0 and killer 7 as 8. The sum is made in 64 bits, so the largest
        // 32-bit number does not wrap to 0.
        putVar(col[4], l.killer == l.victim ? 0 : std::uint64_t{l.killer} + 1);
        bytes[0].push_back(static_cast<char>(l.dmgType));
        bytes[1].push_back(static_cast<char>(l.victimWeap));
        bytes[2].push_back(static_cast<char>(l.killerWeap));
        // Bit 0 is the victim's flag and bit 1 the killer's, so both set gives 3.
        bytes[3].push_back(static_cast<char>((l.victimAlt ? 1 : 0) | (l.killerAlt ? 2 : 0)));
        prev = l;
    }
    std::string raw;
    for (int c = 0; c < 5; ++c) {
        putVar(raw, col[c].size());
        raw += col[c];
    }
    for (const std::string& b : bytes) raw += b;
    return raw;
}

// ---- reading ----
ArchiveRead fault(ArchiveFault f, std::uint32_t version, std::string detail) { return {f, version, std::move(detail)}; }

// One block seen in place: stored points into the file's bytes, so a view is good only as long as
// they are.
struct BlockView {
    std::uint32_t type = 0;
    std::uint32_t count = 0;
    std::uint32_t rawSize = 0;
    std::string_view stored;
};

// Needs a whole block header at `at`; it checks nothing. substr shortens stored at the end of the
// file, so a cut block cannot be told by stored.size() alone, and checkArchiveFile compares the
// size word itself.
BlockView blockAt(std::string_view file, size_t at) {
    const char* p = file.data() + at;
    return {getU32(p), getU32(p + 4), getU32(p + 12), file.substr(at + kBlockHeader, getU32(p + 8))};
}

// Each thread keeps one decompression context: a context made for every
// block is memory mapped and freed again, and threads that map memory wait
// for one another (and for the records' pages made present meanwhile).
struct DecompressContext {
    DecompressContext() : ctx(ZSTD_createDCtx()) {}
    ~DecompressContext() { ZSTD_freeDCtx(ctx); }
    DecompressContext(const DecompressContext&) = delete;
    DecompressContext& operator=(const DecompressContext&) = delete;
    ZSTD_DCtx* ctx;
};

bool decompress(const BlockView& b, std::string& raw) {
    // Tested before the resize, as rawSize comes from the file and would otherwise decide how much
    // memory is taken.
    if (b.rawSize > kMaxRawBlock) return false;
    raw.resize(b.rawSize);
    thread_local DecompressContext context;
    // When no context could be made, the plain call is used, which makes one of its own for the
    // time of the call.
    const size_t n = context.ctx
                         ? ZSTD_decompressDCtx(context.ctx, raw.data(), raw.size(), b.stored.data(), b.stored.size())
                         : ZSTD_decompress(raw.data(), raw.size(), b.stored.data(), b.stored.size());
    // Output shorter than the header says is a failure too, or the rest of raw would pass as data.
    return !ZSTD_isError(n) && n == b.rawSize;
}

std::string blockName(std::uint32_t type) {
    std::string s(4, '?');
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(type >> (8 * i));
        // Anything outside printable ASCII stays '?', so a damaged type cannot put control
        // characters in a message.
        if (c >= ' ' && c <= '~') s[static_cast<size_t>(i)] = c;
    }
    return s;
}

std::string blockDetail(int number, std::uint32_t type, size_t at) {
    return "block " + std::to_string(number) + " (" + blockName(type) + ") at byte " + std::to_string(at);
}

bool decodeLinesV1(std::string_view raw, std::uint32_t count, std::uint32_t names, std::vector<ArchivedLine>& out) {
    archive_detail::LineColumns lines;
    // open fails unless raw holds four bytes a line in the fixed columns, so by the resize below
    // count is bounded by the block's real size.
    if (!lines.open(raw, count, names)) return false;
    out.resize(count);
    for (ArchivedLine& l : out) {
        if (!lines.next(l)) return false;
    }
    return lines.done();
}

bool decodeNamesV1(std::string_view raw, std::uint32_t count, std::vector<std::string>& out) {
    Cursor c{raw};
    out.clear();
    out.reserve(count);
    for (std::uint32_t i = 0; i < count && !c.bad; ++i) {
        const std::uint64_t size = c.var();
        // Runs before take, so an overlong name is refused even if the block holds that many
        // bytes.
        if (size > kMaxName) return false;
        out.emplace_back(c.take(size));
    }
    return c.done();
}

bool decodeSourcesV1(std::string_view raw, std::uint32_t count, std::vector<KnownSource>& out) {
    Cursor c{raw};
    out.assign(count, {});
    for (KnownSource& s : out) {
        const std::uint64_t marks = c.var();
        // A source needs at least one mark. Each mark takes nine bytes or more, so a number of
        // marks above the block's size cannot be true and is refused early.
        if (c.bad || marks == 0 || marks > raw.size()) return false;
        std::uint64_t last = 0;
        for (std::uint64_t i = 0; i < marks && !c.bad; ++i) {
            ContentMark m;
            m.length = c.var();
            m.hash = c.u64();
            // Lengths must rise strictly from mark to mark, and as last starts at 0, a first
            // length of 0 is refused as well. Lengths 10, 20 pass; 10, 10 do not.
            if (m.length <= last) return false;
            last = m.length;
            s.marks.push_back(m);
        }
    }
    return c.done();
}

bool decodeSegmentsV1(std::string_view raw, std::uint32_t count, std::vector<SegmentEntry>& out) {
    Cursor c{raw};
    out.assign(count, {});
    for (SegmentEntry& e : out) {
        const std::uint64_t size = c.var();
        if (size > 255) return false;
        e.file = std::string(c.take(size));
        e.bytes = c.var();
        e.hash = c.u64();
        e.lines = c.var();
        e.pieces = c.var();
        const std::uint64_t names = c.var();
        // The names total has to fit the 32-bit field before it is narrowed, and an entry may not
        // claim more lines than pieces.
        if (names > UINT32_MAX || e.pieces < e.lines) return false;
        e.names = static_cast<std::uint32_t>(names);
    }
    return c.done();
}

}  // namespace

const char* archiveFaultText(ArchiveFault f) {
    switch (f) {
        case ArchiveFault::kNone: return "no fault";
        case ArchiveFault::kNotArchive: return "not an archive file of this program";
        case ArchiveFault::kNewerVersion: return "written by a newer version of the program";
        case ArchiveFault::kWrongKind: return "an archive file of another kind";
        case ArchiveFault::kCut: return "the file is cut short";
        case ArchiveFault::kDamaged: return "the file is damaged (a checksum does not match)";
        case ArchiveFault::kMalformed: return "the file's content is not valid";
    }
    // Reached for a value that is none of the enumerators, such as a number cast to the type.
    return "unknown fault";
}

// Covers the whole file, header and end block included, with no seed, unlike the block hashes.
std::uint64_t archiveFileHash(std::string_view file) { return XXH3_64bits(file.data(), file.size()); }

// Checks the framing from front to back and stops at the first fault. Apart from the end block it
// decompresses nothing, so kNone says that the bytes are as written, not that the content makes
// sense; the decoders report the latter as kMalformed.
ArchiveRead checkArchiveFile(std::string_view file, ArchiveFileKind kind) {
    // Compares as many bytes as there are, so a file cut after "ZED" is reported as cut rather
    // than as something foreign. An empty file counts as not an archive.
    const size_t magic = std::min(file.size(), sizeof kMagic);
    if (magic == 0 || std::memcmp(file.data(), kMagic, magic) != 0) return fault(ArchiveFault::kNotArchive, 0, "");
    if (file.size() < kFileHeader) return fault(ArchiveFault::kCut, 0, "in its header");
    // The magic and the version keep their place in every version.
    const std::uint32_t version = getU32(file.data() + 8);
    // Comes before the header hash, since a newer format need not keep the hash in the same place.
    // The price is that a version number damaged upwards is reported as newer too.
    if (version > kArchiveVersion) {
        return fault(
            ArchiveFault::kNewerVersion, version,
            "format " + std::to_string(version) + ", this program reads up to " + std::to_string(kArchiveVersion));
    }
    if (version == 0 || XXH3_64bits(file.data(), 16) != getU64(file.data() + 16)) {
        return fault(ArchiveFault::kDamaged, version, "in its header");
    }
    // Looked at after the header hash has matched, so a wrong kind means another sort of file and
    // not a flipped bit.
    if (getU32(file.data() + 12) != static_cast<std::uint32_t>(kind))
        return fault(ArchiveFault::kWrongKind, version, "");
    XXH3_state_t hashes;
    XXH3_64bits_reset(&hashes);
    std::uint64_t blocks = 0;
    size_t at = kFileHeader;
    std::string raw;
    for (int number = 1;; ++number) {
        // `at` never passes the file's end, because each block's size is checked before it is
        // stepped over; so this difference cannot wrap. Running out here, with no end block met,
        // is how a file cut between two blocks is found.
        if (file.size() - at < kBlockHeader)
            return fault(ArchiveFault::kCut, version, "after " + std::to_string(at) + " bytes");
        const BlockView b = blockAt(file, at);
        if (file.size() - at - kBlockHeader < getU32(file.data() + at + 8)) {
            return fault(ArchiveFault::kCut, version, "in " + blockDetail(number, b.type, at));
        }
        const std::uint64_t hash = getU64(file.data() + at + 16);
        if (XXH3_64bits_withSeed(b.stored.data(), b.stored.size(), XXH3_64bits(file.data() + at, 16)) != hash) {
            return fault(ArchiveFault::kDamaged, version, "in " + blockDetail(number, b.type, at));
        }
        if (b.type == kEndBlock) {
            // The count and the digest find what single hashes cannot: a block dropped, repeated
            // or moved with its own hash intact. A file with INFO, NAME, LINE and TAIL must say 4
            // here.
            if (!decompress(b, raw) || raw.size() != 16 || getU64(raw.data()) != blocks ||
                getU64(raw.data() + 8) != XXH3_64bits_digest(&hashes)) {
                return fault(ArchiveFault::kDamaged, version, "in its end block");
            }
            const size_t end = at + kBlockHeader + b.stored.size();
            // The end block must close the file exactly, so bytes appended later are reported too.
            if (end != file.size()) return fault(ArchiveFault::kDamaged, version, "bytes after its end block");
            return {ArchiveFault::kNone, version, ""};
        }
        char h[8];
        for (int i = 0; i < 8; ++i) h[i] = static_cast<char>(hash >> (8 * i));
        XXH3_64bits_update(&hashes, h, sizeof h);
        ++blocks;
        at += kBlockHeader + b.stored.size();
    }
}

// The blocks of a segment are made (encoded and compressed) on helper
// threads when there are any, and put in the file in their order at the end;
// without helpers each block is made at once.
struct SegmentWriter::Impl {
    struct Block {
        std::uint32_t type = 0;
        std::uint32_t count = 0;
        std::vector<ArchivedLine> lines;  // a lines block's lines, until made
        std::string raw;                  // a names block's bytes, until made
        size_t rawSize = 0;
        std::string stored;
        bool made = false;
    };
    // Encodes and compresses `b`.
    static void make(Block& b) {
        if (b.type == kLinesBlock) {
            b.raw = encodeLines(b.lines.data(), b.lines.size());
            // The swap gives the memory back at once, where clear() would keep the capacity. A
            // block waiting for finish() then holds little more than its compressed bytes.
            std::vector<ArchivedLine>().swap(b.lines);
        }
        // Has to be taken before raw is emptied below, since the block header needs it later.
        b.rawSize = b.raw.size();
        b.stored = compressBlock(b.raw);
        std::string().swap(b.raw);
    }
    // With helpers the block goes in the list unmade, and its place there fixes its place in the
    // file, whichever thread ends first. Without them it is made here, before the call returns.
    void add(std::unique_ptr<Block> b) {
        if (helpers.empty()) {
            make(*b);
            b->made = true;
            blocks.push_back(std::move(b));
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            blocks.push_back(std::move(b));
        }
        changed.notify_one();
    }
    void help() {
        for (;;) {
            Block* b = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The condition also lets a helper on when stop is set, so that it can leave; with
                // stop alone it keeps taking blocks until none is left.
                changed.wait(lock, [&] { return stop || abandon || next < blocks.size(); });
                if (abandon || next >= blocks.size()) return;
                // Taking the block under the lock gives it to one helper. The pointer stays good
                // when the list grows, since the list holds pointers and the blocks themselves do
                // not move.
                b = blocks[next++].get();
            }
            // The slow part runs without the lock, so helpers compress side by side and add() is
            // not held up.
            make(*b);
            std::lock_guard<std::mutex> lock(mutex);
            b->made = true;
        }
    }
    // Waits for every block to be made (or, `abandoned`, for the blocks
    // begun) and the helpers to end.
    void join(bool abandoned) {
        {
            // The flags change under the lock so that a helper between its test and its sleep
            // cannot miss the wake-up.
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
            abandon = abandoned;
        }
        changed.notify_all();
        for (std::thread& t : helpers) t.join();
        // Makes a second join harmless: the destructor calls it again after finish().
        helpers.clear();
        if (abandoned) return;
        // a block no helper took (none could be started) is made here
        for (auto& b : blocks) {
            if (!b->made) make(*b);
            b->made = true;
        }
    }

    // Touched by the constructor and finish() but not by the helpers, so it needs no lock.
    FileWriter file{ArchiveFileKind::kSegment};
    std::uint64_t names = 0;
    std::uint64_t lines = 0;
    std::vector<std::unique_ptr<Block>> blocks;  // in the file's order
    size_t next = 0;                             // the first block no helper has taken
    std::vector<std::thread> helpers;
    std::mutex mutex;
    std::condition_variable changed;  // a block to make, or the end
    bool stop = false;
    bool abandon = false;  // the file will not be finished: no more blocks made
};

SegmentWriter::SegmentWriter(std::uint32_t firstName, int helpers) : impl_(std::make_unique<Impl>()) {
    std::string info;
    putVar(info, firstName);
    // Written straight away, so it stands ahead of the blocks that finish() appends; the readers
    // refuse a segment that does not begin with it.
    impl_->file.block(kInfoBlock, 0, info);
    try {
        // The threads reach the shared state through `this`, so the writer has to stay at its
        // address while they start.
        for (int k = 0; k < helpers; ++k) impl_->helpers.emplace_back([this] { impl_->help(); });
    } catch (const std::system_error&) {
        // the helpers started share the work; with none, blocks are made at once
    }
}

// After finish() no helpers are left and this has nothing to wait for. A writer given up early
// waits for the blocks already begun and drops the others.
SegmentWriter::~SegmentWriter() { impl_->join(true); }

void SegmentWriter::names(const std::string* names, size_t n) {
    // Blocks of at most about 1 MiB of names.
    for (size_t i = 0; i < n;) {
        auto b = std::make_unique<Impl::Block>();
        b->type = kNamesBlock;
        size_t count = 0;
        // The size is tested before a name is added, so a block may run over 1 MiB by its last
        // name, and each round takes at least one name, which keeps the outer loop moving.
        for (; i < n && b->raw.size() < (size_t{1} << 20); ++i, ++count) {
            putVar(b->raw, names[i].size());
            b->raw += names[i];
        }
        b->count = static_cast<std::uint32_t>(count);
        impl_->add(std::move(b));
        impl_->names += count;
    }
}

void SegmentWriter::lines(const ArchivedLine* lines, size_t n) {
    for (size_t i = 0; i < n; i += kLinesPerBlock) {
        const size_t count = std::min(kLinesPerBlock, n - i);
        auto b = std::make_unique<Impl::Block>();
        b->type = kLinesBlock;
        b->count = static_cast<std::uint32_t>(count);
        // A copy, because a helper may encode it after this call has returned and the caller's
        // array is gone.
        b->lines.assign(lines + i, lines + i + count);
        impl_->add(std::move(b));
        impl_->lines += count;
    }
}

// Joins first, as the compressed bytes are complete only then, and appends the blocks in the order
// they were added. The tail repeats the totals of names and lines for the readers to compare, and
// has to be the last block before the end block. Call it once: it empties the file buffer.
std::string SegmentWriter::finish(std::uint64_t otherPieces) {
    impl_->join(false);
    for (const auto& b : impl_->blocks) impl_->file.append(b->type, b->count, b->stored, b->rawSize);
    impl_->blocks.clear();
    std::string tail;
    putVar(tail, impl_->names);
    putVar(tail, impl_->lines);
    putVar(tail, otherPieces);
    impl_->file.block(kTailBlock, 0, tail);
    return impl_->file.finish();
}

std::string encodeSegment(const ArchiveSegment& segment, size_t linesPerBlock) {
    // A step of 0 would keep the loop below from ever advancing.
    if (linesPerBlock == 0) linesPerBlock = 1;
    SegmentWriter w(segment.firstName);
    w.names(segment.names.data(), segment.names.size());
    for (size_t i = 0; i < segment.lines.size(); i += linesPerBlock) {
        // With 10 lines and 4 a block the calls get 4, 4 and 2 lines. A step above kLinesPerBlock
        // has no such effect, as lines() splits its input again.
        w.lines(segment.lines.data() + i, std::min(linesPerBlock, segment.lines.size() - i));
    }
    return w.finish(segment.otherPieces);
}

namespace archive_detail {

// Finds where each block lies without decompressing names or lines, so that they can be decoded
// one by one through the references. The file must have passed checkArchiveFile, since the walk
// relies on its sizes and on there being an end block. On false, the outputs may be partly filled.
bool listSegmentBlocks(std::string_view file, std::uint32_t version, std::vector<BlockRef>& blocks,
                       std::uint32_t& firstName, std::uint64_t& otherPieces) {
    if (version != 1) return false;
    blocks.clear();
    std::uint64_t names = 0, lines = 0;
    std::string raw;
    for (size_t at = kFileHeader;;) {
        const BlockView b = blockAt(file, at);
        if (b.type == kEndBlock) break;
        BlockRef ref;
        ref.count = b.count;
        ref.at = at;
        at += kBlockHeader + b.stored.size();
        const bool first = blocks.empty();
        const bool afterTail = !first && blocks.back().kind == BlockRef::kTail;
        // The information block must be first and may not come again, and after the tail nothing
        // but the end block is allowed.
        if (afterTail || (first != (b.type == kInfoBlock))) return false;
        if (b.type == kInfoBlock || b.type == kTailBlock) {
            if (!decompress(b, raw)) return false;
            Cursor c{raw};
            if (b.type == kInfoBlock) {
                const std::uint64_t n = c.var();
                if (n > UINT32_MAX) return false;
                firstName = static_cast<std::uint32_t>(n);
                ref.kind = BlockRef::kInfo;
            } else {
                // The totals here are the sums of the counts in the block headers. Whether a block
                // really holds its count shows when it is decoded.
                const bool counts = c.var() == names && c.var() == lines;
                otherPieces = c.var();
                if (!counts) return false;
                ref.kind = BlockRef::kTail;
            }
            if (!c.done()) return false;
        } else if (b.type == kNamesBlock) {
            ref.kind = BlockRef::kNames;
            names += b.count;
        } else if (b.type == kLinesBlock) {
            ref.kind = BlockRef::kLines;
            lines += b.count;
        } else {
            return false;
        }
        blocks.push_back(ref);
    }
    return !blocks.empty() && blocks.back().kind == BlockRef::kTail;
}

std::string frameBlocks(ArchiveFileKind kind,
                        const std::vector<std::tuple<std::string, std::uint32_t, std::string>>& blocks) {
    FileWriter w(kind);
    for (const auto& [type, count, raw] : blocks) {
        // A type shorter than four letters is filled with spaces and a longer one is cut. The
        // contents are framed as given, with no check that a decoder would accept them.
        char name[5] = {' ', ' ', ' ', ' ', '\0'};
        for (size_t i = 0; i < 4 && i < type.size(); ++i) name[i] = type[i];
        w.block(blockType(name), count, raw);
    }
    return w.finish();
}

bool decodeNamesBlock(std::string_view file, const BlockRef& b, std::uint32_t version, std::vector<std::string>& out) {
    std::string raw;
    return version == 1 && b.kind == BlockRef::kNames && decompress(blockAt(file, b.at), raw) &&
           decodeNamesV1(raw, b.count, out);
}

// Splits a decompressed lines block into its columns without copying: the pointers lead into raw,
// which must outlive this object and stay unchanged. For 2 lines it takes five columns with
// lengths and then 4 times 2 bytes. Nothing may be left over.
bool LineColumns::open(std::string_view raw, std::uint32_t count, std::uint32_t names) {
    Cursor c{raw};
    std::string_view cols[5];
    for (std::string_view& k : cols) k = c.take(c.var());
    const std::string_view fixed[4] = {c.take(count), c.take(count), c.take(count), c.take(count)};
    if (c.bad || !c.done()) return false;
    for (int k = 0; k < 5; ++k) {
        col_[k].at = reinterpret_cast<const std::uint8_t*>(cols[k].data());
        col_[k].end = col_[k].at + cols[k].size();
    }
    for (int k = 0; k < 4; ++k) fixed_[k] = reinterpret_cast<const std::uint8_t*>(fixed[k].data());
    count_ = count;
    names_ = names;
    at_ = 0;
    // The starting values for the differences, to match those of encodeLines.
    date_ = time_ = map_ = 0;
    return true;
}

// Goes through the other overload and puts its three name numbers, in the order map, victim,
// killer, in the line's own fields.
bool LineColumns::next(ArchivedLine& l) {
    fragLine fl;
    std::uint32_t names[3];
    if (!next(fl, names)) return false;
    l.date = fl.date;
    l.time = fl.time;
    l.map = names[0];
    l.victim = names[1];
    l.killer = names[2];
    l.dmgType = fl.dmgType;
    l.victimWeap = fl.victimWeap;
    l.killerWeap = fl.killerWeap;
    l.victimAlt = fl.victimAlt != 0;
    l.killerAlt = fl.killerAlt != 0;
    return true;
}

bool LineColumns::longVar(Column& c, std::uint64_t& v) {
    v = 0;
    // The same encoding as Cursor::var, read through bare pointers. False means that the column
    // ended inside a value or that the value ran past ten bytes; c.at has then moved on, so the
    // column cannot be read further.
    for (int shift = 0; shift < 64 && c.at < c.end; shift += 7) {
        const std::uint8_t b = *c.at++;
        v |= std::uint64_t(b & 0x7f) << shift;
        if ((b & 0x80) == 0) return true;
    }
    return false;
}

bool LineColumns::done() const {
    // Needs all lines read and the five varint columns used up. The fixed columns need no test,
    // because open took exactly count bytes for each.
    if (at_ != count_) return false;
    for (const Column& k : col_) {
        if (k.at != k.end) return false;
    }
    return true;
}

bool openLinesBlock(std::string_view file, const BlockRef& b, std::uint32_t version, std::uint32_t names,
                    std::string& raw, LineColumns& lines) {
    // raw is the caller's because lines points into it: keep it unchanged until the lines are
    // read.
    return version == 1 && b.kind == BlockRef::kLines && decompress(blockAt(file, b.at), raw) &&
           lines.open(raw, b.count, names);
}

bool decodeLinesBlock(std::string_view file, const BlockRef& b, std::uint32_t version, std::uint32_t names,
                      std::vector<ArchivedLine>& out) {
    // Kept for each thread so that its memory serves block after block. The columns pointing into
    // it are gone when decodeLinesV1 returns.
    thread_local std::string raw;
    return version == 1 && b.kind == BlockRef::kLines && decompress(blockAt(file, b.at), raw) &&
           decodeLinesV1(raw, b.count, names, out);
}

// Gives the caller one names or lines block a call and handles the information and tail blocks
// itself, by calling itself for the block after them. Those two come at most once each, so the
// depth stays small. After kEnd, at_ is past the last block, so there must be no further call.
SegmentBlocks::Next SegmentBlocks::next(ArchiveRead& result) {
    auto bad = [&](std::string detail) {
        result = fault(ArchiveFault::kMalformed, version_, std::move(detail));
        return Next::kFault;
    };
    if (version_ != 1) return bad("format " + std::to_string(version_) + " has no reader");
    const BlockView b = blockAt(file_, at_);
    const std::string where = blockDetail(0, b.type, at_);
    at_ += kBlockHeader + b.stored.size();
    if (!decompress(b, raw_)) return bad("cannot decompress " + where);
    if (!sawInfo_) {
        Cursor c{raw_};
        const std::uint64_t first = c.var();
        if (b.type != kInfoBlock || !c.done() || first > UINT32_MAX) return bad("no segment information first");
        sawInfo_ = true;
        // Both start at the segment's first number. With 100 here and names blocks of 30 and 20,
        // firstName_ is 100 and then 130, and nextName_ ends at 150.
        firstName_ = nextName_ = static_cast<std::uint32_t>(first);
        return next(result);
    }
    if (sawTail_) return b.type == kEndBlock ? Next::kEnd : bad("a block after the tail: " + where);
    if (b.type == kNamesBlock) {
        if (!decodeNamesV1(raw_, b.count, names_)) return bad("the names of " + where);
        firstName_ = nextName_;
        // Written as a subtraction so that the test itself cannot wrap; past it, the sum below
        // fits 32 bits.
        if (UINT32_MAX - nextName_ < names_.size()) return bad("too many names in " + where);
        nextName_ += static_cast<std::uint32_t>(names_.size());
        namesSeen_ += names_.size();
        return Next::kNames;
    }
    if (b.type == kLinesBlock) {
        // nextName_ covers the names read so far, so the order of names and lines blocks in the
        // file matters.
        if (!decodeLinesV1(raw_, b.count, nextName_, lines_)) return bad("the frag lines of " + where);
        linesSeen_ += lines_.size();
        return Next::kLines;
    }
    if (b.type == kTailBlock) {
        Cursor c{raw_};
        const std::uint64_t names = c.var();
        const std::uint64_t lines = c.var();
        otherPieces_ = c.var();
        // These totals come from the decoded blocks, so a tail that disagrees with what was really
        // read is refused.
        if (!c.done() || names != namesSeen_ || lines != linesSeen_) return bad("its tail does not add up");
        sawTail_ = true;
        return next(result);
    }
    return bad(b.type == kEndBlock ? "no tail block" : "an unknown " + where);
}

}  // namespace archive_detail

ArchiveRead decodeSegment(std::string_view file, ArchiveSegment& out) {
    // Everything is gathered here and moved to out at the end, so a fault halfway leaves the
    // caller's segment as it was.
    ArchiveSegment s;
    ArchiveRead r = checkArchiveFile(file, ArchiveFileKind::kSegment);
    if (!r.ok()) return r;
    archive_detail::SegmentBlocks blocks(file, r.version);
    for (bool first = true;;) {
        const auto next = blocks.next(r);
        // Must be taken after the first call, which reads the information block, and before later
        // names blocks move firstName() on to their own first number.
        if (first) s.firstName = blocks.firstName();
        first = false;
        if (next == archive_detail::SegmentBlocks::Next::kFault) return r;
        if (next == archive_detail::SegmentBlocks::Next::kEnd) break;
        if (next == archive_detail::SegmentBlocks::Next::kNames) {
            s.names.insert(s.names.end(), blocks.names().begin(), blocks.names().end());
        } else {
            s.lines.insert(s.lines.end(), blocks.lines().begin(), blocks.lines().end());
        }
    }
    s.otherPieces = blocks.otherPieces();
    out = std::move(s);
    return r;
}

// Writes four blocks in a fixed order: sources, segments, seen files, pages. An empty list still
// gets its block, with count 0, because decodeIndex expects all four at their places.
std::string encodeIndex(const ArchiveIndex& index) {
    FileWriter w(ArchiveFileKind::kIndex);
    std::string sources;
    for (const KnownSource& s : index.sources) {
        putVar(sources, s.marks.size());
        for (const ContentMark& m : s.marks) {
            putVar(sources, m.length);
            // Hashes are spread over the full 64 bits, so eight fixed bytes are shorter than the
            // ten a varint would mostly need.
            putU64(sources, m.hash);
        }
    }
    w.block(kSourcesBlock, index.sources.size(), sources);
    std::string segments;
    for (const SegmentEntry& e : index.segments) {
        putVar(segments, e.file.size());
        segments += e.file;
        putVar(segments, e.bytes);
        putU64(segments, e.hash);
        putVar(segments, e.lines);
        putVar(segments, e.pieces);
        putVar(segments, e.names);
    }
    w.block(kSegmentsBlock, index.segments.size(), segments);
    std::string seen;
    for (const SeenFile& f : index.seen) {
        putVar(seen, f.size);
        putU64(seen, f.head);
        putU64(seen, f.tail);
    }
    w.block(kSeenBlock, index.seen.size(), seen);
    std::string pages;
    for (const std::string& p : index.pages) {
        putVar(pages, p.size());
        pages += p;
    }
    w.block(kPagesBlock, index.pages.size(), pages);
    return w.finish();
}

// Reads the four blocks in the order encodeIndex writes them, and fills out only when all of them
// decode.
ArchiveRead decodeIndex(std::string_view file, ArchiveIndex& out) {
    ArchiveRead r = checkArchiveFile(file, ArchiveFileKind::kIndex);
    if (!r.ok()) return r;
    if (r.version != 1) return fault(ArchiveFault::kMalformed, r.version, "no reader for its format");
    ArchiveIndex index;
    std::string raw;
    size_t at = kFileHeader;
    const BlockView sources = blockAt(file, at);
    at += kBlockHeader + sources.stored.size();
    if (sources.type != kSourcesBlock || !decompress(sources, raw) ||
        !decodeSourcesV1(raw, sources.count, index.sources)) {
        return fault(ArchiveFault::kMalformed, r.version, "its sources");
    }
    // There is a block to read here: the one before was not the end block, and a checked file goes
    // on until that one. An index that ends too early therefore fails on the type test instead of
    // reading past the file.
    const BlockView segments = blockAt(file, at);
    at += kBlockHeader + segments.stored.size();
    if (segments.type != kSegmentsBlock || !decompress(segments, raw) ||
        !decodeSegmentsV1(raw, segments.count, index.segments)) {
        return fault(ArchiveFault::kMalformed, r.version, "its segments");
    }
    const BlockView seen = blockAt(file, at);
    if (seen.type != kSeenBlock || !decompress(seen, raw))
        return fault(ArchiveFault::kMalformed, r.version, "its files");
    Cursor c{raw};
    // Entries are added as they are read, with no memory set aside for seen.count, so a count too
    // high stops at the first failed read and done() then refuses the block.
    for (std::uint32_t i = 0; i < seen.count && !c.bad; ++i) {
        SeenFile f;
        f.size = c.var();
        f.head = c.u64();
        f.tail = c.u64();
        index.seen.push_back(f);
    }
    if (!c.done()) return fault(ArchiveFault::kMalformed, r.version, "its files");
    at += kBlockHeader + seen.stored.size();
    const BlockView pages = blockAt(file, at);
    if (pages.type != kPagesBlock || !decompress(pages, raw))
        return fault(ArchiveFault::kMalformed, r.version, "its pages");
    Cursor p{raw};
    for (std::uint32_t i = 0; i < pages.count && !p.bad; ++i) {
        const std::uint64_t n = p.var();
        // A page's text may be at most 4096 bytes; a longer one makes the whole index malformed.
        if (n > 4096) return fault(ArchiveFault::kMalformed, r.version, "its pages");
        index.pages.emplace_back(p.take(n));
    }
    if (!p.done()) return fault(ArchiveFault::kMalformed, r.version, "its pages");
    out = std::move(index);
    return r;
}

}  // namespace zedo
