// Reading the log in chunks cut where pieces end, and the pieces of a chunk.
#include "reader/log_chunks.h"

#include <cstring>

#include "base/bytes.h"

namespace zedo {

namespace {

constexpr size_t kAlign = scan::kStride;

// Bytes equal to `c` in the text, eight at a time.
int countByte(const char* data, size_t size, char c) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
    const std::uint64_t pattern = ones * static_cast<unsigned char>(c);
    int count = 0;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t x = bytes::load64(data + i) ^ pattern;  // zero bytes where equal
        const std::uint64_t t = ((x & low7) + low7) | x;            // high bit clear only for zero bytes
        count += static_cast<int>((((~t & ~low7) >> 7) * ones) >> 56);
    }
    for (; i < size; ++i) count += data[i] == c;
    return count;
}

}  // namespace

ChunkReader::ChunkReader(LogSource& source, size_t chunkBytes)
    : source_(source), chunkBytes_(chunkBytes < kMinChunk ? kMinChunk : chunkBytes) {}

size_t ChunkReader::cutOf(const char* data, size_t size) {
    const void* nl = ::memrchr(data, '\n', size);
    if (nl) return static_cast<size_t>(static_cast<const char*>(nl) - data) + 1;
    // The chunk starts a piece: the last multiple of 254 ends one.
    return size / kPieceMax * kPieceMax;
}

bool ChunkReader::next(Chunk& chunk) {
    if (failed_ || (eof_ && carry_.empty())) return false;
    // room for the alignment, the bytes kept and the padding
    const size_t capacity = chunkBytes_ + 3 * kAlign;
    if (chunk.capacity_ < capacity) {
        chunk.storage_ = std::make_unique_for_overwrite<char[]>(capacity);
        chunk.capacity_ = capacity;
    }
    // The bytes read after the kept ones land on a 64-byte boundary: the
    // kernel copies much faster there.
    char* base = chunk.storage_.get();
    base += (kAlign - reinterpret_cast<std::uintptr_t>(base) % kAlign) % kAlign;
    char* const data = base + (kAlign - carry_.size() % kAlign) % kAlign;
    std::memcpy(data, carry_.data(), carry_.size());
    size_t size = carry_.size();
    carry_.clear();
    while (size < chunkBytes_ && !eof_) {
        size_t got = 0;
        try {
            got = source_.read(data + size, chunkBytes_ - size);
        } catch (const LogReadError&) {
            failed_ = true;
            break;
        }
        if (got == 0) eof_ = true;
        size += got;
    }
    size_t cut = size;
    if (failed_) {
        // only the lines read whole before the damage
        const void* nl = ::memrchr(data, '\n', size);
        cut = nl ? static_cast<size_t>(static_cast<const char*>(nl) - data) + 1 : 0;
    } else if (!eof_) {
        cut = cutOf(data, size);
        carry_.assign(data + cut, size - cut);
    }
    std::memset(data + cut, 0, kAlign);
    chunk.data_ = data;
    chunk.size_ = cut;
    chunk.offset = offset_;
    chunk.fileStarts.clear();
    const std::vector<std::uint64_t>& starts = source_.fileStarts();
    while (startsSeen_ < starts.size() && starts[startsSeen_] < offset_ + cut) {
        chunk.fileStarts.emplace_back(static_cast<size_t>(starts[startsSeen_] - offset_),
                                      static_cast<int>(startsSeen_));
        ++startsSeen_;
    }
    offset_ += cut;
    return cut > 0;
}

Piece inspectPiece(std::string_view piece, size_t at) {
    Piece info;
    info.at = at;
    const void* nul = std::memchr(piece.data(), '\0', piece.size());
    info.text = nul ? piece.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - piece.data())) : piece;
    info.tagged = info.text.find(kFragTag) != std::string_view::npos;
    if (info.tagged) info.slashes = countByte(info.text.data(), info.text.size(), '/');
    return info;
}

PieceScanner::PieceScanner(size_t blockBytes)
    : block_(blockBytes < 512 ? 512 : blockBytes),
      masks_(std::make_unique_for_overwrite<scan::StrideMasks[]>(block_ / scan::kStride + 1)),
      spans_(std::make_unique_for_overwrite<scan::LineSpan[]>(block_ + 1)) {}

void PieceScanner::slashPositions(size_t start, size_t end, std::uint32_t* out) const {
    int count = 0;
    for (size_t k = start / scan::kStride; k * scan::kStride < end && count < kFragSlashes; ++k) {
        const size_t base = k * scan::kStride;
        std::uint64_t bits = masks_[k].slash;
        if (start > base) bits &= ~std::uint64_t{0} << (start - base);
        while (bits && count < kFragSlashes) {
            out[count++] = static_cast<std::uint32_t>(base + static_cast<size_t>(__builtin_ctzll(bits)) - start);
            bits &= bits - 1;
        }
    }
}

}  // namespace zedo
