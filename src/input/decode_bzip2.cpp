// bzip2: one stream or several one after the other.
#include <bzlib.h>

#include <climits>

#include "input/decoders.h"

namespace zedo {

namespace {

// Decompresses bzip2 streams that follow each other as one run of bytes. decode() points the
// library at the caller's buffer and repeats step(), which feeds it the input held in `in_`, until
// the buffer is full or the input ends. `open_` tells whether the library holds state to be freed,
// and whether an end of input cuts a stream short.
class Bzip2Decoder : public Decoder {
public:
    explicit Bzip2Decoder(ByteInput& raw) : in_(raw) { start(); }
    ~Bzip2Decoder() override {
        if (open_) BZ2_bzDecompressEnd(&bz_);
    }
    Bzip2Decoder(const Bzip2Decoder&) = delete;
    Bzip2Decoder& operator=(const Bzip2Decoder&) = delete;

    void decode(char* buffer, size_t size) override {
        if (size > UINT_MAX) size = UINT_MAX;
        bz_.next_out = buffer;
        bz_.avail_out = static_cast<unsigned>(size);
        // Taken after the limit above, since `produced_` is worked out as this size less the room
        // left.
        outSize_ = size;
        while (bz_.avail_out > 0 && !done_) step();
    }

private:
    // A new stream, writing where the last one stopped.
    void start() {
        // Clearing `bz_` would lose the place in the caller's buffer when a stream begins halfway
        // through it.
        char* const out = bz_.next_out;
        const unsigned room = bz_.avail_out;
        bz_ = bz_stream{};
        bz_.next_out = out;
        bz_.avail_out = room;
        if (BZ2_bzDecompressInit(&bz_, 0, 0) != BZ_OK) throw InputError{"cannot read", kInputOutOfMemory};
        open_ = true;
    }

    void step() {
        if (!in_.fill()) {
            if (open_) damaged("bzip2", "unexpected end of file");
            done_ = true;
            return;
        }
        // Opened only once more bytes are there; opened earlier, a proper end of file would look
        // like a cut stream.
        if (!open_) start();  // the next stream
        bz_.next_in = const_cast<char*>(reinterpret_cast<const char*>(in_.data()));
        bz_.avail_in = static_cast<unsigned>(in_.size());
        const unsigned before = bz_.avail_out;
        const int rc = BZ2_bzDecompress(&bz_);
        const size_t used = in_.size() - bz_.avail_in;
        in_.consume(used);
        // Set before any error is thrown, so that Decoder::read can still hand out these bytes.
        produced_ = outSize_ - bz_.avail_out;
        switch (rc) {
            case BZ_OK:
                // Without this, a call that takes and gives nothing would be repeated forever.
                if (used == 0 && bz_.avail_out == before) damaged("bzip2", "no progress");
                return;
            case BZ_STREAM_END:
                BZ2_bzDecompressEnd(&bz_);
                open_ = false;
                ++streams_;
                return;
            case BZ_MEM_ERROR: throw InputError{"cannot read", kInputOutOfMemory};
            case BZ_DATA_ERROR_MAGIC:
                damaged("bzip2", streams_ > 0 ? "trailing garbage after the last stream" : "not bzip2 data");
            default: damaged("bzip2", "data integrity error");
        }
    }

    DecoderInput in_;
    size_t outSize_ = 0;  // of the buffer being filled
    bz_stream bz_{};
    bool open_ = false;  // a stream has begun and not ended yet
    bool done_ = false;
    int streams_ = 0;  // streams ended
};

}  // namespace

std::unique_ptr<ByteInput> makeBzip2Decoder(ByteInput& raw) { return std::make_unique<Bzip2Decoder>(raw); }

}  // namespace zedo
