// The JSON string writer. The \u00xx escapes use lower-case hex digits, as
// the JSON library of the data files writes its own.
#include "base/json_text.h"

namespace zedo {

namespace {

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
    for (const char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (escaped(c, form)) {
            appendEscape(out, c);
        } else if (c >= 0x80) {  // only in the UTF-8 form
            appendUtf8(out, c);
        } else if (c == '"' || c == '\\') {  // only in the UTF-8 form
            out += '\\';
            out += ch;
        } else {
            out += ch;
        }
    }
    out += '"';
}

std::string jsonString(std::string_view latin1, JsonStringForm form) {
    std::string out;
    out.reserve(latin1.size() + 2);
    appendJsonString(out, latin1, form);
    return out;
}

}  // namespace zedo
