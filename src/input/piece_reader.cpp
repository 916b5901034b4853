/*
 * Cuts a stdio file into pieces that end after a newline or at kPieceMax bytes. next() hands out
 * views into one buffer and has refill() top it up when less than a full piece is unread.
 * Refilling moves the unread bytes to the front, so a piece holds only until the following next().
 */
#include <cstring>

#include "input/piece_reader.h"

namespace zedo {

PieceReader::PieceReader(std::FILE* file, std::uint64_t limit, size_t blockSize)
    : file_(file), limit_(limit), buffer_(blockSize < 4096 ? 4096 : blockSize) {}

bool PieceReader::refill() {
    if (eof_ || error_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    size_t room = buffer_.size() - end_;
    // Subtracting from the limit cannot overflow, while adding room to readSoFar_ could with a
    // limit near UINT64_MAX.
    if (limit_ - readSoFar_ < room) room = static_cast<size_t>(limit_ - readSoFar_);
    if (room == 0) {
        if (readSoFar_ >= limit_) eof_ = true;
        return false;
    }
    const size_t got = std::fread(buffer_.data() + end_, 1, room, file_);
    end_ += got;
    readSoFar_ += got;
    if (got < room) {
        if (std::ferror(file_))
            error_ = true;
        else
            eof_ = true;
    }
    if (readSoFar_ >= limit_) eof_ = true;
    return got > 0;
}

bool PieceReader::next(std::string_view& piece) {
    if (end_ - begin_ < kPieceMax && !eof_ && !error_) {
        while (end_ - begin_ < kPieceMax && refill()) {
        }
    }
    if (error_) return false;
    const size_t avail = end_ - begin_;
    if (avail == 0) return false;
    const size_t span = avail < kPieceMax ? avail : kPieceMax;
    const char* start = buffer_.data() + begin_;
    const void* nl = std::memchr(start, '\n', span);
    // The newline counts as part of the piece: "ab\ncd" gives a length of 3, and "cd" is left for
    // the next call.
    const size_t len = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) + 1 : span;
    piece = std::string_view(start, len);
    begin_ += len;
    consumed_ += len;
    return true;
}

}  // namespace zedo
