// String and array helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zedo {

// The text without its leading and trailing space characters (only 0x20).
std::string_view stripspaces(std::string_view text);
// The byte in upper case when it is an ASCII letter a..z; every other byte
// (Latin-1 letters included) as it is.
inline char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// Upper-cases ASCII a..z in place; every other byte is left as it is.
std::string& UPPER(std::string& text);
std::string upperCopy(std::string_view text);
// The largest of `start` and the first `count` values.
int MAX(const int* values, int count, int start);
// The sum of the first `count` values.
int SUM(const int* values, int count);
// Extreme value of a square or rectangular matrix, selected by mode 0..5,
// combined with `start` (the first value a mode compares with):
//   0 max of all, 1 min off the diagonal, 2 max of the diagonal,
//   3 min of the diagonal, 4 max of m[r][c]-m[c][r], 5 min of that.
template <class Matrix>
int MAX2D(const Matrix& m, int rows, int cols, int start, int mode) {
    int run = start;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            switch (mode) {
                case 0:
                    if (m[r][c] > run) run = m[r][c];
                    break;
                case 1:
                    if (r != c && m[r][c] < run) run = m[r][c];
                    break;
                case 2:
                    if (m[c][c] > run) run = m[c][c];
                    break;
                case 3:
                    if (m[c][c] < run) run = m[c][c];
                    break;
                case 4:
                    if (r != c && m[r][c] - m[c][r] > run) run = m[r][c] - m[c][r];
                    break;
                case 5:
                    if (r != c && m[r][c] - m[c][r] < run) run = m[r][c] - m[c][r];
                    break;
                default: return start;
            }
        }
    }
    return run;
}

// The standard decimal text-to-integer conversion (leading white space, an
// optional sign, digits up to the first other character, 0 without digits),
// saturating at the 32-bit limits instead of overflowing.
int32_t textToInt(std::string_view text);

// A rate or quotient truncated toward zero to an int, saturating at the
// 32-bit limits (a damaged log can make a rate too large for an int).
int truncToInt(double value);

// A name from the log made safe for a page: & < > " become entities in one
// pass; every other byte, Latin-1 included, stays as it is.
std::string htmlEscape(std::string_view text);

// Whether `text` holds a well-formed UTF-8 sequence of two to four bytes (a
// lead byte 0xC2-0xF4 and its continuation bytes): a sign that a text meant
// as Latin-1 was saved as UTF-8.
bool holdsUtf8(std::string_view text);

}  // namespace zedo
