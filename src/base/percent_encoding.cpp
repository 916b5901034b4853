/*
 * Turns bytes into percent-encoded text and back, the caller's predicate telling which bytes stand
 * for themselves. Decoding with the same predicate restores what was encoded, because '%' itself
 * is always written as an escape.
 */
#include "base/percent_encoding.h"

namespace zedo {

namespace {

// Lower-case digits give -1, so percentDecode refuses "%2f" but takes "%2F".
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool urlPathByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

std::string percentEncode(std::string_view text, PlainByte plain) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c != '%' && plain(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool percentDecode(std::string_view text, PlainByte plain, std::string& bytes) {
    // On failure this keeps what was decoded so far, so the result counts only when true is
    // returned.
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Both digits must exist: "%4" fails here, since 0 + 2 >= 2.
            if (i + 2 >= text.size()) return false;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            // 2 and 15 make 47, a '/'. `plain` is not asked about a decoded byte.
            bytes += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (plain(c)) {
            bytes += static_cast<char>(c);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace zedo
