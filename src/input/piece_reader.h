// Reading a file in pieces of at most 254 bytes, as a line reader with a
// 255-byte buffer does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/log_format.h"

namespace zedo {

// Reads a file in pieces the way a line reader with a 255-byte buffer does:
// each piece holds at most 254 bytes and ends after the first end of line
// that fits. Blocks are read in large chunks, and never beyond `limit` bytes.
class PieceReader {
public:
    explicit PieceReader(std::FILE* file, std::uint64_t limit = UINT64_MAX, size_t blockSize = size_t{1} << 20);
    // The next piece (NUL bytes included); false at the end or on a read error.
    bool next(std::string_view& piece);
    // A read error ended the pieces.
    bool error() const { return error_; }
    // Bytes handed out as pieces so far.
    std::uint64_t consumed() const { return consumed_; }

private:
    bool refill();
    std::FILE* file_;
    std::uint64_t limit_;
    std::uint64_t readSoFar_ = 0;
    std::uint64_t consumed_ = 0;
    std::vector<char> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    bool error_ = false;
};

// A piece as the C string it would be: up to its first NUL byte.
inline std::string_view asCString(std::string_view piece) {
    const size_t nul = piece.find('\0');
    return nul == std::string_view::npos ? piece : piece.substr(0, nul);
}

}  // namespace zedo
