// Dates, time stamps and durations as texts.
#pragma once

#include <cstdint>
#include <string>

namespace zedo {

// Mode 0: short form of the current date; modes 1, 2: long form of the current
// date and time; mode 3 and above: long form of the file's modification time
// ("unknown" when it cannot be read).
std::string filedate(const std::string& fileName, int mode);
// The two forms for a given instant (broken down in local time).
std::string formatDate(std::int64_t unixTime, int mode);
// The time stamp of a date (YYYYMMDD) and time (HHMMSS) in mode 0..3; any
// other mode leaves `buffer` unchanged. Returns the buffer.
const std::string& stampText(int32_t date, int32_t time, int mode, std::string& buffer);
// Seconds from the first stamp to the second (saturating at the int limits).
int stampDiff(int32_t date1, int32_t time1, int32_t date2, int32_t time2);
// Seconds since 1970-01-01 00:00 of a stamp read as a civil time (no time
// zone); out-of-range fields carry over as in the calendar conversion.
std::int64_t stampSeconds(int32_t date, int32_t time);
// The day a stamp belongs to, as days since 1970-01-01: the calendar date of
// the stamp minus `dayStartsAt` hours, so a night that runs past midnight is
// one day.
std::int64_t dayOfStamp(int32_t date, int32_t time, int dayStartsAt);
// The ISO 8601 date "YYYY-MM-DD" of a day (days since 1970-01-01).
std::string dayText(std::int64_t day);
// The day of the week of a day: 0 Sunday .. 6 Saturday.
int weekdayOfDay(std::int64_t day);
// The ISO 8601 local time "YYYY-MM-DDTHH:MM:SS" of a stamp, its fields
// normalised as stampSeconds reads them.
std::string isoStampText(int32_t date, int32_t time);
// The text of a duration of `seconds` ("59 Secs", "1'00 Min", ...).
std::string durationText(int seconds);

}  // namespace zedo
