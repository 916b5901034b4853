// Telling the compressed formats apart, and what their decoders share.
#include "input/decoders.h"

namespace zedo {

namespace {

// Picks a decoder by the first bytes of a file and holds what the decoders share. Decoder::read
// wraps each format's decode() so that bytes decoded before an error still reach the caller, and
// DecoderInput::fill supplies the compressed bytes.
bool startsWith(std::string_view head, std::string_view magic) { return head.substr(0, magic.size()) == magic; }

}  // namespace

Compression detectCompression(std::string_view head) {
    using namespace std::string_view_literals;
    if (startsWith(head, "\x1f\x8b"sv)) return Compression::kGzip;
    if (startsWith(head, "\x28\xb5\x2f\xfd"sv)) return Compression::kZstd;
    if (startsWith(head, "BZh"sv)) return Compression::kBzip2;
    // The sv suffix keeps the closing zero byte, which a plain C string would lose.
    if (startsWith(head, "\xfd\x37\x7a\x58\x5a\x00"sv)) return Compression::kXz;
    return Compression::kNone;
}

std::unique_ptr<ByteInput> makeDecoder(Compression c, ByteInput& raw) {
    switch (c) {
        case Compression::kGzip: return makeGzipDecoder(raw);
        case Compression::kZstd: return makeZstdDecoder(raw);
        case Compression::kBzip2: return makeBzip2Decoder(raw);
        case Compression::kXz: return makeXzDecoder(raw);
        case Compression::kNone: break;
    }
    return nullptr;
}

size_t Decoder::read(char* buffer, size_t size) {
    if (pending_) {
        const InputError error = *pending_;
        pending_.reset();
        throw error;
    }
    produced_ = 0;
    try {
        decode(buffer, size);
    } catch (InputError& e) {
        if (produced_ == 0) throw;
        // If 300 bytes came out before the damage, this read returns 300 and the next one throws.
        pending_ = std::make_unique<InputError>(std::move(e));
    }
    return produced_;
}

bool DecoderInput::fill() {
    if (pos_ < end_) return true;
    pos_ = end_ = 0;
    while (!ended_ && end_ == 0) {
        const size_t got = raw_.read(reinterpret_cast<char*>(block_.data()), block_.size());
        // Remembered, so that the raw input is not read again after its end.
        if (got == 0) ended_ = true;
        end_ = got;
    }
    return end_ > 0;
}

void damaged(const char* format, std::string reason) {
    std::string what = "damaged ";
    what += format;
    what += " data";
    throw InputError{std::move(what), std::move(reason)};
}

}  // namespace zedo
