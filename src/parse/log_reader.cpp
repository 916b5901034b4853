// The log scan: counting pass, splitting pass with name numbering, and the
// summary of players, maps, first and last frag and uptime.
//
// Both passes read the file in large blocks and find the line ends, the
// slashes, the NUL bytes and the places where the tag can end with one sweep
// of wide compares per block. A line of at most 254 bytes without a NUL byte
// is one piece, and everything the scan needs of it (its slash count, whether
// the tag occurs, the positions of its slashes) comes from those bit masks;
// longer lines and lines with a NUL byte are cut into pieces and inspected
// one piece at a time, exactly as a line reader with a 255-byte buffer hands
// them out.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "zedo/bytes.h"
#include "zedo/log_source.h"
#include "zedo/parse.h"
#include "zedo/subs.h"
#include "zedo/vocabulary.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZEDO_X86_MASKS 1
#endif

namespace zedo {

namespace {

constexpr int kFragSlashes = 14;
constexpr size_t kPieceMax = PieceReader::kPieceMax;  // 254
constexpr size_t kBlock = size_t{256} << 10;          // bytes read at a time
constexpr size_t kStride = 64;                         // bytes per mask word


using bytes::load32;
using bytes::load64;
using bytes::loadTail;

// ---- bit masks of a block ----

// For 64 bytes: bit i is set where byte i is a line end, a slash, a NUL, or a
// slash right after an 'F' (where the tag can end).
struct StrideMasks {
    std::uint64_t newline;
    std::uint64_t slash;
    std::uint64_t nul;
    std::uint64_t fSlash;
};

[[maybe_unused]] void masksPlain(const char* data, size_t strides, StrideMasks* out) {
    bool lastF = false;
    for (size_t k = 0; k < strides; ++k) {
        StrideMasks m{0, 0, 0, 0};
        for (size_t i = 0; i < kStride; ++i) {
            const char c = data[k * kStride + i];
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (c == '\n') m.newline |= bit;
            if (c == '/') {
                m.slash |= bit;
                if (lastF) m.fSlash |= bit;
            }
            if (c == '\0') m.nul |= bit;
            lastF = c == 'F';
        }
        out[k] = m;
    }
}

#ifdef ZEDO_X86_MASKS
void masksSse2(const char* data, size_t strides, StrideMasks* out) {
    const __m128i nl = _mm_set1_epi8('\n');
    const __m128i sl = _mm_set1_epi8('/');
    const __m128i zero = _mm_setzero_si128();
    const __m128i ef = _mm_set1_epi8('F');
    std::uint64_t carryF = 0;
    for (size_t k = 0; k < strides; ++k) {
        const char* p = data + k * kStride;
        std::uint64_t mNl = 0, mSl = 0, mNul = 0, mF = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + part * 16));
            const int shift = part * 16;
            auto bits = [&](__m128i eq) {
                return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(eq))) << shift;
            };
            mNl |= bits(_mm_cmpeq_epi8(x, nl));
            mSl |= bits(_mm_cmpeq_epi8(x, sl));
            mNul |= bits(_mm_cmpeq_epi8(x, zero));
            mF |= bits(_mm_cmpeq_epi8(x, ef));
        }
        out[k] = {mNl, mSl, mNul, mSl & ((mF << 1) | carryF)};
        carryF = mF >> 63;
    }
}

__attribute__((target("avx2"))) inline std::uint64_t bits64(__m256i lo, __m256i hi) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(lo))) |
           static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(hi))) << 32;
}

__attribute__((target("avx2"))) void masksAvx2(const char* data, size_t strides, StrideMasks* out) {
    const __m256i nl = _mm256_set1_epi8('\n');
    const __m256i sl = _mm256_set1_epi8('/');
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ef = _mm256_set1_epi8('F');
    std::uint64_t carryF = 0;
    for (size_t k = 0; k < strides; ++k) {
        const char* p = data + k * kStride;
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const std::uint64_t mSl = bits64(_mm256_cmpeq_epi8(a, sl), _mm256_cmpeq_epi8(b, sl));
        const std::uint64_t mF = bits64(_mm256_cmpeq_epi8(a, ef), _mm256_cmpeq_epi8(b, ef));
        // NUL bytes are rare: one test for both halves first
        std::uint64_t mNul = 0;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(a, b), zero)) != 0) {
            mNul = bits64(_mm256_cmpeq_epi8(a, zero), _mm256_cmpeq_epi8(b, zero));
        }
        out[k] = {bits64(_mm256_cmpeq_epi8(a, nl), _mm256_cmpeq_epi8(b, nl)), mSl, mNul, mSl & ((mF << 1) | carryF)};
        carryF = mF >> 63;
    }
}
#endif

// ---- the lines of a block ----

// A line of the block: [start, end), its end included. A `quick` line (at
// most 254 bytes, no NUL byte) is one piece, and `slashes` and `tagged` hold
// for it; other lines are cut into pieces that are inspected one by one.
struct LineSpan {
    std::uint32_t start;
    std::uint32_t end;
    std::int32_t slashes;
    std::uint8_t tagged;
    std::uint8_t quick;
};

// The lines of a block that the scan passes on, and the quick lines it only
// counts: those without the tag, and (when not asked for) the frag lines.
struct BlockLines {
    size_t spans = 0;
    size_t plain = 0;
    size_t frags = 0;
    size_t open = 0;  // where the unfinished line starts
};

// Bits 0..bit; (2 << 63) - 1 wraps to all bits.
[[gnu::always_inline]] inline std::uint64_t upTo(unsigned bit) { return (std::uint64_t{2} << bit) - 1; }

// The slashes of the stride's candidates (bits of `cands`, stride at `base`)
// that end the tag: "ScriptLog: F" right in front of them. The tag's bytes
// hold no line end, so a tag found this way lies inside one line.
[[gnu::always_inline]] inline std::uint64_t tagSlashes(const char* data, std::uint64_t cands, size_t base) {
    constexpr size_t before = 12;
    std::uint64_t found = 0;
    for (; cands; cands &= cands - 1) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctzll(cands));
        const size_t at = base + bit;
        if (at >= before && std::memcmp(data + at - before, "ScriptLog: ", before - 1) == 0) {
            found |= std::uint64_t{1} << bit;
        }
    }
    return found;
}

// Finds the lines that end in the first `strides` strides (whose masks are
// made) and fills `spans` with those the scan passes on, in order. `Frags`:
// the quick frag lines (tag and exactly 14 slashes) are passed on too.
template <bool Frags, class PopCount>
[[gnu::always_inline]] inline BlockLines findLinesIn(const char* data, const StrideMasks* masks, size_t strides,
                                                     LineSpan* spans, PopCount popcount) {
    BlockLines out;
    size_t start = 0;  // of the current line
    // counts of slashes, tags and NUL bytes before the current stride and
    // before the current line
    std::uint32_t slashBase = 0, tagBase = 0, nulBase = 0;
    std::uint32_t slashLine = 0, tagLine = 0, nulLine = 0;
    for (size_t k = 0; k < strides; ++k) {
        const StrideMasks& m = masks[k];
        const size_t base = k * kStride;
        const std::uint64_t tags = m.fSlash ? tagSlashes(data, m.fSlash, base) : 0;
        for (std::uint64_t ends = m.newline; ends; ends &= ends - 1) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctzll(ends));
            const std::uint64_t upto = upTo(bit);
            const std::uint32_t slashUp = slashBase + popcount(m.slash & upto);
            const std::uint32_t tagUp = tagBase + popcount(tags & upto);
            const std::uint32_t nulUp = nulBase + popcount(m.nul & upto);
            const size_t end = base + bit + 1;
            const std::int32_t slashes = static_cast<std::int32_t>(slashUp - slashLine);
            const bool tagged = tagUp != tagLine;
            const bool quick = nulUp == nulLine && end - start <= kPieceMax;
            const bool plain = quick && !tagged;
            const bool frag = !Frags && quick && tagged && slashes == kFragSlashes;
            spans[out.spans] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end), slashes,
                                static_cast<std::uint8_t>(tagged), static_cast<std::uint8_t>(quick)};
            out.spans += !plain && !frag;
            out.plain += plain;
            out.frags += frag;
            start = end;
            slashLine = slashUp;
            tagLine = tagUp;
            nulLine = nulUp;
        }
        slashBase += popcount(m.slash);
        tagBase += popcount(tags);
        nulBase += popcount(m.nul);
    }
    out.open = start;
    return out;
}

// Bits set in a word, without a popcount instruction.
struct SwarPopCount {
    std::uint32_t operator()(std::uint64_t x) const {
        x -= (x >> 1) & 0x5555555555555555ULL;
        x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
        return static_cast<std::uint32_t>((x * 0x0101010101010101ULL) >> 56);
    }
};

using LineFinder = BlockLines (*)(const char*, size_t, StrideMasks*, LineSpan*, bool);

[[maybe_unused]] BlockLines linesPlain(const char* data, size_t strides, StrideMasks* masks, LineSpan* spans,
                                       bool frags) {
    masksPlain(data, strides, masks);
    return frags ? findLinesIn<true>(data, masks, strides, spans, SwarPopCount{})
                 : findLinesIn<false>(data, masks, strides, spans, SwarPopCount{});
}

#ifdef ZEDO_X86_MASKS
BlockLines linesSse2(const char* data, size_t strides, StrideMasks* masks, LineSpan* spans, bool frags) {
    masksSse2(data, strides, masks);
    return frags ? findLinesIn<true>(data, masks, strides, spans, SwarPopCount{})
                 : findLinesIn<false>(data, masks, strides, spans, SwarPopCount{});
}

struct HardwarePopCount {
    __attribute__((target("popcnt"))) std::uint32_t operator()(std::uint64_t x) const {
        return static_cast<std::uint32_t>(__builtin_popcountll(x));
    }
};

__attribute__((target("avx2,popcnt"))) BlockLines linesAvx2(const char* data, size_t strides, StrideMasks* masks,
                                                             LineSpan* spans, bool frags) {
    masksAvx2(data, strides, masks);
    return frags ? findLinesIn<true>(data, masks, strides, spans, HardwarePopCount{})
                 : findLinesIn<false>(data, masks, strides, spans, HardwarePopCount{});
}
#endif

LineFinder pickLineFinder() {
#ifdef ZEDO_X86_MASKS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return linesAvx2;
    return linesSse2;
#else
    return linesPlain;
#endif
}

// ---- pieces ----

// One piece as the scan sees it: its text up to its first NUL byte, whether
// the tag occurs in that text, and how many slashes it has. `slash` holds the
// positions of the first 14 slashes when `hasPositions` is set.
struct Piece {
    std::string_view text;
    bool tagged = false;
    int slashes = 0;
    bool hasPositions = false;
    std::uint32_t slash[kFragSlashes];
};

// Bytes equal to `c` in the text, eight at a time.
int countByte(const char* data, size_t size, char c) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
    const std::uint64_t pattern = ones * static_cast<unsigned char>(c);
    int count = 0;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t x = load64(data + i) ^ pattern;  // zero bytes where equal
        const std::uint64_t t = ((x & low7) + low7) | x;     // high bit clear only for zero bytes
        count += static_cast<int>((((~t & ~low7) >> 7) * ones) >> 56);
    }
    for (; i < size; ++i) count += data[i] == c;
    return count;
}

// A piece inspected on its own (long lines, NUL bytes, the end of the file).
Piece inspectPiece(std::string_view piece) {
    static const std::string_view tag = loglist[0];  // "ScriptLog: F/"
    Piece info;
    const void* nul = std::memchr(piece.data(), '\0', piece.size());
    info.text = nul ? piece.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - piece.data())) : piece;
    info.tagged = info.text.find(tag) != std::string_view::npos;
    if (info.tagged) info.slashes = countByte(info.text.data(), info.text.size(), '/');
    return info;
}

// Reads the file (at most `limit` bytes) and hands the pieces to the visitor,
// in order: every piece but the quick lines without the tag, which are only
// counted, and the quick frag lines unless `Frags` asks for them.
class LogScanner {
public:
    LogScanner(LogSource& source, std::uint64_t limit)
        : source_(source),
          limit_(limit),
          storage_(kBlock + 3 * kStride),
          buffer_(aligned(storage_.data())),
          data_(buffer_),
          masks_(kBlock / kStride + 1),
          spans_(kBlock + 1),
          findLines_(pickLineFinder()) {}

    // False on a read error.
    template <bool Frags, class Visit>
    bool run(Visit&& visit) {
        size_t start = 0;  // of the unfinished line in the data held
        size_t size = 0;   // bytes held
        for (;;) {
            size = fill(start, size);
            if (error_) return false;
            if (size == 0) return true;
            start = scanBlock<Frags>(size, visit);
            if (eof_) {
                cutPieces(start, size, visit);
                consumed_ += size;
                return true;
            }
            // A line without an end that fills half the buffer: its full
            // pieces go now, they cannot hold a line end.
            while (size - start > kBlock / 2) {
                visit(inspectPiece(std::string_view(data_ + start, kPieceMax)));
                start += kPieceMax;
            }
            consumed_ += start;
        }
    }

    std::uint64_t consumed() const { return consumed_; }
    // Quick lines that were only counted: without the tag, and frag lines.
    std::uint64_t plainLines() const { return plain_; }
    std::uint64_t fragLines() const { return frags_; }

private:
    // Keeps the bytes [start, size) of the data held, placed so that the
    // bytes read after them land on a 64-byte boundary (the kernel copies
    // much faster there), and reads until the buffer holds a block. Returns
    // the bytes held.
    size_t fill(size_t start, size_t size) {
        const size_t kept = size - start;
        char* const data = buffer_ + (kStride - kept % kStride) % kStride;
        std::memmove(data, data_ + start, kept);
        data_ = data;
        size = kept;
        while (size < kBlock && !eof_) {
            size_t room = kBlock - size;
            if (limit_ - readSoFar_ < room) room = static_cast<size_t>(limit_ - readSoFar_);
            if (room == 0) {
                eof_ = true;
                break;
            }
            size_t got = 0;
            try {
                got = source_.read(data_ + size, room);
            } catch (const LogReadError&) {
                error_ = true;
                return 0;
            }
            if (got == 0) eof_ = true;
            size += static_cast<size_t>(got);
            readSoFar_ += static_cast<std::uint64_t>(got);
        }
        return size;
    }

    // The pieces of the lines that end in [0, size); returns where the
    // unfinished line starts.
    template <bool Frags, class Visit>
    size_t scanBlock(size_t size, Visit& visit) {
        char* const data = data_;
        const size_t strides = (size + kStride - 1) / kStride;
        // the padding is NUL bytes: no line end, no slash
        std::memset(data + size, 0, strides * kStride - size);
        const BlockLines found = findLines_(data, strides, masks_.data(), spans_.data(), Frags);
        plain_ += found.plain;
        frags_ += found.frags;
        for (size_t i = 0; i < found.spans; ++i) {
            const LineSpan& span = spans_[i];
            if (span.quick) {
                line<Frags>(span, visit);
            } else {
                cutPieces(span.start, span.end, visit);
            }
        }
        return found.open;
    }

    // A line that is one piece.
    template <bool Frags, class Visit>
    void line(const LineSpan& span, Visit& visit) {
        Piece p;
        p.text = std::string_view(data_ + span.start, span.end - span.start);
        p.tagged = span.tagged != 0;
        p.slashes = p.tagged ? span.slashes : 0;
        if (Frags && p.tagged && p.slashes == kFragSlashes) {
            slashPositions(span.start, span.end, p.slash);
            p.hasPositions = true;
        }
        visit(p);
    }

    // The first 14 slashes of the line [start, end) that has exactly 14,
    // counted from its start.
    void slashPositions(size_t start, size_t end, std::uint32_t* out) const {
        int count = 0;
        for (size_t k = start / kStride; k * kStride < end && count < kFragSlashes; ++k) {
            const size_t base = k * kStride;
            std::uint64_t bits = masks_[k].slash;
            if (start > base) bits &= ~std::uint64_t{0} << (start - base);
            while (bits && count < kFragSlashes) {
                out[count++] = static_cast<std::uint32_t>(base + static_cast<size_t>(__builtin_ctzll(bits)) - start);
                bits &= bits - 1;
            }
        }
    }

    // The bytes [start, end) as pieces of at most 254 bytes.
    template <class Visit>
    void cutPieces(size_t start, size_t end, Visit& visit) {
        while (start < end) {
            const size_t len = end - start < kPieceMax ? end - start : kPieceMax;
            visit(inspectPiece(std::string_view(data_ + start, len)));
            start += len;
        }
    }

    LogSource& source_;
    std::uint64_t limit_;
    std::uint64_t readSoFar_ = 0;
    std::uint64_t consumed_ = 0;
    // The kernel copies into a buffer that starts on a 64-byte boundary much
    // faster than into one that does not.
    static char* aligned(char* p) {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        return p + ((kStride - at % kStride) % kStride);
    }
    std::vector<char> storage_;
    char* buffer_;
    char* data_;  // the data held, up to a stride after `buffer_`
    std::vector<StrideMasks> masks_;
    std::vector<LineSpan> spans_;
    std::uint64_t plain_ = 0;
    std::uint64_t frags_ = 0;
    LineFinder findLines_;
    bool eof_ = false;
    bool error_ = false;
};

[[noreturn]] void readError() {
    std::printf("Error during log read...\n");
    throw Fatal{1};
}

// ---- name numbering ----

using bytes::kShortText;
using bytes::sameWords;
using bytes::word;
using bytes::Words;
using bytes::wordsOf;

std::uint64_t mixWord(std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * 0x9e3779b97f4a7c15ULL;
    return h ^ (h >> 29);
}

// Texts that differ only in their middle bytes share a hash; the words
// tell them apart.
std::uint64_t hashOf(const Words& k, size_t n) {
    const std::uint64_t h = bytes::recentHash(k, n);
    return h ^ (h >> 31);
}

// The hash of a longer text, word by word.
template <bool Upper>
std::uint64_t longHash(const char* p, size_t n) {
    std::uint64_t h = n * 0xc2b2ae3d27d4eb4fULL;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) h = mixWord(h, word<Upper>(load64(p + i)));
    if (i < n) h = mixWord(h, word<Upper>(loadTail(p + i, n - i)));
    return mixWord(h, 0x165667b19e3779f9ULL);
}

// Whether a and b (both n bytes) are equal, in upper case for `Upper`.
template <bool Upper>
bool sameText(const char* a, const char* b, size_t n) {
    if (n <= kShortText) return sameWords(wordsOf<Upper>(a, n), wordsOf<Upper>(b, n));
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        if (word<Upper>(load64(a + i)) != word<Upper>(load64(b + i))) return false;
    }
    return i == n || word<Upper>(loadTail(a + i, n - i)) == word<Upper>(loadTail(b + i, n - i));
}

// Texts numbered in order of first appearance, in an open-addressing table
// that keeps short texts in its slots; `Upper` compares them in upper case.
template <bool Upper>
class Numbering {
public:
    // The number of the text; a new text gets the next number and is
    // appended to `names` as written.
    int number(std::string_view text, std::vector<std::string>& names) {
        const bool isShort = text.size() <= kShortText;
        const Words key = isShort ? wordsOf<Upper>(text.data(), text.size()) : Words{};
        const std::uint64_t hash = isShort ? hashOf(key, text.size()) : longHash<Upper>(text.data(), text.size());
        if (!slots_.empty()) {
            const size_t mask = slots_.size() - 1;
            for (size_t at = hash & mask; slots_[at].number >= 0; at = (at + 1) & mask) {
                const Slot& s = slots_[at];
                if (s.hash != hash || s.size != text.size()) continue;
                if (isShort ? sameWords(s.key, key)
                            : sameText<Upper>(names[static_cast<size_t>(s.number)].data(), text.data(), text.size())) {
                    return s.number;
                }
            }
        }
        const int number = static_cast<int>(names.size());
        names.emplace_back(text);
        insert({hash, key, text.size(), number});
        return number;
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        Words key{};
        size_t size = 0;
        int number = -1;
    };

    void insert(const Slot& slot) {
        if ((count_ + 1) * 2 > slots_.size()) {
            std::vector<Slot> old(slots_.size() < 32 ? 64 : slots_.size() * 2);
            old.swap(slots_);
            for (const Slot& s : old) {
                if (s.number >= 0) place(s);
            }
        }
        place(slot);
        ++count_;
    }

    void place(const Slot& slot) {
        const size_t mask = slots_.size() - 1;
        size_t at = slot.hash & mask;
        while (slots_[at].number >= 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

// Numbers the player and map names in order of first appearance: players
// compared in upper case (stored as first spelled), maps exactly.
class NameNumbering {
public:
    explicit NameNumbering(glblInfo& g) : g_(g) {}

    // Names equal in upper case have one number, so a line whose two names
    // share a number is a suicide; the victim's name is numbered first.
    void resolve(const RipNames& names, fragLine& fl) {
        fl.victim = player(names.victim);
        fl.killer = player(names.killer);
        fl.map = map(names.map);
    }

private:
    // A name as written, by a hash of its words: the players of one map
    // mostly come back within a few lines.
    struct Recent {
        Words key{};
        size_t size = SIZE_MAX;  // (no name)
        int number = -1;
    };
    static constexpr size_t kRecent = 256;

    int player(std::string_view name) {
        if (name.size() > kShortText) return players_.number(name, g_.plNames);
        const Words key = wordsOf<false>(name.data(), name.size());
        Recent& r = recent_[static_cast<size_t>(bytes::recentHash(key, name.size()) >> 56)];
        if (r.size == name.size() && sameWords(r.key, key)) return r.number;
        r = {key, name.size(), players_.number(name, g_.plNames)};
        return r.number;
    }

    // Consecutive lines are mostly on one map.
    int map(std::string_view name) {
        if (lastMap_ >= 0) {
            const std::string& last = g_.mapNames[static_cast<size_t>(lastMap_)];
            if (last.size() == name.size() && sameText<false>(last.data(), name.data(), name.size())) return lastMap_;
        }
        lastMap_ = maps_.number(name, g_.mapNames);
        return lastMap_;
    }

    glblInfo& g_;
    Numbering<true> players_;
    Numbering<false> maps_;
    std::array<Recent, kRecent> recent_{};
    int lastMap_ = -1;
};

// ---- the passes ----

void printPiece(const char* label, std::string_view text) {
    std::fputs(label, stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

struct CountResult {
    int totalLines = 0;
    int fragLines = 0;
    std::uint64_t bytes = 0;
};

CountResult countPass(LogSource& file) {
    CountResult result;
    LogScanner scanner(file, UINT64_MAX);
    std::uint64_t lines = 0;
    std::uint64_t frags = 0;
    const bool ok = scanner.run<false>([&](const Piece& p) {
        ++lines;
        if (!p.tagged) return;
        if (p.slashes == kFragSlashes) {
            ++frags;
        } else {
            printPiece("Slash-Err: ", p.text);
        }
    });
    if (!ok) readError();
    lines += scanner.plainLines() + scanner.fragLines();
    frags += scanner.fragLines();
    result.totalLines = lines < INT32_MAX ? static_cast<int>(lines) : INT32_MAX;
    result.fragLines = frags < INT32_MAX ? static_cast<int>(frags) : INT32_MAX;
    result.bytes = scanner.consumed();
    return result;
}

// Asks for the frag line records to be backed by large pages: fewer page
// faults while they are filled, fewer misses while they are read.
void preferLargePages(std::vector<fragLine>& lines) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t large = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(lines.data());
    const std::uintptr_t end = begin + lines.capacity() * sizeof(fragLine);
    const std::uintptr_t from = (begin + large - 1) & ~(large - 1);
    const std::uintptr_t to = end & ~(large - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)lines;
#endif
}

// Splits the valid frag lines of the first `bytes` bytes, numbering the names
// on the way. At most `expected` lines are kept.
void splitPass(const std::vector<std::string>& files, std::uint64_t bytes, int expected, glblInfo& g) {
    // Back to the start; a stream that cannot go back (a pipe) cannot be
    // read a second time.
    for (const std::string& name : files) {
        struct stat st{};
        if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) readError();
    }
    LogSource file(files);
    LogScanner scanner(file, bytes);
    FieldLookup lookup;
    NameNumbering numbering(g);
    RipNames names;
    int n = -1;
    const bool ok = scanner.run<true>([&](const Piece& p) {
        if (!p.tagged) return;
        if (p.slashes != kFragSlashes) {
            printPiece("SlashErr: ", p.text);
            return;
        }
        if (n + 1 >= expected) return;
        ++n;
        fragLine& fl = g.fragLines.emplace_back();
        if (p.hasPositions) {
            ripLogline(p.text, p.slash, fl, names, n, lookup);
        } else {
            ripLogline(p.text, fl, names, n, lookup);
        }
        numbering.resolve(names, fl);
    });
    if (!ok) readError();
}

void printSummary(glblInfo& g) {
    std::printf("Step 3: Find unique player & map names.\n");
    g.plCount = static_cast<int>(g.plNames.size());
    g.mapCount = static_cast<int>(g.mapNames.size());
    std::printf("        Number of unique Player Names %d\n", g.plCount);
    std::printf("        Number of unique Map Names %d\n", g.mapCount);
    std::printf("        Copying Player and Map names Into Global Struct\n");
    const int last = g.fragLineCount - 1;
    chardate(g, 0, 1, g.firstFrag);
    std::printf("        First Frag at  %s\n", g.firstFrag.c_str());
    chardate(g, last, 1, g.lastFrag);
    std::printf("        Last  Frag at  %s\n", g.lastFrag.c_str());
    timediff(g, 0, last, g.upTime);
    std::printf("        Uptime  %s\n", g.upTime.c_str());
    std::printf("        Freeing tmp Player Array Mem\n");
}

[[noreturn]] void noFragLines(const std::vector<std::string>& files) {
    std::printf("No valid frag lines in your log file...\n");
    for (const std::string& name : files) std::printf("  <%s>\n", name.c_str());
    throw Fatal{1};
}

}  // namespace

void readLOGparse(pathSet& paths, glblInfo& g) {
    const std::vector<std::string> files =
        paths.logFiles.empty() ? std::vector<std::string>{paths.logFile} : paths.logFiles;
    CountResult counted;
    {
        LogSource source(files);
        counted = countPass(source);
    }
    g.totalLines = counted.totalLines;
    g.fragLineCount = counted.fragLines;
    std::printf("Parse1: Frag Lines %d  Total lines: %d\n", g.fragLineCount, g.totalLines);
    if (g.fragLineCount == 0) noFragLines(files);

    g.fragLines.clear();
    g.fragLines.shrink_to_fit();
    g.fragLines.reserve(static_cast<size_t>(g.fragLineCount));
    preferLargePages(g.fragLines);
    g.plNames.clear();
    g.mapNames.clear();
    std::printf("Parse2: Ripping Frag Lines appart\n");
    splitPass(files, counted.bytes, g.fragLineCount, g);

    // The file may have changed between the passes; keep what was split.
    g.fragLineCount = static_cast<int>(g.fragLines.size());
    if (g.fragLineCount == 0) noFragLines(files);
    printSummary(g);
}

}  // namespace zedo
