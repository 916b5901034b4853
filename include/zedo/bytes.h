// Unaligned word loads for the byte scanners of the log reader.
#pragma once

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

}  // namespace zedo::bytes
