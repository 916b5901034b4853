// xz: one stream or several one after the other, with their padding.
#include <lzma.h>

#include "input/decoders.h"

namespace zedo {

namespace {

// What a stream may ask for: the dictionary of `xz -9` and more, not the
// gigabytes a damaged header could claim.
constexpr std::uint64_t kMemoryLimit = std::uint64_t{256} << 20;

class XzDecoder : public Decoder {
public:
    explicit XzDecoder(ByteInput& raw) : in_(raw) {
        const lzma_ret rc = lzma_stream_decoder(&s_, kMemoryLimit, LZMA_CONCATENATED);
        if (rc != LZMA_OK) throw InputError{"cannot read", kInputOutOfMemory};
    }
    ~XzDecoder() override { lzma_end(&s_); }
    XzDecoder(const XzDecoder&) = delete;
    XzDecoder& operator=(const XzDecoder&) = delete;

    void decode(char* buffer, size_t size) override {
        s_.next_out = reinterpret_cast<std::uint8_t*>(buffer);
        s_.avail_out = size;
        outSize_ = size;
        while (s_.avail_out > 0 && !done_) step();
    }

private:
    void step() {
        const bool more = in_.fill();
        s_.next_in = in_.data();
        s_.avail_in = in_.size();
        const lzma_ret rc = lzma_code(&s_, more ? LZMA_RUN : LZMA_FINISH);
        in_.consume(in_.size() - s_.avail_in);
        produced_ = outSize_ - s_.avail_out;
        switch (rc) {
            case LZMA_OK: return;
            case LZMA_STREAM_END: done_ = true; return;
            case LZMA_BUF_ERROR: damaged("xz", "unexpected end of file");
            case LZMA_MEM_ERROR: throw InputError{"cannot read", kInputOutOfMemory};
            case LZMA_MEMLIMIT_ERROR: throw InputError{"cannot read xz data", "needs more than 256 MiB of memory"};
            case LZMA_FORMAT_ERROR: damaged("xz", "trailing garbage after the last stream");
            case LZMA_OPTIONS_ERROR: damaged("xz", "unsupported options");
            default: damaged("xz", "compressed data is corrupt");
        }
    }

    DecoderInput in_;
    size_t outSize_ = 0;  // of the buffer being filled
    lzma_stream s_ = LZMA_STREAM_INIT;
    bool done_ = false;
};

}  // namespace

std::unique_ptr<ByteInput> makeXzDecoder(ByteInput& raw) { return std::make_unique<XzDecoder>(raw); }

}  // namespace zedo
