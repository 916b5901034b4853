/*
 * Stateless helpers that trim, convert and check text and reduce int arrays to one number. Text is
 * handled byte by byte without a locale, so Latin-1 letters pass through case changes and escaping
 * untouched. Conversions to int stop at the 32-bit limits rather than overflow.
 */
#include <climits>
#include <cstdint>

#include "base/strings.h"

namespace zedo {

// The result points into the caller's text and must not outlive it. Text of spaces alone gives an
// empty view.
std::string_view stripspaces(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && text[begin] == ' ') ++begin;
    size_t end = text.size();
    while (end > begin && text[end - 1] == ' ') --end;
    return text.substr(begin, end - begin);
}

std::string& UPPER(std::string& text) {
    for (char& c : text) c = asciiUpper(c);
    return text;
}

std::string upperCopy(std::string_view text) {
    std::string copy(text);
    return UPPER(copy);
}

int MAX(const int* values, int count, int start) {
    // With a count of 0, or no larger value, `start` itself is the result.
    int best = start;
    for (int i = 0; i < count; ++i) {
        if (values[i] > best) best = values[i];
    }
    return best;
}

int SUM(const int* values, int count) {
    int sum = 0;
    for (int i = 0; i < count; ++i) sum += values[i];
    return sum;
}

int32_t textToInt(std::string_view text) {
    size_t i = 0;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    // The negative limit is one larger, 2147483648, so the smallest int is read exactly. Holding
    // the value at the limit also keeps the next multiplication by 10 well within 64 bits.
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) {
            value = limit;
            // keep consuming digits; the value stays at the limit
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int truncToInt(double value) {
    // Only NaN differs from itself. It and values out of range must go before the cast, which is
    // undefined for them.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(value);
}

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

bool holdsUtf8(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char lead = byte(i);
        // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only code points
        // past U+10FFFF.
        if (lead < 0xc2 || lead > 0xf4) continue;
        const size_t length = lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        // A sequence cut off by the end doesn't stop the search, as a shorter one may follow: F0
        // C3 A9 fails at F0 but is found at C3.
        if (i + length > text.size()) continue;
        // The second byte's range is narrower after E0, ED, F0 and F4 (no
        // overlong forms, no surrogates, nothing above U+10FFFF).
        unsigned char low = 0x80, high = 0xbf;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
        bool ok = byte(i + 1) >= low && byte(i + 1) <= high;
        for (size_t k = 2; ok && k < length; ++k) ok = byte(i + k) >= 0x80 && byte(i + k) <= 0xbf;
        if (ok) return true;
    }
    return false;
}

}  // namespace zedo
