// The wide-compare scan of the log reader: one sweep over a block finds the
// line ends, the slashes, the NUL bytes and the places where the frag line tag
// ends, and from those bit masks the lines of the block. Three variants do the
// same work: plain C++, SSE2 and AVX2; one is chosen at start (the best the
// processor has, or the one ZEDO_ISA names) and can be chosen by tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/log_format.h"

namespace zedo::scan {

inline constexpr size_t kStride = 64;  // bytes per mask word

// For 64 bytes: bit i is set where byte i is a line end, a slash, a NUL, or a
// slash right after an 'F' (where the tag can end).
struct StrideMasks {
    std::uint64_t newline;
    std::uint64_t slash;
    std::uint64_t nul;
    std::uint64_t fSlash;
};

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

// What a block held: the lines passed on in `spans` (all but the quick lines
// without the tag, which are only counted in `plain`), and where the
// unfinished line starts.
struct BlockLines {
    size_t spans = 0;
    size_t plain = 0;
    size_t open = 0;
};

enum class Isa { kPlain, kSse2, kAvx2 };

// Finds the lines that end in data[0, size): fills `masks` (one per 64
// bytes, at least ceil(size / 64) entries) and `spans` (at least one more
// than the line ends in the block). The bytes data[size, size rounded up to
// 64) must be readable; they are ignored. `size` is at most 4 GiB.
BlockLines findLines(const char* data, size_t size, StrideMasks* masks, LineSpan* spans);

// The variant in use. The first call settles it from ZEDO_ISA ("plain",
// "sse2", "avx2"; another value or a variant the processor lacks: a warning
// on standard error and the best one it has).
Isa activeIsa();
// Uses `isa` from now on, or the best variant the processor has when it
// lacks `isa`; returns the variant now in use. Not to be called while a scan
// runs on another thread.
Isa selectIsa(Isa isa);
// Whether this processor (and build) can run `isa`.
bool isaSupported(Isa isa);
// "plain", "sse2" or "avx2".
const char* isaName(Isa isa);

}  // namespace zedo::scan
