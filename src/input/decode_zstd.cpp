// zstd: one frame or several one after the other (skippable frames included).
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cctype>

#include "input/decoders.h"

namespace zedo {

namespace {

constexpr size_t kRoomPerCall = 32 * 1024;

class ZstdDecoder : public Decoder {
public:
    explicit ZstdDecoder(ByteInput& raw) : in_(raw), ds_(ZSTD_createDStream()) {
        if (!ds_ || ZSTD_isError(ZSTD_initDStream(ds_))) {
            ZSTD_freeDStream(ds_);
            throw InputError{"cannot read", kInputOutOfMemory};
        }
    }
    ~ZstdDecoder() override { ZSTD_freeDStream(ds_); }
    ZstdDecoder(const ZstdDecoder&) = delete;
    ZstdDecoder& operator=(const ZstdDecoder&) = delete;

    void decode(char* buffer, size_t size) override {
        size_t done = 0;
        while (done < size && !done_) {
            const bool more = in_.fill();
            ZSTD_inBuffer in{in_.data(), in_.size(), 0};
            // Small room per call: a call that fails hands out nothing of
            // what it decoded, so the bytes before the damage come out from
            // the calls before it, all but at most this room.
            ZSTD_outBuffer out{buffer + done, std::min(size - done, kRoomPerCall), 0};
            const size_t rc = ZSTD_decompressStream(ds_, &out, &in);
            if (ZSTD_isError(rc)) failed(rc);
            in_.consume(in.pos);
            done += out.pos;
            produced_ = done;
            // rc is 0 once a frame is decoded and flushed; a call that neither
            // takes nor gives a byte says nothing about that
            if (in.pos > 0 || out.pos > 0) inFrame_ = rc != 0;
            if (!more && out.pos == 0) {
                // the input has ended and nothing more comes out
                if (inFrame_) damaged("zstd", "unexpected end of file");
                done_ = true;
            }
        }
    }

private:
    // A window larger than the library's limit (128 MiB: `zstd --long=28`
    // and up on a large file) is no damage, but it is not read either.
    [[noreturn]] static void failed(size_t rc) {
        if (ZSTD_getErrorCode(rc) == ZSTD_error_frameParameter_windowTooLarge)
            throw InputError{"cannot read zstd data", "its window needs more than 128 MiB of memory"};
        damaged("zstd", reason(rc));
    }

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
