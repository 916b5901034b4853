// The card's hash in its PNG file.
#include "cards/card_png.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "base/files.h"

namespace zedo {

namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kKey = "zedostats-card";
constexpr size_t kIhdrEnd = 8 + 4 + 4 + 13 + 4;  // signature, IHDR's length, type, data, CRC
constexpr size_t kHashDigits = 16;

void appendBigEndian(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

std::string hashText(uint64_t hash) {
    std::string text(kHashDigits, '0');
    for (size_t i = 0; i < kHashDigits; ++i) text[kHashDigits - 1 - i] = "0123456789abcdef"[(hash >> (4 * i)) & 0xf];
    return text;
}

bool startsWithIhdr(std::string_view png) {
    return png.size() >= kIhdrEnd && png.substr(0, 8) == kSignature && png.substr(12, 4) == "IHDR" &&
           png.substr(8, 4) == std::string_view("\0\0\0\x0d", 4);
}

}  // namespace

std::string withCardHash(std::string_view png, uint64_t hash) {
    if (!startsWithIhdr(png)) return std::string(png);
    std::string chunk = "tEXt";
    chunk += kKey;
    chunk += '\0';
    chunk += hashText(hash);
    std::string out(png.substr(0, kIhdrEnd));
    appendBigEndian(out, static_cast<uint32_t>(chunk.size() - 4));
    out += chunk;
    appendBigEndian(out, static_cast<uint32_t>(::crc32(0L, reinterpret_cast<const Bytef*>(chunk.data()),
                                                       static_cast<uInt>(chunk.size()))));
    out += png.substr(kIhdrEnd);
    return out;
}

std::optional<uint64_t> cardHashOfFile(const std::string& file) {
    const OpenedFile opened = openForReading(file);
    if (!opened.accepted()) return std::nullopt;
    const size_t want = kIhdrEnd + 8 + kKey.size() + 1 + kHashDigits;
    std::string head(want, '\0');
    size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(opened.fd, head.data() + got, want - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(opened.fd);
    if (got < want || !startsWithIhdr(head)) return std::nullopt;
    const std::string_view text = std::string_view(head).substr(kIhdrEnd + 8);
    if (std::string_view(head).substr(kIhdrEnd + 4, 4) != "tEXt" || text.substr(0, kKey.size()) != kKey ||
        text[kKey.size()] != '\0')
        return std::nullopt;
    uint64_t hash = 0;
    for (const char c : text.substr(kKey.size() + 1)) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return std::nullopt;
        hash = hash << 4 | static_cast<uint64_t>(digit);
    }
    return hash;
}

}  // namespace zedo
