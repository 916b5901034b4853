// zstd: one frame or several one after the other (skippable frames included).
#include <zstd.h>

#include <cctype>

#include "zedo/decoders.h"

namespace zedo {

namespace {

class ZstdDecoder : public Decoder {
public:
    explicit ZstdDecoder(ByteInput& raw) : in_(raw), ds_(ZSTD_createDStream()) {
        if (!ds_ || ZSTD_isError(ZSTD_initDStream(ds_))) {
            ZSTD_freeDStream(ds_);
            throw InputError{"cannot read", "out of memory"};
        }
    }
    ~ZstdDecoder() override { ZSTD_freeDStream(ds_); }
    ZstdDecoder(const ZstdDecoder&) = delete;
    ZstdDecoder& operator=(const ZstdDecoder&) = delete;

    void decode(char* buffer, size_t size) override {
        ZSTD_outBuffer out{buffer, size, 0};
        while (out.pos < out.size && !done_) {
            const bool more = in_.fill();
            ZSTD_inBuffer in{in_.data(), in_.size(), 0};
            const size_t before = out.pos;
            const size_t rc = ZSTD_decompressStream(ds_, &out, &in);
            in_.consume(in.pos);
            produced_ = out.pos;
            if (ZSTD_isError(rc)) damaged("zstd", reason(rc));
            // rc is 0 once a frame is decoded and flushed; a call that neither
            // takes nor gives a byte says nothing about that
            if (in.pos > 0 || out.pos > before) inFrame_ = rc != 0;
            if (!more && out.pos == before) {
                // the input has ended and nothing more comes out
                if (inFrame_) damaged("zstd", "unexpected end of file");
                done_ = true;
            }
        }
    }

private:
    static std::string reason(size_t rc) {
        std::string text = ZSTD_getErrorName(rc);
        if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        return text;
    }

    DecoderInput in_;
    ZSTD_DStream* ds_;
    bool inFrame_ = true;  // a frame has begun and not ended yet
    bool done_ = false;
};

}  // namespace

std::unique_ptr<ByteInput> makeZstdDecoder(ByteInput& raw) { return std::make_unique<ZstdDecoder>(raw); }

}  // namespace zedo
