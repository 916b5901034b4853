// The server's activity by day of play, hour and weekday, and a player's
// figures per day played.
#include "stats/activity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/dates.h"
#include "fixtures.h"
#include "model/records.h"
#include "stats/global_tallies.h"
#include "stats/player_tallies.h"
#include "test_util.h"

using namespace zedo;

namespace {

// The settings with a day of play that starts at `hour` o'clock.
Settings dayStart(int hour = 6) {
    Settings s;
    s.dayStartsAt = hour;
    return s;
}

int64_t dayOf(int date) { return dayOfStamp(date, 120000, 0); }

std::vector<PlayerDay> daysOfPlayer(const glblInfo& g, int n, const Settings& settings = dayStart()) {
    plyrInfo p;
    p.index = n;
    return playerDays(g, settings, p);
}

TEST(Activity, DaysHoursAndWeekdaysByTheStampAndTheHourADayStarts) {
    // Monday 5 Oct 1998 evening into the night, Tuesday 06:00 starts a new day.
    const glblInfo g = test::recordsOf({test::stampedFrag(19981005, 210000), test::stampedFrag(19981005, 215959),
                                        test::stampedFrag(19981006, 12000), test::stampedFrag(19981006, 55959),
                                        test::stampedFrag(19981006, 60000), test::stampedFrag(19981011, 230000)});
    const ServerActivity a = serverActivity(g, dayStart());
    ASSERT_EQ(a.days.size(), 3u);
    EXPECT_EQ(a.days[0].day, dayOf(19981005));
    EXPECT_EQ(a.days[0].incidents, 4);  // the night belongs to Monday
    EXPECT_EQ(a.days[1].day, dayOf(19981006));
    EXPECT_EQ(a.days[1].incidents, 1);
    EXPECT_EQ(a.days[2].day, dayOf(19981011));
    EXPECT_EQ(a.hours[21], 2);
    EXPECT_EQ(a.hours[1], 1);
    EXPECT_EQ(a.hours[5], 1);
    EXPECT_EQ(a.hours[6], 1);
    EXPECT_EQ(a.hours[23], 1);
    EXPECT_EQ(a.weekdays[0], 4);  // Monday first
    EXPECT_EQ(a.weekdays[1], 1);
    EXPECT_EQ(a.weekdays[6], 1);  // Sunday last
    EXPECT_EQ(a.incidents, 6);
}

TEST(Activity, OutOfRangeClockFieldsCarryOverAsTheCalendarDoes) {
    // 23:60:00 is midnight of the next date; 24:30:00 is 00:30 of the next.
    const ServerActivity a = serverActivity(
        test::recordsOf({test::stampedFrag(19981005, 236000), test::stampedFrag(19981005, 243000)}), dayStart(0));
    ASSERT_EQ(a.days.size(), 1u);
    EXPECT_EQ(a.days[0].day, dayOf(19981006));
    EXPECT_EQ(a.hours[0], 2);
}

TEST(Activity, StampsSteppingBackCountAsInOrder) {
    std::vector<fragLine> lines = {test::stampedFrag(19981005, 200000), test::stampedFrag(19981007, 210000),
                                   test::stampedFrag(19981005, 230000), test::stampedFrag(19981006, 10000),
                                   test::stampedFrag(19981004, 220000), test::stampedFrag(19981007, 210500)};
    const ServerActivity shuffled = serverActivity(test::recordsOf(lines), dayStart());
    std::sort(lines.begin(), lines.end(), [](const fragLine& a, const fragLine& b) {
        return stampSeconds(a.date, a.time) < stampSeconds(b.date, b.time);
    });
    const ServerActivity sorted = serverActivity(test::recordsOf(lines), dayStart());
    ASSERT_EQ(shuffled.days.size(), sorted.days.size());
    for (size_t i = 0; i < sorted.days.size(); ++i) {
        EXPECT_EQ(shuffled.days[i].day, sorted.days[i].day);
        EXPECT_EQ(shuffled.days[i].incidents, sorted.days[i].incidents);
    }
    EXPECT_EQ(shuffled.hours, sorted.hours);
    EXPECT_EQ(shuffled.weekdays, sorted.weekdays);
}

TEST(Activity, PlayerDaysCountAsThePlayersPerMapFigures) {
    // suicide, death, frag, and a kill in which the victim held no weapon (the
    // killer's suicide) on one day; a death on the next
    const glblInfo g = test::recordsOf(
        {test::stampedFrag(19981005, 200000, 1, 1), test::stampedFrag(19981005, 200100, 1, 0),
         test::stampedFrag(19981005, 200200, 0, 1), test::stampedFrag(19981005, 200300, 0, 1, kWeapNone, 3),
         test::stampedFrag(19981005, 200400, 2, 0), test::stampedFrag(19981006, 200000, 1, 2)});
    const std::vector<PlayerDay> days = daysOfPlayer(g, 1);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].day, dayOf(19981005));
    EXPECT_EQ(days[0].frags, 1);
    EXPECT_EQ(days[0].deaths, 1);
    EXPECT_EQ(days[0].suis, 2);
    EXPECT_EQ(days[0].net(), -2);
    EXPECT_EQ(days[1].deaths, 1);
    EXPECT_TRUE(daysOfPlayer(g, 7).empty());

    // A larger run: every player's days add up to their per-map figures.
    std::mt19937 rng(7);
    std::vector<fragLine> lines;
    for (int i = 0; i < 4000; ++i) {
        fragLine f = test::stampedFrag(19981001 + static_cast<int>(rng() % 20), static_cast<int>(rng() % 24) * 10000,
                                       static_cast<int>(rng() % 9), static_cast<int>(rng() % 9),
                                       static_cast<int>(rng() % 12) - 1, static_cast<int>(rng() % 12) - 1);
        f.map = i / 500 % 3;  // runs of lines on one map
        lines.push_back(f);
    }
    glblInfo big = test::recordsOf(lines);
    big.mapCount = 3;
    big.mapNames = {"A", "B", "C"};
    PlayerTable table;
    plyrInfoInit(table, big.plCount);
    MapChanges(big);
    plFragsDeathsSuis(big, table.players);
    for (const plyrInfo* p : table.players) {
        int frags = 0, deaths = 0, suis = 0;
        for (const MapTally& t : p->perMap) frags += t.frags, deaths += t.deaths, suis += t.suis;
        int dayFrags = 0, dayDeaths = 0, daySuis = 0;
        for (const PlayerDay& d : daysOfPlayer(big, p->index))
            dayFrags += d.frags, dayDeaths += d.deaths, daySuis += d.suis;
        EXPECT_EQ(dayFrags, frags) << p->index;
        EXPECT_EQ(dayDeaths, deaths) << p->index;
        EXPECT_EQ(daySuis, suis) << p->index;
    }
}

// The steps of a run count once for every chart; what they leave must be
// what a chart counts by itself, damaged stamps and lines out of order
// included.
TEST(Activity, TheRunsStepsCountAsTheChartsDo) {
    std::mt19937 rng(11);
    std::vector<fragLine> lines;
    for (int i = 0; i < 3000; ++i) {
        int time =
            static_cast<int>(rng() % 24) * 10000 + static_cast<int>(rng() % 60) * 100 + static_cast<int>(rng() % 60);
        if (i % 97 == 0) time = static_cast<int>(rng() % 1000000);  // minutes or seconds past 59, hours past 23
        lines.push_back(test::stampedFrag(19981001 + static_cast<int>(rng() % 9), time, static_cast<int>(rng() % 6),
                                          static_cast<int>(rng() % 6), static_cast<int>(rng() % 12) - 1,
                                          static_cast<int>(rng() % 12) - 1));
    }
    glblInfo g = test::recordsOf(lines);
    const Settings five = dayStart(5);
    const ServerActivity counted = serverActivity(g, five);
    DaysAndHours(g, five);
    const ServerActivity stored = serverActivity(g, five);
    EXPECT_EQ(stored.days, counted.days);
    EXPECT_EQ(stored.hours, counted.hours);
    EXPECT_EQ(stored.weekdays, counted.weekdays);
    EXPECT_EQ(stored.incidents, 3000);

    // the players shared out among any number of parts
    for (const Workers w : {Workers{1, 1}, Workers{3, 1}, Workers{7, 1}}) {
        PlayerTable table;
        plyrInfoInit(table, g.plCount);
        std::reverse(table.players.begin(), table.players.end());  // not in player-number order
        plDaysPlayed(g, five, table.players, 4, w);
        for (size_t i = 0; i < table.players.size(); ++i) {
            const plyrInfo& p = *table.players[i];
            EXPECT_EQ(perDayOf(p).empty(), i >= 4) << i << " on " << w.threads << " threads";
            if (i < 4) {
                EXPECT_EQ(perDayOf(p), daysOfPlayer(g, p.index, five)) << p.index << " on " << w.threads << " threads";
            }
        }
    }

    // lines that change after the count are counted again
    g.fragLines.resize(10);
    g.fragLineCount = 10;
    EXPECT_EQ(serverActivity(g, five).incidents, 10);
}

TEST(Activity, NoFragLinesNoActivity) {
    const ServerActivity a = serverActivity(test::recordsOf({}), dayStart());
    EXPECT_TRUE(a.days.empty());
    EXPECT_EQ(a.incidents, 0);
}

}  // namespace
