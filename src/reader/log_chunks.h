// The log read in chunks, and a chunk cut into the pieces a line reader with
// a 255-byte buffer hands out.
//
// A piece holds at most 254 bytes and ends after the first line end that
// fits; so pieces depend only on where the line ends are. A chunk always
// starts and ends where a piece does: after a line end, or, in a line longer
// than the chunk, at a multiple of 254 bytes from the line's start. Chunks can
// then be scanned on their own, on any thread, and their pieces in chunk order
// are exactly the pieces of the whole log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/log_source.h"
#include "model/log_format.h"
#include "model/vocabulary.h"
#include "reader/byte_scan.h"

namespace zedo {

// One chunk of the log: its bytes and where they are in the stream.
struct Chunk {
    // The bytes; at least 64 readable bytes follow `size`.
    const char* data() const { return data_; }
    size_t size() const { return size_; }
    // Stream offset of data()[0].
    std::uint64_t offset = 0;
    // Files whose first byte lies in this chunk: (position in the chunk, file
    // index), in order. A file that is empty starts where the next one does.
    std::vector<std::pair<size_t, int>> fileStarts;

private:
    friend class ChunkReader;
    std::unique_ptr<char[]> storage_;
    size_t capacity_ = 0;
    char* data_ = nullptr;
    size_t size_ = 0;
};

// Reads the log source in chunks of about `chunkBytes` (at least 512) bytes,
// one after the other, with plain sequential reads (the source may be a pipe
// or a decompressor).
class ChunkReader {
public:
    static constexpr size_t kMinChunk = 512;
    ChunkReader(LogSource& source, size_t chunkBytes);

    // Fills `chunk` with the next chunk; false when the log is over. On a read
    // error or damaged data (LogReadError, its line already on standard
    // error) the chunk holds the lines read before it, and the next call
    // returns false; failed() tells.
    bool next(Chunk& chunk);
    bool failed() const { return failed_; }
    size_t chunkBytes() const { return chunkBytes_; }

private:
    // Where the chunk of `size` bytes must end: after its last line end, or
    // at the last multiple of 254 bytes.
    static size_t cutOf(const char* data, size_t size);

    LogSource& source_;
    size_t chunkBytes_;
    std::string carry_;         // bytes read after the last cut
    std::uint64_t offset_ = 0;  // stream offset of carry_'s first byte
    size_t startsSeen_ = 0;     // entries of source_.fileStarts() given out
    bool eof_ = false;
    bool failed_ = false;
};

// One piece as the scan sees it: its text up to its first NUL byte, whether
// the tag occurs in that text, and how many slashes it has. `slash` holds the
// positions of the first 14 slashes when `hasPositions` is set. `at` is the
// piece's position in the chunk.
struct Piece {
    std::string_view text;
    size_t at = 0;
    bool tagged = false;
    int slashes = 0;
    bool hasPositions = false;
    std::uint32_t slash[kFragSlashes];
};

// A piece inspected on its own (long lines, NUL bytes, the end of the log).
Piece inspectPiece(std::string_view piece, size_t at);

// Cuts chunks into pieces, in blocks of `blockBytes` (at least 512) scanned
// with the byte masks. One per thread.
class PieceScanner {
public:
    explicit PieceScanner(size_t blockBytes);

    // Hands every piece of data[0, size) to `visit`, in order, but the quick
    // lines without the tag (at most 254 bytes, no NUL byte), which are only
    // counted; returns their number. data[0] starts a piece and data[size]
    // ends one; 64 readable bytes follow data[size].
    template <class Visit>
    std::uint64_t run(const char* data, size_t size, Visit&& visit);

private:
    // The first 14 slashes of the line [start, end) of the block, counted
    // from the line's start.
    void slashPositions(size_t start, size_t end, std::uint32_t* out) const;

    size_t block_;
    // Filled by each block's scan before they are read: never cleared.
    std::unique_ptr<scan::StrideMasks[]> masks_;
    std::unique_ptr<scan::LineSpan[]> spans_;
};

template <class Visit>
std::uint64_t PieceScanner::run(const char* data, size_t size, Visit&& visit) {
    std::uint64_t plain = 0;
    auto cut = [&](size_t start, size_t end) {
        while (start < end) {
            const size_t len = end - start < kPieceMax ? end - start : kPieceMax;
            visit(inspectPiece(std::string_view(data + start, len), start));
            start += len;
        }
    };
    size_t pos = 0;
    while (pos < size) {
        const size_t end = size - pos < block_ ? size : pos + block_;
        const char* const base = data + pos;
        const scan::BlockLines found = scan::findLines(base, end - pos, masks_.get(), spans_.get());
        plain += found.plain;
        for (size_t i = 0; i < found.spans; ++i) {
            const scan::LineSpan& span = spans_[i];
            if (!span.quick) {
                cut(pos + span.start, pos + span.end);
                continue;
            }
            Piece p;
            p.text = std::string_view(base + span.start, span.end - span.start);
            p.at = pos + span.start;
            p.tagged = span.tagged != 0;
            p.slashes = p.tagged ? span.slashes : 0;
            if (p.tagged && p.slashes == kFragSlashes) {
                slashPositions(span.start, span.end, p.slash);
                p.hasPositions = true;
            }
            visit(p);
        }
        size_t open = pos + found.open;
        if (end == size) {
            cut(open, size);
            break;
        }
        // A line without an end that fills half the block: its full pieces
        // go now, they cannot hold a line end.
        while (end - open > block_ / 2) {
            cut(open, open + kPieceMax);
            open += kPieceMax;
        }
        pos = open;
    }
    return plain;
}

}  // namespace zedo
