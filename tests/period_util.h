// Shared by the tests of the periods: generated logs whose days are bent
// (a clock that steps back, days with gaps), their frag lines, and where the
// last days of a log start, worked out here from the stamps alone.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "genlog.h"

namespace zedo::test {

// Whether a line (without its line end) is a valid frag line: the tag and
// exactly 14 slashes.
inline bool isFragLine(const std::string& line) {
    size_t slashes = 0;
    for (const char c : line) slashes += c == '/';
    return slashes == 14 && line.find("ScriptLog: F/") != std::string::npos;
}

inline std::vector<std::string> linesOf(const std::string& log) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        lines.push_back(log.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The valid frag lines of a log, in order, without their line ends.
inline std::vector<std::string> fragLinesOf(const std::string& log) {
    std::vector<std::string> frags;
    for (std::string& line : linesOf(log))
        if (isFragLine(line)) frags.push_back(std::move(line));
    return frags;
}

// A log of these lines alone, one a line.
inline std::string logOf(const std::vector<std::string>& lines, size_t from = 0) {
    std::string log;
    for (size_t i = from; i < lines.size(); ++i) log += lines[i] + "\n";
    return log;
}

// The stamp field of a frag line: its offset (after "F/") and the 14 digits.
inline size_t stampAt(const std::string& line) { return line.find("ScriptLog: F/") + 13; }

// The frag line with its stamp's date moved by `days` days.
inline std::string shiftedDays(const std::string& line, int days) {
    using namespace std::chrono;
    const size_t at = stampAt(line);
    const int y = std::stoi(line.substr(at, 4)), m = std::stoi(line.substr(at + 4, 2)),
              d = std::stoi(line.substr(at + 6, 2));
    const year_month_day moved{sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}} +
                               std::chrono::days{days}};
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02u%02u", static_cast<int>(moved.year()),
                  static_cast<unsigned>(moved.month()), static_cast<unsigned>(moved.day()));
    std::string out = line;
    out.replace(at, 8, date);
    return out;
}

// The log with every valid frag line i replaced by bend(i, line).
inline std::string bentLog(const std::string& log, const std::function<std::string(size_t, const std::string&)>& bend) {
    std::string out;
    size_t i = 0;
    for (const std::string& line : linesOf(log)) out += (isFragLine(line) ? bend(i++, line) : line) + "\n";
    return out;
}

// The day of play of a frag line: the days since 1970 of its date, less one
// before `dayStartsAt` o'clock.
inline long dayOfPlay(const std::string& line, int dayStartsAt = 6) {
    using namespace std::chrono;
    const size_t at = stampAt(line);
    const int y = std::stoi(line.substr(at, 4)), m = std::stoi(line.substr(at + 4, 2)),
              d = std::stoi(line.substr(at + 6, 2)), h = std::stoi(line.substr(at + 8, 2));
    const sys_days date{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}};
    return static_cast<long>(date.time_since_epoch().count()) - (h < dayStartsAt ? 1 : 0);
}

// The first of the frag lines that make the last `days` days: the longest run
// at the end whose days are at least the last line's day less days - 1.
inline size_t lastDaysStart(const std::vector<std::string>& frags, int days, int dayStartsAt = 6) {
    const long from = dayOfPlay(frags.back(), dayStartsAt) - (days - 1);
    size_t first = frags.size() - 1;
    while (first > 0 && dayOfPlay(frags[first - 1], dayStartsAt) >= from) --first;
    return first;
}

// Logs with several days of play: as generated, with a clock that steps back
// for a while on the last day, with gaps of days, and with a last day of one
// frag line. Each is (name, log).
inline std::vector<std::pair<std::string, std::string>> severalDayLogs() {
    genlog::Options o;
    o.players = 30;
    o.maps = 8;
    o.frags = 2400;
    o.days = 5;
    o.seed = 2024;
    const std::string plain = generatedLog(o);
    const size_t count = fragLinesOf(plain).size();
    const std::string stepsBack = bentLog(plain, [count](size_t i, const std::string& line) {
        return i >= count * 92 / 100 && i < count * 94 / 100 ? shiftedDays(line, -3) : line;
    });
    const std::string gaps = bentLog(plain, [count](size_t i, const std::string& line) {
        return shiftedDays(line, (i >= count * 2 / 5 ? 4 : 0) + (i >= count * 4 / 5 ? 9 : 0));
    });
    const std::vector<std::string> frags = fragLinesOf(plain);
    std::string lonely = plain + shiftedDays(frags.back(), 2) + "\n";
    return {{"plain", plain}, {"steps-back", stepsBack}, {"gaps", gaps}, {"lonely-last-day", lonely}};
}

}  // namespace zedo::test
