// The bytes of one log file as it is read: plain, or decompressed on the way
// (gzip, zstd, bzip2, xz), told apart by the magic bytes at its start.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zedo {

// Why a stream of bytes cannot go on: a read error or damaged data, as the
// two parts of a diagnostic line ("damaged gzip data", "unexpected end of
// file"; "cannot read", strerror).
struct InputError {
    std::string what;
    std::string reason;
};

// The reason of an InputError when memory ran out (a decoder's own
// allocation, or a block of the read ahead).
inline constexpr const char* kInputOutOfMemory = "out of memory";

// A stream of bytes read front to back.
class ByteInput {
public:
    virtual ~ByteInput() = default;
    // Reads at most `size` bytes into `buffer`; returns how many, 0 only at
    // the end. Throws InputError.
    virtual size_t read(char* buffer, size_t size) = 0;
};

// A decoder: the bytes decompressed before damaged data are handed out first,
// and the error comes with the next read.
class Decoder : public ByteInput {
public:
    size_t read(char* buffer, size_t size) final;

protected:
    // Decompresses into `buffer` until it is full or the data ends, keeping
    // `produced_` at the bytes written so far. Throws InputError.
    virtual void decode(char* buffer, size_t size) = 0;
    size_t produced_ = 0;

private:
    std::unique_ptr<InputError> pending_;
};

enum class Compression { kNone, kGzip, kZstd, kBzip2, kXz };

// The longest magic number looked at.
constexpr size_t kMagicBytes = 6;

// The compression whose magic bytes start `head` (the first bytes of a file,
// at most kMagicBytes of them); kNone for anything else.
Compression detectCompression(std::string_view head);

// The size of the blocks a decoder reads its compressed input in; a decoder
// holds one such block and its library's state, whatever the file's size.
constexpr size_t kDecoderInputBlock = size_t{1} << 20;

// The decompressed bytes of `raw`, which must outlive the decoder. For kNone,
// null (read `raw` itself). A gzip file may hold several members and zero
// bytes after the last; a zstd file several frames; a bzip2 or xz file
// several streams one after the other. Damaged or truncated data throws
// InputError{"damaged FORMAT data", reason}.
std::unique_ptr<ByteInput> makeDecoder(Compression c, ByteInput& raw);

std::unique_ptr<ByteInput> makeGzipDecoder(ByteInput& raw);
std::unique_ptr<ByteInput> makeZstdDecoder(ByteInput& raw);
std::unique_ptr<ByteInput> makeBzip2Decoder(ByteInput& raw);
std::unique_ptr<ByteInput> makeXzDecoder(ByteInput& raw);

// Reads `inner` ahead on a thread of its own, a block at a time (at most a
// few blocks held), so that decompressing overlaps with the work of the
// reader. The bytes and errors come out as `inner` gives them.
std::unique_ptr<ByteInput> readAhead(std::unique_ptr<ByteInput> inner);

// The size of the blocks read ahead, and how many at most are held.
constexpr size_t kReadAheadBlock = size_t{1} << 20;
constexpr size_t kReadAheadBlocks = 4;

// The compressed input of a decoder, read from `raw` a block at a time.
class DecoderInput {
public:
    explicit DecoderInput(ByteInput& raw) : raw_(raw), block_(kDecoderInputBlock) {}
    // Makes bytes available when none are left and the input has not ended;
    // false when none are left at the end.
    bool fill();
    // The bytes not consumed yet.
    const unsigned char* data() const { return block_.data() + pos_; }
    size_t size() const { return end_ - pos_; }
    void consume(size_t n) { pos_ += n; }
    // Whether the raw input has ended (bytes may still be held).
    bool ended() const { return ended_; }
    // The room the buffer holds (its memory).
    size_t capacity() const { return block_.size(); }

private:
    ByteInput& raw_;
    std::vector<unsigned char> block_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool ended_ = false;
};

// An InputError for damaged data of the format named.
[[noreturn]] void damaged(const char* format, std::string reason);

}  // namespace zedo
