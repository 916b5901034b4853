// Periods of play at the level of the records: where the last days of a log
// start, and a period's records against those that reading a log of the
// period's frag lines alone gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "log_reader_util.h"
#include "model/records.h"
#include "period_util.h"
#include "reader/log_reader.h"
#include "stats/periods_of_play.h"
#include "test_util.h"

namespace {

using zedo::fragLine;
using zedo::glblInfo;
using zedo::test::readLogFiles;

// Records of the given stamps (date, time), in order.
glblInfo recordsAt(const std::vector<std::pair<int, int>>& stamps) {
    glblInfo g;
    for (const auto& [date, time] : stamps) {
        fragLine fl;
        fl.date = date;
        fl.time = time;
        g.fragLines.push_back(fl);
    }
    g.fragLineCount = static_cast<int>(g.fragLines.size());
    return g;
}

TEST(PeriodsOfPlay, StartOfTheLastDays) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> stamps;
        int days;
        int start;
        int dayStartsAt = 6;
    };
    const Case cases[] = {
        {"one line", {{19981005, 200000}}, 1, 0},
        {"one day of two", {{19981005, 200000}, {19981006, 190000}, {19981006, 230000}}, 1, 1},
        {"both days", {{19981005, 200000}, {19981006, 190000}, {19981006, 230000}}, 2, 0},
        {"longer than the log", {{19981005, 200000}, {19981006, 190000}}, 3650, 0},
        {"the night belongs to the evening before",
         {{19981004, 230000}, {19981005, 120000}, {19981006, 30000}, {19981006, 55959}},
         1,
         1},
        {"a day starting at midnight", {{19981005, 230000}, {19981006, 30000}}, 1, 1, 0},
        {"a gap of days: no line before it is within 3 days",
         {{19981001, 200000}, {19981002, 200000}, {19981009, 200000}, {19981010, 200000}},
         3,
         2},
        {"a clock that steps back ends the period",
         {{19981008, 200000}, {19981009, 200000}, {19981005, 200000}, {19981009, 210000}, {19981010, 200000}},
         3,
         3},
        {"a later day inside counts", {{19981001, 200000}, {19981012, 200000}, {19981010, 200000}}, 1, 1},
        {"a time past the clock's hours counts into the day after", {{19981005, 200000}, {19981005, 310000}}, 1, 1},
        {"seconds past the clock's too", {{19981006, 50000}, {19981006, 55960}}, 1, 1},
    };
    for (const Case& c : cases) {
        const glblInfo g = recordsAt(c.stamps);
        zedo::Settings settings;
        settings.dayStartsAt = c.dayStartsAt;
        EXPECT_EQ(zedo::periodStart(g, settings, c.days), c.start) << c.what;
    }
}

// What the tests compare: every record member that a page can show.
void expectSameRecords(const glblInfo& period, const glblInfo& cut, const std::string& what) {
    EXPECT_EQ(period.fragLineCount, cut.fragLineCount) << what;
    EXPECT_EQ(period.totalLines, cut.totalLines) << what;
    EXPECT_EQ(period.plNames, cut.plNames) << what;
    EXPECT_EQ(period.mapNames, cut.mapNames) << what;
    EXPECT_EQ(period.plCount, cut.plCount) << what;
    EXPECT_EQ(period.mapCount, cut.mapCount) << what;
    EXPECT_EQ(period.firstFrag, cut.firstFrag) << what;
    EXPECT_EQ(period.lastFrag, cut.lastFrag) << what;
    EXPECT_EQ(period.upTime, cut.upTime) << what;
    ASSERT_EQ(period.fragLines.size(), cut.fragLines.size()) << what;
    for (size_t i = 0; i < cut.fragLines.size(); ++i) {
        ASSERT_EQ(std::memcmp(&period.fragLines[i], &cut.fragLines[i], sizeof(fragLine)), 0)
            << what << ": frag line " << i;
    }
}

// For every log with several days and several periods: the period's records
// are those of the log cut to the period, whether the log is read at once or
// in small chunks on several threads (a player's spelling then changes in
// one chunk and is seen in another). The generated logs write a name in
// another letter case now and then, so a player is often first seen in a
// period under another spelling than in the whole log.
TEST(PeriodsOfPlay, RecordsAreThoseOfTheCutLog) {
    zedo::LogReadOptions small;
    small.threads = 4;
    small.chunkBytes = 4096;
    const std::vector<zedo::LogReadOptions> readings = {{}, small};
    zedo::NameRules rules;
    std::string why;
    ASSERT_TRUE(rules.addAlias("Zedo/[HoF]Orvan/Kane", why)) << why;
    for (const auto& [name, log] : zedo::test::severalDayLogs()) {
        const std::vector<std::string> frags = zedo::test::fragLinesOf(log);
        for (const bool aliased : {false, true}) {
            for (zedo::LogReadOptions options : readings) {
                options.keepSpellings = true;
                zedo::test::LogRun whole = readLogFiles({{"log", log}}, options, aliased ? rules : zedo::NameRules{});
                ASSERT_EQ(whole.status, -1) << name;
                for (const int days : {1, 2, 3, 7, 3650}) {
                    zedo::Settings settings;
                    settings.periods = {{"p", days}};
                    zedo::findPeriods(settings, whole.g);
                    const zedo::PeriodOfPlay& p = whole.g.periods.front();
                    const std::string what = name + ", " + std::to_string(days) + " days" +
                                             (aliased ? ", aliased" : "") + ", chunk " +
                                             std::to_string(options.chunkBytes);
                    ASSERT_EQ(static_cast<size_t>(p.firstLine), zedo::test::lastDaysStart(frags, days)) << what;
                    ASSERT_EQ(p.lineCount, whole.g.fragLineCount - p.firstLine) << what;
                    glblInfo period = zedo::periodBase(whole.g);
                    zedo::periodRecords(whole.g, 0, period);
                    const glblInfo records = period;
                    zedo::periodDone(whole.g, period);
                    ASSERT_EQ(whole.g.fragLines.size(), static_cast<size_t>(whole.g.fragLineCount)) << what;
                    const zedo::test::LogRun cut =
                        readLogFiles({{"cut", zedo::test::logOf(frags, static_cast<size_t>(p.firstLine))}}, {},
                                     aliased ? rules : zedo::NameRules{});
                    expectSameRecords(records, cut.g, what);
                }
            }
        }
    }
}

// The case that the spellings exist for: a player first seen as Bob, later
// as BOB, is named BOB in a period that starts after the last Bob.
TEST(PeriodsOfPlay, PlayersAreNamedAsSpelledInThePeriod) {
    const std::string log = zedo::test::fragText("19981005200000", "DM-Deck16", "Bob", "Ann") +
                            zedo::test::fragText("19981006200000", "DM-Deck16", "BOB", "ann") +
                            zedo::test::fragText("19981006200100", "DM-Fractal", "Cid", "bOb") +
                            zedo::test::fragText("19981006200200", "DM-Fractal", "Bob", "Ann");
    zedo::LogReadOptions options;
    options.keepSpellings = true;
    zedo::test::LogRun whole = readLogFiles({{"log", log}}, options);
    ASSERT_EQ(whole.status, -1);
    EXPECT_EQ(whole.g.plNames, (std::vector<std::string>{"Bob", "Ann", "Cid"}));
    zedo::Settings settings;
    settings.periods = {{"day", 1}};
    zedo::findPeriods(settings, whole.g);
    glblInfo period = zedo::periodBase(whole.g);
    zedo::periodRecords(whole.g, 0, period);
    EXPECT_EQ(period.plNames, (std::vector<std::string>{"BOB", "ann", "Cid"}));
    EXPECT_EQ(period.mapNames, (std::vector<std::string>{"DM-Deck16", "DM-Fractal"}));
    EXPECT_EQ(period.fragLineCount, 3);
    EXPECT_EQ(period.fragLines[1].map, 1);
    EXPECT_EQ(period.fragLines[1].killer, 0);
}

}  // namespace
