/*
 * Pins the exact texts and second counts that the date functions give for packed stamps, in which
 * 5 July 1998 is 19980705 and 9:15:02 is 91502. Texts from stamps, differences between stamps and
 * day numbers are checked first on plain integers, then through the frag lines of a glblInfo. The
 * tests of formatDate and filedate start from Unix times instead, so they fix the time zone before
 * comparing local clock texts.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "base/dates.h"
#include "fixtures.h"
#include "model/line_dates.h"
#include "model/records.h"

namespace {

using zedo::durationText;
using zedo::stampDiff;
using zedo::stampText;

using zedo::test::ScopedTZ;

// The buffer starts with a marker text, so a mode that writes nothing shows up as "untouched" in
// the result.
std::string stamp(int32_t date, int32_t time, int mode) {
    std::string buf = "untouched";
    return stampText(date, time, mode, buf);
}

TEST(Dates, OrdinalSuffixes) {
    // The last digit picks the suffix except for 11 to 13, which take "th" while 21 to 23 do not.
    // Day 0 gets "0th" rather than an error.
    const struct {
        int day;
        const char* text;
    } cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {10, "10th"}, {11, "11th"}, {12, "12th"},
                 {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"}, {0, "0th"}};
    for (const auto& c : cases) {
        // Adding the day to 19980700 fills the last two digits, so 21 gives 19980721. Mode 2
        // leaves out month and year, which keeps the suffix at the front of the text.
        EXPECT_EQ(stamp(19980700 + c.day, 0, 2), std::string(c.text) + "  0:00:00") << c.day;
    }
}

TEST(Dates, StampModes) {
    EXPECT_EQ(stamp(19980705, 91502, 0), "July 5th 1998");
    // The hour is not padded but minutes and seconds are: 91502 reads 9:15:02. The double spaces
    // are part of the expected text, as are the two at the end of mode 3.
    EXPECT_EQ(stamp(19980705, 91502, 1), "July 5th  9:15:02  1998");
    EXPECT_EQ(stamp(19980705, 91502, 2), "5th  9:15:02");
    EXPECT_EQ(stamp(19980705, 91502, 3), "July 1998<br>5th  9:15:02  ");
    // Modes outside 0 to 3 leave the caller's buffer as it was.
    EXPECT_EQ(stamp(19980705, 91502, 4), "untouched");
    EXPECT_EQ(stamp(19980705, 91502, -1), "untouched");
    EXPECT_EQ(stamp(20011231, 235959, 1), "December 31st  23:59:59  2001");
}

TEST(Dates, MonthOutsideRangeIsQuestionMarks) {
    EXPECT_EQ(stamp(19981305, 0, 0), "??? 5th 1998");
    EXPECT_EQ(stamp(19980005, 0, 1), "??? 5th  0:00:00  1998");
    // An all-zero stamp still yields text: unknown month, day 0, year 0.
    EXPECT_EQ(stamp(0, 0, 0), "??? 0th 0");
}

TEST(Dates, ChardateReadsTheFragLine) {
    zedo::glblInfo g;
    g.fragLines.resize(2);
    g.fragLines[1].date = 19981005;
    g.fragLines[1].time = 123456;
    std::string buf;
    // The text comes back both as the return value and in the buffer, in the same form as stamp
    // mode 1.
    EXPECT_EQ(zedo::chardate(g, 1, 1, buf), "October 5th  12:34:56  1998");
    EXPECT_EQ(buf, "October 5th  12:34:56  1998");
}

TEST(Dates, DurationThresholds) {
    // The form changes at 60, 3600 and 86400 seconds. 90061 is 86400 + 3600 + 60 + 1, hence one
    // day and 01:01'01. Hours are padded to two digits only once days are shown, and negative
    // values stay in plain seconds whatever their size.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "0 Secs"},
                 {59, "59 Secs"},
                 {60, "1'00 Min"},
                 {3599, "59'59 Min"},
                 {3600, "1:00'00 Hours"},
                 {86399, "23:59'59 Hours"},
                 {86400, "1 Days, 00:00'00 Hours"},
                 {90061, "1 Days, 01:01'01 Hours"},
                 {-1, "Negative -1 Secs"},
                 {-125, "Negative -125 Secs"},
                 {-90061, "Negative -90061 Secs"},
                 {INT_MAX, "24855 Days, 03:14'07 Hours"}};
    for (const auto& c : cases) EXPECT_EQ(durationText(c.seconds), c.text) << c.seconds;
}

TEST(Dates, DifferencesAcrossCalendarBoundaries) {
    // The result is the second stamp minus the first: ten seconds to midnight plus ten after it
    // make 20.
    EXPECT_EQ(stampDiff(19980705, 235950, 19980706, 10), 20);
    EXPECT_EQ(stampDiff(19980731, 235959, 19980801, 0), 1);
    // 2000 has a 29 February, so these stamps lie two days apart; the same dates in 1999 lie one
    // day apart.
    EXPECT_EQ(stampDiff(20000228, 120000, 20000301, 120000), 2 * 86400);
    EXPECT_EQ(stampDiff(19990228, 120000, 19990301, 120000), 86400);
    EXPECT_EQ(stampDiff(19991231, 235959, 20000101, 0), 1);
    EXPECT_EQ(stampDiff(19980705, 91502, 19980705, 91502), 0);
    // From 9:17:07 back to 9:15:02 is 2 minutes 5 seconds, so the result is -125.
    EXPECT_EQ(stampDiff(19980705, 91707, 19980705, 91502), -125);
}

TEST(Dates, DifferencesNormaliseOutOfRangeFields) {
    // Month 13 is January of the next year.
    EXPECT_EQ(stampDiff(19990101, 0, 19981301, 0), 0);
    // Day 0 is the last day of the previous month.
    EXPECT_EQ(stampDiff(19980731, 0, 19980800, 0), 0);
    EXPECT_EQ(stampDiff(20000229, 0, 20000300, 0), 0);
    // Second 60 is the next minute, minute 60 the next hour.
    EXPECT_EQ(stampDiff(19980705, 100, 19980705, 60), 0);
    EXPECT_EQ(stampDiff(19980705, 10000, 19980705, 6000), 0);
    // Month 0 is December of the previous year.
    EXPECT_EQ(stampDiff(19971201, 0, 19980001, 0), 0);
}

TEST(Dates, DifferencesSaturate) {
    // Read as a date, INT32_MAX lies in year 214748, trillions of seconds from year 0. The
    // difference must be clamped to the 32-bit range instead of wrapping.
    EXPECT_EQ(stampDiff(0, 0, INT32_MAX, 0), INT32_MAX);
    EXPECT_EQ(stampDiff(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN), INT32_MIN);
}

TEST(Dates, DifferencesIgnoreTimeZone) {
    ScopedTZ tz("EST5EDT,M4.1.0,M10.5.0");
    // Across the spring daylight-saving change of 1998 (5 April).
    EXPECT_EQ(stampDiff(19980404, 120000, 19980405, 120000), 86400);
    // The clocks go back on 25 October 1998, so noon to noon lasts 25 hours of local time (90000
    // seconds). The expected 86400 shows that stamps are subtracted as plain calendar values.
    EXPECT_EQ(stampDiff(19981024, 120000, 19981025, 120000), 86400);
}

TEST(Dates, TimediffWritesTextAndReturnsSeconds) {
    zedo::glblInfo g;
    g.fragLines.resize(2);
    g.fragLines[0].date = 19980705;
    g.fragLines[0].time = 91502;
    g.fragLines[1].date = 19980705;
    g.fragLines[1].time = 91707;
    std::string text;
    // The first index is the start and the second the end, so swapping them flips the sign and
    // brings up the "Negative" text.
    EXPECT_EQ(zedo::timediff(g, 0, 1, text), 125);
    EXPECT_EQ(text, "2'05 Min");
    EXPECT_EQ(zedo::timediff(g, 1, 0, text), -125);
    EXPECT_EQ(text, "Negative -125 Secs");
    EXPECT_EQ(zedo::timediff(g, 0, 0, text), 0);
    EXPECT_EQ(text, "0 Secs");
}

TEST(Dates, FormatDateForms) {
    ScopedTZ tz("UTC0");
    EXPECT_EQ(zedo::formatDate(900507900, 0), "Wednesday, July 15th 1998");
    EXPECT_EQ(zedo::formatDate(900507900, 2), "Wednesday, July 15th  13:05  1998");
    EXPECT_EQ(zedo::formatDate(900507900, 3), "Wednesday, July 15th  13:05  1998");
    // This time is 14400 seconds before the one above, so 13:05 becomes 9:05, without a leading
    // zero.
    EXPECT_EQ(zedo::formatDate(900493500, 1), "Wednesday, July 15th  9:05  1998");
    EXPECT_EQ(zedo::formatDate(983404800, 0), "Thursday, March 1st 2001");
}

TEST(Dates, FormatDateUsesLocalTime) {
    ScopedTZ tz("JST-9");  // UTC+9, no daylight saving
    EXPECT_EQ(zedo::formatDate(900507900, 2), "Wednesday, July 15th  22:05  1998");
}

TEST(Dates, FiledateOfFiles) {
    ScopedTZ tz("UTC0");
    zedo::test::TempDir dir;
    zedo::test::writeFile("log.txt", "x");
    // The second entry is the modification time; both are set to the instant used in the
    // formatDate tests, so the same text is expected.
    struct timespec times[2] = {{900507900, 0}, {900507900, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "log.txt", times, 0), 0);
    EXPECT_EQ(zedo::filedate("log.txt", 3), "Wednesday, July 15th  13:05  1998");
    EXPECT_EQ(zedo::filedate("log.txt", 7), "Wednesday, July 15th  13:05  1998");
    EXPECT_EQ(zedo::filedate("missing.log", 3), "unknown");
    // Modes 0 to 2 show the current time and ignore the file.
    const std::string now0 = zedo::filedate("missing.log", 0);
    // Mode 0 shows no clock time, so two separate readings of the clock can be compared as text.
    // Mode 2 includes the minutes, so there only the colon is looked for.
    EXPECT_EQ(now0, zedo::formatDate(std::time(nullptr), 0));
    EXPECT_NE(zedo::filedate("missing.log", 2).find(':'), std::string::npos);
}

// Days start at the configured hour: a night past midnight is one day; the
// day's date, weekday and ISO texts follow the calendar.
TEST(Dates, DaysOfStamps) {
    struct Case {
        int32_t date, time;
        int startsAt;
        const char* day;
        int weekday;
    };
    // With a start hour of 6, 5:59:59 still belongs to the day before and 6:00:00 opens the new
    // one. Out-of-range fields carry over: month 13, day 32 of 2024 is 1 February 2025. Weekdays
    // run from 1 for Monday to 6 for Saturday here.
    const Case cases[] = {
        {19700101, 0, 0, "1970-01-01", 4},      {19700101, 55959, 6, "1969-12-31", 3},
        {19700101, 60000, 6, "1970-01-01", 4},  {20261224, 235959, 6, "2026-12-24", 4},
        {20261225, 30000, 6, "2026-12-24", 4},  {20000229, 120000, 0, "2000-02-29", 2},
        {20240301, 10000, 23, "2024-02-29", 4}, {20241332, 0, 0, "2025-02-01", 6},
        {10101, 0, 0, "0001-01-01", 1},         {100000101, 0, 0, "10000-01-01", 6},
    };
    for (const Case& c : cases) {
        const int64_t day = zedo::dayOfStamp(c.date, c.time, c.startsAt);
        EXPECT_EQ(zedo::dayText(day), c.day) << c.date << " " << c.time;
        EXPECT_EQ(zedo::weekdayOfDay(day), c.weekday) << c.date;
    }
    EXPECT_EQ(zedo::isoStampText(20261224, 213005), "2026-12-24T21:30:05");
    // 24:60:00 on 31 December carries twice, into the next day and then into its first hour, and
    // so into the new year.
    EXPECT_EQ(zedo::isoStampText(20261231, 246000), "2027-01-01T01:00:00");
    EXPECT_EQ(zedo::stampSeconds(19700102, 0), 86400);
}

}  // namespace
