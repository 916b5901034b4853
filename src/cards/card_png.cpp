// The cards' PNG files.
#include "cards/card_png.h"

#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <bit>
#include <string_view>
#include <vector>

#include "base/files.h"

namespace zedo {

namespace {

// The view leaves out the literal's terminating zero, so its length is the 8 bytes of the PNG
// signature.
constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
constexpr const char* kKey = "zedostats-card";
// Four bits to a digit, so 16 digits hold the 64-bit hash.
constexpr size_t kHashDigits = 16;
// The chunks before the first IDAT that are searched for the hash.
constexpr size_t kHeadBytes = 4096;

// Always 16 lower-case digits with leading zeros, so 0x1f ends in "001f". cardHashOfFile accepts
// only this length and these digits.
std::string hashText(uint64_t hash) {
    std::string text(kHashDigits, '0');
    for (size_t i = 0; i < kHashDigits; ++i) text[kHashDigits - 1 - i] = "0123456789abcdef"[(hash >> (4 * i)) & 0xf];
    return text;
}

// The pointer is the `out` string that encodeCardPng registers with png_set_write_fn.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The string has nothing to flush, but a null pointer here would make libpng use its own flush,
// which takes the output for a FILE.
void flushNothing(png_structp) {}

// The caller must make sure that four bytes follow `at`. The cast to unsigned char keeps bytes of
// 0x80 and above from being sign-extended.
uint32_t bigEndian(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

}  // namespace

std::string encodeCardPng(const unsigned char* pixels, int width, int height, int stride, uint64_t hash) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    std::string key = kKey;
    std::string text = hashText(hash);
    // libpng reports its errors by a long jump back here: every object with
    // a destructor is made before it.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, appendPng, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Flat colours and a few lines of text: the Sub filter turns a flat
    // area into zeros, which run-length compression takes at a fraction of
    // the time of the default (every filter tried, deflate at level 6).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_strategy(png, Z_RLE);
    png_text chunk{};
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = key.data();
    chunk.text = text.data();
    chunk.text_length = text.size();
    // Set before png_write_info so that the chunk is written ahead of the pixel data, where
    // cardHashOfFile looks for it.
    png_set_text(png, info, &chunk, 1);
    png_write_info(png, info);
    // cairo's RGB24 pixel is a 32-bit word 0x00RRGGBB
    if constexpr (std::endian::native == std::endian::little) {
        // In memory the word 0x00ff8000 is the bytes 00 80 ff 00, that is blue, green, red and an
        // unused byte. These two calls make libpng swap the colours and drop the fourth byte.
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels + static_cast<ptrdiff_t>(y) * stride);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::optional<uint64_t> cardHashOfFile(const std::string& file) {
    const OpenedFile opened = openForReading(file);
    if (!opened.accepted()) return std::nullopt;
    std::string head(kHeadBytes, '\0');
    size_t got = 0;
    // One read may return fewer bytes than asked for, hence the loop. The end of the file or an
    // error stops it, and what was read so far is searched.
    while (got < head.size()) {
        const ssize_t n = ::read(opened.fd, head.data() + got, head.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(opened.fd);
    const std::string_view bytes = std::string_view(head).substr(0, got);
    if (!bytes.starts_with(kSignature)) return std::nullopt;
    const std::string_view key = kKey;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum; the condition
    // makes sure that length and type can be read.
    for (size_t at = kSignature.size(); at + 8 <= bytes.size();) {
        const uint32_t length = bigEndian(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        // The loop condition keeps this subtraction from going below zero. A chunk whose data runs
        // past the bytes read ends the search, and the card counts as having no hash.
        if (type == "IDAT" || length > bytes.size() - at - 8) break;
        const std::string_view data = bytes.substr(at + 8, length);
        // The data must be exactly the 14 bytes of the key, a zero byte and 16 digits, 31 in all.
        if (type == "tEXt" && data.size() == key.size() + 1 + kHashDigits && data.starts_with(key) &&
            data[key.size()] == '\0') {
            uint64_t hash = 0;
            for (const char c : data.substr(key.size() + 1)) {
                const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
                if (digit < 0) return std::nullopt;
                hash = hash << 4 | static_cast<uint64_t>(digit);
            }
            return hash;
        }
        // 12 is the length, type and checksum around the data: the header chunk at 8 with 13 bytes
        // of data leads to 8 + 12 + 13 = 33. The checksum is passed over unread.
        at += 12 + static_cast<size_t>(length);
    }
    return std::nullopt;
}

}  // namespace zedo
