// gzip: one member or several one after the other, zero bytes after the last.
#include <zlib.h>

#include <climits>

#include "input/decoders.h"

namespace zedo {

namespace {

class GzipDecoder : public Decoder {
public:
    explicit GzipDecoder(ByteInput& raw) : in_(raw) {
        // 16 + the largest window: gzip members only, with their header and trailer
        if (inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK) throw InputError{"cannot read", kInputOutOfMemory};
    }
    ~GzipDecoder() override { inflateEnd(&z_); }
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    void decode(char* buffer, size_t size) override {
        if (size > UINT_MAX) size = UINT_MAX;
        z_.next_out = reinterpret_cast<Bytef*>(buffer);
        z_.avail_out = static_cast<uInt>(size);
        outSize_ = size;
        while (z_.avail_out > 0 && state_ != State::kDone) step();
    }

private:
    enum class State { kMember, kAfterMember, kZeros, kDone };

    void step() {
        if (!in_.fill()) {
            if (state_ == State::kMember) damaged("gzip", "unexpected end of file");
            state_ = State::kDone;
            return;
        }
        if (state_ != State::kMember) {
            afterMember();
            return;
        }
        z_.next_in = const_cast<Bytef*>(in_.data());
        z_.avail_in = static_cast<uInt>(in_.size());
        const int rc = inflate(&z_, Z_NO_FLUSH);
        in_.consume(in_.size() - z_.avail_in);
        produced_ = outSize_ - z_.avail_out;
        switch (rc) {
            case Z_OK:
            case Z_BUF_ERROR:  // no progress this time: more input comes next
                return;
            case Z_STREAM_END: state_ = State::kAfterMember; return;
            case Z_MEM_ERROR: throw InputError{"cannot read", kInputOutOfMemory};
            case Z_NEED_DICT: damaged("gzip", "needs a preset dictionary");
            default: damaged("gzip", z_.msg ? z_.msg : "invalid data");
        }
    }

    // Between members: zero bytes to the end, or the next member.
    void afterMember() {
        const unsigned char* p = in_.data();
        size_t n = 0;
        while (n < in_.size() && p[n] == 0) ++n;
        in_.consume(n);
        if (n > 0) state_ = State::kZeros;
        if (in_.size() == 0) return;
        if (state_ == State::kZeros || p[n] != 0x1f) damaged("gzip", "trailing garbage after the last member");
        inflateReset(&z_);
        state_ = State::kMember;
    }

    DecoderInput in_;
    size_t outSize_ = 0;  // of the buffer being filled
    z_stream z_{};
    State state_ = State::kMember;
};

}  // namespace

std::unique_ptr<ByteInput> makeGzipDecoder(ByteInput& raw) { return std::make_unique<GzipDecoder>(raw); }

}  // namespace zedo
