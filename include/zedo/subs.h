// Record initialisation and the text and time helpers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "zedo/records.h"

namespace zedo {

// ---- record initialisation ----
void glblInfoInit(glblInfo& g);
// Creates `count` zeroed player records, record i at position i with index i.
void plyrInfoInit(PlayerTable& table, int count);
// Creates the rankCount x rankCount zero matrix and prints its console line.
void matrixInit(glblInfo& g);

// ---- string and array helpers ----
// The text without its leading and trailing space characters (only 0x20).
std::string_view stripspaces(std::string_view text);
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

// ---- checks that the table writers share ----
// The player whose page is being written, players[curPlayer]; nullptr when
// curPlayer is outside the array (a log without frag lines).
const plyrInfo* currentPlayer(const glblInfo& g, const PlayerList& players);
// The ranked players as the ranking left them; `players` itself when no
// ranking step ran (records made by hand).
const PlayerList& rankedPlayers(const glblInfo& g, const PlayerList& players);
// How many ranked positions can be read safely: rankCount, within what
// `ranked` holds and, with `inMatrix`, what the ranking matrix holds.
int rankedShown(const glblInfo& g, const PlayerList& ranked, bool inMatrix);
// The share of `part` in `whole` in per cent; 0 when whole is 0.
double percentOf(int part, int whole);

// A stdio file that is closed when its owner goes.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// ---- dates and durations ----
// Mode 0: short form of the current date; modes 1, 2: long form of the current
// date and time; mode 3 and above: long form of the file's modification time
// ("unknown" when it cannot be read).
std::string filedate(const std::string& fileName, int mode);
// The two forms for a given instant (broken down in local time).
std::string formatDate(std::int64_t unixTime, int mode);
// The time stamp of frag line `line` in mode 0..3; any other mode leaves
// `buffer` unchanged. Returns the buffer.
const std::string& chardate(const glblInfo& g, int line, int mode, std::string& buffer);
const std::string& stampText(int32_t date, int32_t time, int mode, std::string& buffer);
// Seconds from the stamp of line `first` to the stamp of line `last`; the
// duration text goes to `text`.
int timediff(const glblInfo& g, int first, int last, std::string& text);
int stampDiff(int32_t date1, int32_t time1, int32_t date2, int32_t time2);
// The text of a duration of `seconds` ("59 Secs", "1'00 Min", ...).
std::string durationText(int seconds);

}  // namespace zedo
