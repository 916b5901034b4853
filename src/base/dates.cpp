// Date, time stamp and duration texts.
#include <sys/stat.h>

#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "base/dates.h"

namespace zedo {

namespace {

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char* const kWeekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kSuffixes[4] = {"th", "st", "nd", "rd"};

// Stamps are split without a range check, so a month such as 0 or 13 can arrive here and must not
// index the table.
const char* monthName(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : "???"; }

const char* ordinalSuffix(int day) {
    // Takes the last digit: day 22 gives 2 and so "nd", while digits 0 and 4 to 9 fall back to
    // "th". Days 11 to 13 need the exception below, as their last digits would give "st", "nd" and
    // "rd".
    const int last = day <= 9 ? day : day - 10 * (day / 10);
    int index = (last >= 1 && last <= 3) ? last : 0;
    if (day == 11 || day == 12 || day == 13) index = 0;
    return kSuffixes[index];
}

// The parts of a date and time stamp, split by truncating division.
struct Stamp {
    int year, month, day, hour, minute, second;
};

// Reads decimal digits as YYYYMMDD and HHMMSS: 20240315 and 93005 give 2024, 3, 15 and 9, 30, 5.
// Nothing is checked or carried here; civilSeconds does the carrying.
Stamp splitStamp(int32_t date, int32_t time) {
    Stamp s{};
    s.year = date / 10000;
    s.month = (date - s.year * 10000) / 100;
    s.day = date - s.year * 10000 - s.month * 100;
    s.hour = time / 10000;
    s.minute = (time - s.hour * 10000) / 100;
    s.second = time - s.hour * 10000 - s.minute * 100;
    return s;
}

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // C++ division rounds toward zero, so an inexact negative quotient is one too high: -1 / 7
    // gives 0 and is lowered to -1. Dates before 1970 and month 0 depend on this.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t mp = (m + 9) % 12;
    // The fraction yields the days before each month counted from March: April has mp 1 and gives
    // 155 / 5 = 31, the length of March.
    const int64_t doy = (153 * mp + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 is the day number of 1970-01-01 counted from
    // 0000-03-01, so that date comes out as 0.
    return era * 146097 + doe - 719468;
}

// Seconds of a stamp as a civil time; out-of-range months, days, hours,
// minutes and seconds carry over as in the standard calendar conversion.
int64_t civilSeconds(const Stamp& s) {
    // Month 0 becomes -1 here, which the floor division turns into December of the year before;
    // month 13 becomes January of the next.
    int64_t month0 = static_cast<int64_t>(s.month) - 1;
    const int64_t year = static_cast<int64_t>(s.year) + floorDiv(month0, 12);
    month0 -= floorDiv(month0, 12) * 12;
    // Converts the first of the month and then adds the days, so a day past the month's end runs
    // on into the next one: 30 February 2024 becomes 1 March.
    const int64_t days = daysFromCivil(year, month0 + 1, 1) + (static_cast<int64_t>(s.day) - 1);
    return days * 86400 + static_cast<int64_t>(s.hour) * 3600 + static_cast<int64_t>(s.minute) * 60 +
           static_cast<int64_t>(s.second);
}

template <class... Args>
std::string format(const char* fmt, Args... args) {
    // The first call only measures, the second writes. The string gets one byte more for the
    // terminating zero, which the last resize cuts off again. A formatting error gives an empty
    // text.
    const int n = std::snprintf(nullptr, 0, fmt, args...);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt, args...);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

// Uses the machine's local time zone, unlike the stamp functions below, which use none. Mode 0
// gives the date alone; any other mode adds hours and minutes.
std::string formatDate(std::int64_t unixTime, int mode) {
    const std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm tm{};
    if (!localtime_r(&t, &tm) || tm.tm_wday < 0 || tm.tm_wday > 6) return "unknown";
    const long long year = static_cast<long long>(tm.tm_year) + 1900;
    if (mode == 0) {
        return format("%s, %s %d%s %lld", kWeekdays[tm.tm_wday], monthName(tm.tm_mon + 1), tm.tm_mday,
                      ordinalSuffix(tm.tm_mday), year);
    }
    return format("%s, %s %d%s  %d:%02d  %lld", kWeekdays[tm.tm_wday], monthName(tm.tm_mon + 1), tm.tm_mday,
                  ordinalSuffix(tm.tm_mday), tm.tm_hour, tm.tm_min, year);
}

std::string filedate(const std::string& fileName, int mode) {
    // Below mode 3 the file name is not used and the current time is shown; from 3 on it is the
    // file's modification time, always with hours and minutes.
    if (mode < 3) return formatDate(static_cast<std::int64_t>(std::time(nullptr)), mode);
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0) return "unknown";
    return formatDate(static_cast<std::int64_t>(st.st_mtime), mode);
}

const std::string& stampText(int32_t date, int32_t time, int mode, std::string& buffer) {
    const Stamp s = splitStamp(date, time);
    const char* month = monthName(s.month);
    const char* suffix = ordinalSuffix(s.day);
    switch (mode) {
        case 0: buffer = format("%s %d%s %d", month, s.day, suffix, s.year); break;
        case 1:
            buffer = format("%s %d%s  %d:%02d:%02d  %d", month, s.day, suffix, s.hour, s.minute, s.second, s.year);
            break;
        case 2: buffer = format("%d%s  %d:%02d:%02d", s.day, suffix, s.hour, s.minute, s.second); break;
        case 3:
            buffer = format("%s %d<br>%d%s  %d:%02d:%02d  ", month, s.year, s.day, suffix, s.hour, s.minute, s.second);
            break;
        default: break;
    }
    return buffer;
}

std::int64_t stampSeconds(int32_t date, int32_t time) { return civilSeconds(splitStamp(date, time)); }

std::int64_t dayOfStamp(int32_t date, int32_t time, int dayStartsAt) {
    // Moves the stamp back by the hour at which a day starts: with 6, a stamp of 03:00 on 15 March
    // counts to 14 March.
    return floorDiv(stampSeconds(date, time) - static_cast<int64_t>(dayStartsAt) * 3600, 86400);
}

namespace {

// The civil date of a day (days since 1970-01-01).
void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    // Undoes daysFromCivil step by step, with the same March-based years and the same offset; the
    // two must be changed together.
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365; without that, the last days of an era would
    // land in a year too many.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Undoes the March start: day 0 reaches this line as January of March-based year 1969 and
    // becomes 1970.
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

}  // namespace

std::string dayText(std::int64_t day) {
    int64_t y = 0;
    int m = 0, d = 0;
    civilFromDays(day, y, m, d);
    // The digits below have room for exactly four places and no sign, so other years go through
    // format.
    if (y < 0 || y > 9999) return format("%04lld-%02d-%02d", static_cast<long long>(y), m, d);
    // the usual years written by hand: the charts write thousands of days a run
    std::string text = "0000-00-00";
    for (int i = 3; i >= 0; --i, y /= 10) text[static_cast<size_t>(i)] = static_cast<char>('0' + y % 10);
    text[5] = static_cast<char>('0' + m / 10);
    text[6] = static_cast<char>('0' + m % 10);
    text[8] = static_cast<char>('0' + d / 10);
    text[9] = static_cast<char>('0' + d % 10);
    return text;
}

// Day 0 was a Thursday, hence the 4; the result counts from Sunday as 0. The floor division keeps
// earlier days in range: day -5 gives -1 + 7 = 6, a Saturday.
int weekdayOfDay(std::int64_t day) { return static_cast<int>(floorDiv(day + 4, 7) * -7 + day + 4); }

// Goes through seconds so that odd stamps come out as real dates: time 240000 on 20240315 gives
// 2024-03-16T00:00:00.
std::string isoStampText(int32_t date, int32_t time) {
    const int64_t seconds = stampSeconds(date, time);
    const int64_t day = floorDiv(seconds, 86400);
    const int64_t rest = seconds - day * 86400;
    return dayText(day) + format("T%02d:%02d:%02d", static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                                 static_cast<int>(rest % 60));
}

// Second stamp minus first, so it is negative when the second is earlier. The difference is taken
// in 64 bits and held at the int limits, as stamps some 68 years apart would overflow.
int stampDiff(int32_t date1, int32_t time1, int32_t date2, int32_t time2) {
    const int64_t d = civilSeconds(splitStamp(date2, time2)) - civilSeconds(splitStamp(date1, time1));
    if (d > INT32_MAX) return INT32_MAX;
    if (d < INT32_MIN) return INT32_MIN;
    return static_cast<int>(d);
}

std::string durationText(int seconds) {
    const int d = seconds;
    if (d < 0) return format("Negative %d Secs", d);
    const int days = d / 86400;
    const int hours = (d - days * 86400) / 3600;
    const int minutes = (d - days * 86400 - hours * 3600) / 60;
    const int secs = d - days * 86400 - hours * 3600 - minutes * 60;
    // The largest unit reached picks the form: 90061 gives "1 Days, 01:01'01 Hours", 3725 gives
    // "1:02'05 Hours".
    if (d >= 86400) return format("%d Days, %02d:%02d'%02d Hours", days, hours, minutes, secs);
    if (d >= 3600) return format("%d:%02d'%02d Hours", hours, minutes, secs);
    if (d >= 60) return format("%d'%02d Min", minutes, secs);
    return format("%d Secs", secs);
}

}  // namespace zedo
