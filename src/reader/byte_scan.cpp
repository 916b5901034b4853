// The byte masks of a block in three variants (plain, SSE2, AVX2), the lines
// found from them, and the choice of the variant.
#include "reader/byte_scan.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "base/diag.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// The same condition has to guard the vector variants, their cases in finderOf and those in
// isaSupported, so that a variant that is not built also counts as unsupported and is not chosen.
#define ZEDO_X86_MASKS 1
#endif

namespace zedo::scan {

namespace {

// Bit i of a mask stands for byte i of its stride. Whole strides are read, so the bytes up to the
// end of the last stride must be readable even where the data ends earlier; clipMasks drops their
// bits afterwards.
void masksPlain(const char* data, size_t strides, StrideMasks* out) {
    // Lives across strides, so that an 'F' in the last byte of one stride still marks a '/' in the
    // first byte of the next. A '/' at the very start of the block has no byte before it and gets
    // no fSlash bit.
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
        // Four 16-byte compares fill one 64-bit mask; part 2, for example, supplies bits 32 to 47.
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
        // Shifting the 'F' mask up by one puts each 'F' on the byte after it: an 'F' at bit 4 and
        // a '/' at bit 5 leave bit 5 set. The shift loses bit 63, which carryF brings back as bit
        // 0 of the next stride.
        out[k] = {mNl, mSl, mNul, mSl & ((mF << 1) | carryF)};
        carryF = mF >> 63;
    }
}

__attribute__((target("avx2"))) inline std::uint64_t bits64(__m256i lo, __m256i hi) {
    // movemask returns a signed int. Without the cast to unsigned, a match in byte 31 would be
    // sign-extended and set all of the upper 32 bits.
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
        // The smaller of two unsigned bytes is 0 exactly when one of them is 0. A signed minimum
        // would miss the pair 0x00 and 0xE9, since 0xE9 counts as negative there.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(a, b), zero)) != 0) {
            mNul = bits64(_mm256_cmpeq_epi8(a, zero), _mm256_cmpeq_epi8(b, zero));
        }
        out[k] = {bits64(_mm256_cmpeq_epi8(a, nl), _mm256_cmpeq_epi8(b, nl)), mSl, mNul, mSl & ((mF << 1) | carryF)};
        carryF = mF >> 63;
    }
}
#endif

// Clears the bits of the bytes at and after `size` in the last stride.
inline void clipMasks(StrideMasks* masks, size_t strides, size_t size) {
    // Needs at least one stride, otherwise strides - 1 wraps. With 64-byte strides, a size of 70
    // in two strides gives used = 6 and keep = 0x3f.
    const size_t used = size - (strides - 1) * kStride;
    // A full stride has nothing to clear, and shifting a 64-bit value by 64 would be undefined.
    if (used == kStride) return;
    const std::uint64_t keep = (std::uint64_t{1} << used) - 1;
    StrideMasks& m = masks[strides - 1];
    m.newline &= keep;
    m.slash &= keep;
    m.nul &= keep;
    m.fSlash &= keep;
}

// Bits 0..bit; (2 << 63) - 1 wraps to all bits.
[[gnu::always_inline]] inline std::uint64_t upTo(unsigned bit) { return (std::uint64_t{2} << bit) - 1; }

// The slashes of the stride's candidates (bits of `cands`, stride at `base`)
// that end the tag: "ScriptLog: F" right in front of them. The tag's bytes
// hold no line end, so a tag found this way lies inside one line.
[[gnu::always_inline]] inline std::uint64_t tagSlashes(const char* data, std::uint64_t cands, size_t base) {
    static_assert(kFragTag.ends_with("F/"), "the masks find a slash after an 'F'");
    constexpr std::string_view head = kFragTag.substr(0, kFragTag.size() - 2);  // before the 'F'
    // Distance from the slash back to the first byte of the tag: the head plus the 'F'. The memcmp
    // leaves out the 'F', because the fSlash bit has already proved it.
    constexpr size_t before = head.size() + 1;
    std::uint64_t found = 0;
    for (; cands; cands &= cands - 1) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctzll(cands));
        const size_t at = base + bit;
        // A slash nearer to the block's start than this has no room for the tag, and the compare
        // would read in front of data.
        if (at >= before && std::memcmp(data + at - before, head.data(), head.size()) == 0) {
            found |= std::uint64_t{1} << bit;
        }
    }
    return found;
}

// The lines that end in the first `strides` strides (whose masks are made):
// `spans` gets every line but the quick ones without the tag, in order.
template <class PopCount>
[[gnu::always_inline]] inline BlockLines linesIn(const char* data, const StrideMasks* masks, size_t strides,
                                                 LineSpan* spans, PopCount popcount) {
    BlockLines out;
    size_t start = 0;  // of the current line
    // counts of slashes, tags and NUL bytes before the current stride and
    // before the current line
    std::uint32_t slashBase = 0, tagBase = 0, nulBase = 0;
    // A line's count is the running total at its end minus the total at its start, so a line may
    // span any number of strides. With slashes at 2, 10 and 15 and line ends at 5 and 20, the
    // totals are 1 and 3 and the lines have 1 and 2 slashes.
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
            // One past the newline, so the newline counts towards the length compared with
            // kPieceMax.
            const size_t end = base + bit + 1;
            const std::int32_t slashes = static_cast<std::int32_t>(slashUp - slashLine);
            const bool tagged = tagUp != tagLine;
            const bool quick = nulUp == nulLine && end - start <= kPieceMax;
            const bool plain = quick && !tagged;
            // Written for every line without a branch; a plain line does not advance out.spans, so
            // the next line overwrites its entry. The array therefore needs room for as many
            // entries as the block has newlines. Offsets are stored in 32 bits, which limits the
            // block size.
            spans[out.spans] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end), slashes,
                                static_cast<std::uint8_t>(tagged), static_cast<std::uint8_t>(quick)};
            out.spans += !plain;
            out.plain += plain;
            start = end;
            slashLine = slashUp;
            tagLine = tagUp;
            nulLine = nulUp;
        }
        // Added only after the stride's line ends are done, since slashUp, tagUp and nulUp above
        // count from the start of the stride.
        slashBase += popcount(m.slash);
        tagBase += popcount(tags);
        nulBase += popcount(m.nul);
    }
    // Start of the line that has no newline yet: 0 if the block holds no newline, the block's size
    // if it ends with one.
    out.open = start;
    return out;
}

// Bits set in a word, without a popcount instruction.
struct SwarPopCount {
    // Adds up neighbouring bits in pairs, then in fours, then in bytes; the multiplication sums
    // all bytes into the top one. For 0b1011 the pairs hold 1 and 2, which makes 3. The largest
    // sum, 64, fits in a byte.
    std::uint32_t operator()(std::uint64_t x) const {
        x -= (x >> 1) & 0x5555555555555555ULL;
        x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
        return static_cast<std::uint32_t>((x * 0x0101010101010101ULL) >> 56);
    }
};

using LineFinder = BlockLines (*)(const char*, size_t, StrideMasks*, LineSpan*);

// Rounds up, so a partly filled last stride counts: with 64-byte strides, 64 bytes give 1 and 65
// give 2.
size_t stridesOf(size_t size) { return (size + kStride - 1) / kStride; }

BlockLines linesPlain(const char* data, size_t size, StrideMasks* masks, LineSpan* spans) {
    const size_t strides = stridesOf(size);
    if (strides == 0) return {};
    masksPlain(data, strides, masks);
    // Has to come before linesIn, or a newline left in the buffer behind the data would end a
    // line.
    clipMasks(masks, strides, size);
    return linesIn(data, masks, strides, spans, SwarPopCount{});
}

#ifdef ZEDO_X86_MASKS
BlockLines linesSse2(const char* data, size_t size, StrideMasks* masks, LineSpan* spans) {
    const size_t strides = stridesOf(size);
    if (strides == 0) return {};
    masksSse2(data, strides, masks);
    clipMasks(masks, strides, size);
    return linesIn(data, masks, strides, spans, SwarPopCount{});
}

// The popcnt instruction is enabled for this operator alone, so it may run only where isaSupported
// has confirmed it; linesAvx2 is its one user.
struct HardwarePopCount {
    __attribute__((target("popcnt"))) std::uint32_t operator()(std::uint64_t x) const {
        return static_cast<std::uint32_t>(__builtin_popcountll(x));
    }
};

__attribute__((target("avx2,popcnt"))) BlockLines linesAvx2(const char* data, size_t size, StrideMasks* masks,
                                                            LineSpan* spans) {
    const size_t strides = stridesOf(size);
    if (strides == 0) return {};
    masksAvx2(data, strides, masks);
    clipMasks(masks, strides, size);
    return linesIn(data, masks, strides, spans, HardwarePopCount{});
}
#endif

Isa bestIsa() {
    if (isaSupported(Isa::kAvx2)) return Isa::kAvx2;
    if (isaSupported(Isa::kSse2)) return Isa::kSse2;
    return Isa::kPlain;
}

LineFinder finderOf(Isa isa) {
    switch (isa) {
#ifdef ZEDO_X86_MASKS
        case Isa::kAvx2: return linesAvx2;
        case Isa::kSse2: return linesSse2;
#endif
        default: return linesPlain;
    }
}

// Both members describe the same variant and are replaced together, so that activeIsa reports what
// findLines runs.
struct Choice {
    Isa isa;
    LineFinder finder;
};

// The variant ZEDO_ISA names, or the best one.
Choice fromEnvironment() {
    Isa isa = bestIsa();
    const char* value = std::getenv("ZEDO_ISA");
    // An empty value counts as unset and gives no message.
    if (value && *value) {
        const std::string_view v(value);
        bool known = false;
        for (const Isa candidate : {Isa::kPlain, Isa::kSse2, Isa::kAvx2}) {
            if (v != isaName(candidate)) continue;
            known = true;
            if (isaSupported(candidate)) {
                isa = candidate;
            } else {
                // isa still holds the best variant here, as only one name can match. The value
                // equals a known name and is printed as it is, while an unknown one goes through
                // terminalSafe.
                diagnose(std::string("ZEDO_ISA=") + value + ": this processor lacks it; using " + isaName(isa));
            }
        }
        if (!known) {
            diagnose("ZEDO_ISA=" + terminalSafe(v) + ": not plain, sse2 or avx2; using " + isaName(isa));
        }
    }
    return {isa, finderOf(isa)};
}

Choice& choice() {
    // The environment is read once, on first use; later changes to ZEDO_ISA have no effect.
    static Choice c = fromEnvironment();
    return c;
}

}  // namespace

bool isaSupported(Isa isa) {
    switch (isa) {
        case Isa::kPlain: return true;
#ifdef ZEDO_X86_MASKS
        case Isa::kSse2: return true;  // every x86-64 processor has it
        case Isa::kAvx2:
            __builtin_cpu_init();
            // Both are required because linesAvx2 is compiled for both.
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#endif
        default: return false;
    }
}

const char* isaName(Isa isa) {
    switch (isa) {
        case Isa::kSse2: return "sse2";
        case Isa::kAvx2: return "avx2";
        default: return "plain";
    }
}

Isa activeIsa() { return choice().isa; }

// Returns the variant really in use, which is the best one if the wanted one is unsupported. It
// overrides ZEDO_ISA, though a first call still reads the variable and may print its message. The
// assignment takes no lock, so it must not overlap with findLines on another thread.
Isa selectIsa(Isa isa) {
    const Isa use = isaSupported(isa) ? isa : bestIsa();
    choice() = {use, finderOf(use)};
    return use;
}

// The caller provides one mask per started stride and keeps data readable to the end of the last
// one. Span offsets count from data, and an empty block gives an empty result.
BlockLines findLines(const char* data, size_t size, StrideMasks* masks, LineSpan* spans) {
    return choice().finder(data, size, masks, spans);
}

}  // namespace zedo::scan
