// The JSON string writer. The \u00xx escapes use lower-case hex digits, as
// the JSON library of the data files writes its own.
#include "base/json_text.h"

#include <charconv>

#include "base/dates.h"

namespace zedo {

namespace {

// Two-byte UTF-8, right only for c from 0x80 up: 0xe9 becomes 0xc3 0xa9. An ASCII byte would come
// out as an invalid overlong form, so callers sort those out first.
void appendUtf8(std::string& out, unsigned char c) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
}

void appendEscape(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 0x0f];
}

bool escaped(unsigned char c, JsonStringForm form) {
    if (c < 0x20 || c == '<' || c == '>' || c == '&') return true;
    return form == JsonStringForm::kAsciiEscapes && (c >= 0x7f || c == '"' || c == '\\');
}

}  // namespace

std::string latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (const char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

void appendJsonString(std::string& out, std::string_view latin1, JsonStringForm form) {
    out += '"';
    size_t plain = 0;  // where the bytes written as they are start
    for (size_t i = 0; i < latin1.size(); ++i) {
        const auto c = static_cast<unsigned char>(latin1[i]);
        // printable ASCII but " \ < > &: the same byte in both forms
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&') continue;
        out.append(latin1.data() + plain, i - plain);
        plain = i + 1;
        if (escaped(c, form)) {
            appendEscape(out, c);
        } else if (c >= 0x80) {  // only in the UTF-8 form
            appendUtf8(out, c);
        } else if (c == '"' || c == '\\') {  // only in the UTF-8 form
            out += '\\';
            out += static_cast<char>(c);
        } else {
            // Only 0x7f in the UTF-8 form gets here; JSON demands escapes only below 0x20.
            out += static_cast<char>(c);
        }
    }
    out.append(latin1.data() + plain, latin1.size() - plain);
    out += '"';
}

std::string jsonString(std::string_view latin1, JsonStringForm form) {
    std::string out;
    out.reserve(latin1.size() + 2);
    appendJsonString(out, latin1, form);
    return out;
}

void appendJsonNumber(std::string& out, long long n) {
    // A 64-bit number takes at most 20 characters with its sign, so to_chars cannot run out of
    // room and its error code isn't checked.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, r.ptr);
}

void StampTexts::appendDay(std::string& out, std::int64_t day) {
    // Lines of the same day in a row skip the map lookup. The null test is needed because lastDay_
    // starts at 0, which is itself a real day.
    if (!last_ || day != lastDay_) {
        auto known = days_.find(day);
        if (known == days_.end()) known = days_.emplace(day, dayText(day)).first;
        lastDay_ = day;
        // Stays valid as the map grows: rehashing an unordered_map doesn't move its elements, and
        // none is erased here.
        last_ = &known->second;
    }
    out += *last_;
}

void StampTexts::append(std::string& out, std::int32_t date, std::int32_t time) {
    const std::int64_t seconds = stampSeconds(date, time);
    // Rounds down, where plain division would round towards zero: -1 second gives day -1 and rest
    // 86399, which is 23:59:59 of the day before. So `rest` is within 0..86399 and the hour never
    // passes 23.
    const std::int64_t day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const auto rest = static_cast<int>(seconds - day * 86400);
    appendDay(out, day);
    const int fields[3] = {rest / 3600, rest / 60 % 60, rest % 60};  // each of two digits
    const char sep[3] = {'T', ':', ':'};
    for (int k = 0; k < 3; ++k) {
        out += sep[k];
        out += static_cast<char>('0' + fields[k] / 10);
        out += static_cast<char>('0' + fields[k] % 10);
    }
}

}  // namespace zedo
