// Unaligned word loads and short-text keys for the byte scanners of the log
// reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zedo::bytes {

inline std::uint64_t load64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline std::uint32_t load32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The bytes p[0..n) (n < 8) as the low bytes of a word, without reading
// outside them.
inline std::uint64_t loadTail(const char* p, size_t n) {
    if (n >= 4) return load32(p) | static_cast<std::uint64_t>(load32(p + n - 4)) << ((n - 4) * 8);
    if (n == 0) return 0;
    return static_cast<unsigned char>(p[0]) |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << ((n / 2) * 8) |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << ((n - 1) * 8);
}

// ASCII letters a..z of the word's bytes in upper case, others unchanged.
inline std::uint64_t upperWord(std::uint64_t x) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t high = 0x8080808080808080ULL;
    const std::uint64_t heptets = x & ~high;
    const std::uint64_t atLeastA = heptets + (0x80 - 'a') * ones;
    const std::uint64_t aboveZ = heptets + (0x80 - 'z' - 1) * ones;
    const std::uint64_t lower = atLeastA & ~aboveZ & ~x & high;
    return x ^ (lower >> 2);
}

template <bool Upper>
std::uint64_t word(std::uint64_t x) {
    return Upper ? upperWord(x) : x;
}

// A text of at most 32 bytes as four words that together hold every byte
// (overlapping where the text is shorter): two texts of one length are equal
// exactly when their words are. A text of fewer than 8 bytes is one word.
inline constexpr size_t kShortText = 32;
using Words = std::array<std::uint64_t, 4>;

template <bool Upper = false>
Words wordsOf(const char* p, size_t n) {
    Words r{};
    if (n >= 8) {
        const size_t second = n - 8 < 8 ? n - 8 : 8;
        const size_t third = n >= 16 ? n - 16 : 0;
        r = {word<Upper>(load64(p)), word<Upper>(load64(p + second)), word<Upper>(load64(p + third)),
             word<Upper>(load64(p + n - 8))};
    } else {
        r[0] = word<Upper>(loadTail(p, n));
    }
    return r;
}

inline bool sameWords(const Words& a, const Words& b) {
    return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
}

// A quick hash of a short text's words and length; its top byte picks the
// slot of a small table of recently seen texts.
inline std::uint64_t recentHash(const Words& k, size_t n) {
    return (k[0] ^ (k[3] + n) * 0xc2b2ae3d27d4eb4fULL) * 0x9e3779b97f4a7c15ULL;
}

}  // namespace zedo::bytes
