#include "stats/day_results.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/dates.h"
#include "fixtures.h"

namespace {

using zedo::DayMatch;
using zedo::DayPlayer;
using zedo::test::recordsOf;
using zedo::test::stampedFrag;

zedo::fragLine onMap(zedo::fragLine f, int map) {
    f.map = map;
    return f;
}

// A night that runs past midnight is one day (DayStartsAt 6); the figures
// count frags, deaths and suicides as the tallies do; the best three come
// by frags, then net, then player number; a match ends where the map
// changes or where more than 30 minutes pass; the records set on a day are
// listed with it.
TEST(DayResults, EveningsWithTheirBestPlayersMatchesAndRecords) {
    std::vector<zedo::fragLine> lines = {
        stampedFrag(19981004, 200000, 1, 0),            // day 1: P0 kills P1
        stampedFrag(19981005, 10000, 1, 1),             // day 1 after midnight: P1's suicide
        stampedFrag(19981005, 200000, 0, 1),            // day 2: P1 kills P0
        stampedFrag(19981005, 200100, 0, 2),            // P2 kills P0
        onMap(stampedFrag(19981005, 200200, 1, 3), 1),  // a new map, a new match: P3 kills P1
        onMap(stampedFrag(19981005, 203300, 3, 2), 1),  // 31 minutes later, a new match: P2 kills P3
        stampedFrag(19981005, 203400, 3, 3),            // back to map 0, P3's suicide
    };
    zedo::glblInfo g = recordsOf(lines, 4);
    g.mapNames.push_back("DM-Morpheus");
    g.feats.bestSpree = {2, 5, 1, 19981005, 200200};  // set on day 2
    g.feats.dayKills = {0, 3, 0, 19981004, 200000};   // set on day 1
    zedo::Settings settings;

    const std::vector<zedo::DayResult> days = zedo::lastDaysOfPlay(g, settings, 50);
    ASSERT_EQ(days.size(), 2u);
    const zedo::DayResult& last = days[0];
    EXPECT_EQ(zedo::dayText(last.day), "1998-10-05");
    EXPECT_EQ(last.firstLine, 2);
    EXPECT_EQ(last.lastLine, 6);
    EXPECT_EQ(last.frags, 4);
    EXPECT_EQ(last.suicides, 1);
    EXPECT_EQ(last.players, 4);
    // P1 and P3 have a frag each; P1's net is 0, P3's -1 (a death and a suicide)
    EXPECT_EQ(last.top, (std::vector<DayPlayer>{{2, 2, 0, 0}, {1, 1, 1, 0}, {3, 1, 1, 1}}));
    EXPECT_EQ(last.matches, (std::vector<DayMatch>{{0, 2, 2}, {1, 4, 1}, {1, 5, 1}, {0, 6, 1}}));
    EXPECT_EQ(last.records, std::vector<int>{0});

    const zedo::DayResult& first = days[1];
    EXPECT_EQ(zedo::dayText(first.day), "1998-10-04");
    EXPECT_EQ(first.frags, 1);
    EXPECT_EQ(first.suicides, 1);
    EXPECT_EQ(first.top, (std::vector<DayPlayer>{{0, 1, 0, 0}, {1, 0, 1, 1}}));
    EXPECT_EQ(first.records, std::vector<int>{3});

    // only the last day asked for; none for a log without frag lines
    const std::vector<zedo::DayResult> one = zedo::lastDaysOfPlay(g, settings, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], last);
    EXPECT_TRUE(zedo::lastDaysOfPlay(recordsOf({}, 0), settings, 50).empty());
}

// Of a long log only the last days are walked and returned, latest first.
TEST(DayResults, TheLastDaysOfALongLog) {
    std::vector<zedo::fragLine> lines;
    for (int d = 1; d <= 28; ++d) {
        lines.push_back(stampedFrag(19990200 + d, 200000, 0, 1));
        lines.push_back(stampedFrag(19990200 + d, 200500, 1, 0));
    }
    const zedo::glblInfo g = recordsOf(lines, 2);
    const std::vector<zedo::DayResult> days = zedo::lastDaysOfPlay(g, zedo::Settings{}, 5);
    ASSERT_EQ(days.size(), 5u);
    for (size_t i = 0; i < days.size(); ++i) {
        EXPECT_EQ(zedo::dayText(days[i].day), "1999-02-" + std::to_string(28 - i)) << i;
        EXPECT_EQ(days[i].frags, 2);
    }
    EXPECT_EQ(days.back().firstLine, 2 * 23);
}

}  // namespace
