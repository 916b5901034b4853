// JSON strings from the program's Latin-1 text: the names of the log, the
// links and the titles, for the data files and for the data a page carries
// in a script element. Whatever the name holds, it stays one string: no
// quote, backslash or control byte is written bare, nor < > & (so no name
// can end a script element or start markup where the text is put), and no
// U+2028 or U+2029 can come out (a Latin-1 byte is never more than U+00FF).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zedo {

// How a JSON string writes what is not plain printable ASCII.
enum class JsonStringForm {
    // Every byte outside printable ASCII, and " \ < > &, as a \u00xx escape
    // of the character of the same number: the text is ASCII alone, for a
    // page whose bytes are Latin-1.
    kAsciiEscapes,
    // The bytes above ASCII as the UTF-8 of the character of the same number,
    // " and \ as \" and \\, the control bytes and < > & as \u00xx escapes:
    // the text of a UTF-8 data file.
    kUtf8,
};

// Latin-1 bytes as UTF-8: each byte is the character of the same number.
std::string latin1ToUtf8(std::string_view latin1);

// Appends `latin1` to `out` as a JSON string in `form`, quotes included.
void appendJsonString(std::string& out, std::string_view latin1, JsonStringForm form);

// `latin1` as a JSON string in `form`, quotes included.
std::string jsonString(std::string_view latin1, JsonStringForm form);

// Appends the decimal digits of `n` (with its minus sign) to `out`.
void appendJsonNumber(std::string& out, long long n);

// The texts of the days and stamps of many lines of a data file, each day's
// text made once: a writer of lines keeps one and appends through it.
class StampTexts {
public:
    // Appends the day "YYYY-MM-DD" of `day` (days since 1970-01-01), as
    // dayText writes it.
    void appendDay(std::string& out, std::int64_t day);
    // Appends the stamp "YYYY-MM-DDTHH:MM:SS" of a frag line's date and
    // time, as isoStampText writes it.
    void append(std::string& out, std::int32_t date, std::int32_t time);

private:
    std::unordered_map<std::int64_t, std::string> days_;  // the days met
    std::int64_t lastDay_ = 0;
    const std::string* last_ = nullptr;  // the text of lastDay_
};

}  // namespace zedo
