// The days of play: where a day starts (midnight and DayStartsAt), their
// figures and sprees, a clock that steps back, and the weeks and months.
#include "stats/history_days.h"

#include <gtest/gtest.h>

#include "base/dates.h"
#include "board_fixture.h"
#include "fixtures.h"

namespace zedo {
namespace {

using test::BoardRun;
using test::feats::featSettings;
using test::feats::Line;
using test::feats::logOf;

std::vector<std::string> dayTexts(const std::vector<PlayDay>& days) {
    std::vector<std::string> out;
    for (const PlayDay& d : days) out.push_back(dayText(d.day) + "/" + std::to_string(d.incidents));
    return out;
}

// An evening of 5 July 1998 (a Sunday) that runs past midnight, one
// morning line on each side of 06:00 on 6 July, and a Monday night a week
// on.
const std::vector<Line> kNights = {
    {0, 0, 1, 23 * 3600 + 2400},       // Sun 23:40
    {0, 0, 1, 23 * 3600 + 3599},       // Sun 23:59:59
    {0, 1, 0, 86400 + 30},             // Mon 00:00:30
    {0, 0, 0, 86400 + 1200},           // Mon 00:20, a suicide
    {0, 2, 1, 86400 + 6 * 3600 - 1},   // Mon 05:59:59, a new match after a pause
    {0, 2, 0, 86400 + 6 * 3600},       // Mon 06:00
    {0, 2, 0, 8 * 86400 + 23 * 3600},  // Mon 13 July 23:00
};

TEST(HistoryDays, ADayStartsAtDayStartsAt) {
    const struct {
        int dayStartsAt;
        std::vector<std::string> days;
    } cases[] = {
        {6, {"1998-07-05/5", "1998-07-06/1", "1998-07-13/1"}},
        {0, {"1998-07-05/2", "1998-07-06/4", "1998-07-13/1"}},
        {1, {"1998-07-05/4", "1998-07-06/2", "1998-07-13/1"}},
    };
    for (const auto& c : cases) {
        const BoardRun run(logOf(kNights), featSettings(3, c.dayStartsAt));
        EXPECT_EQ(dayTexts(run.days()), c.days) << c.dayStartsAt;
    }
}

TEST(HistoryDays, TheFiguresOfADay) {
    const BoardRun run(logOf(kNights));
    const PlayDay& d = run.days().front();
    EXPECT_EQ(d.frags, 4);
    EXPECT_EQ(d.suis, 1);
    EXPECT_EQ(d.matches, 2);
    EXPECT_EQ(run.days()[1].matches, 0);  // its match started the day before
    EXPECT_EQ(run.days()[2].matches, 1);
    EXPECT_EQ(d.players, (std::vector<DayPlayer>{{0, 2, 1, 1}, {1, 1, 3, 0}, {2, 1, 0, 0}}));
    EXPECT_EQ(d.bestSpree.player, 0);
    EXPECT_EQ(d.bestSpree.figure, 2);
    EXPECT_EQ(topPlayers(d, false, 3), (std::vector<DayPlayer>{{0, 2, 1, 1}, {1, 1, 3, 0}, {2, 1, 0, 0}}));
    EXPECT_EQ(topPlayers(d, false, 1).size(), 1u);
    EXPECT_EQ(topPlayers(d, true, 3), (std::vector<DayPlayer>{{2, 1, 0, 0}}));  // only a net above 0
}

TEST(HistoryDays, WeeksRunMondayToSundayAndMonthsByTheCalendar) {
    const BoardRun run(logOf(kNights));
    const std::vector<PlayDay> weeks = groupDays(*run.g.history, false);
    ASSERT_EQ(weeks.size(), 3u);  // Sunday 5 July ends a week; the 6th and the 13th start one each
    EXPECT_EQ(dayText(weekOf(weeks[0].day)), "1998-06-29");
    EXPECT_EQ(weeks[0].incidents, 5);
    EXPECT_EQ(dayText(weeks[1].day), "1998-07-06");
    EXPECT_EQ(dayText(weeks[2].day), "1998-07-13");
    const std::vector<PlayDay> months = groupDays(*run.g.history, true);
    ASSERT_EQ(months.size(), 1u);
    EXPECT_EQ(monthOf(months[0].day), 199807);
    EXPECT_EQ(months[0].days, 3);
    EXPECT_EQ(months[0].incidents, 7);
    EXPECT_EQ(months[0].players.size(), 3u);  // each player once
    EXPECT_EQ(months[0].players[1], (DayPlayer{1, 1, 3, 0}));
}

// A clock that steps back into a day that was over adds to that day.
TEST(HistoryDays, AClockThatStepsBackAddsToItsDay) {
    const BoardRun run(logOf({{0, 0, 1, 86400 + 7 * 3600}, {0, 1, 0, 7 * 3600}, {0, 0, 1, 86400 + 8 * 3600}}));
    EXPECT_EQ(dayTexts(run.days()), (std::vector<std::string>{"1998-07-05/1", "1998-07-06/2"}));
    EXPECT_EQ(run.days()[1].players, (std::vector<DayPlayer>{{0, 2, 0, 0}, {1, 0, 2, 0}}));
}

TEST(HistoryDays, TheDaysAddUpToTheLog) {
    const BoardRun run(test::randomRun(7, 4000));
    int frags = 0, suis = 0, matches = 0;
    for (const PlayDay& d : run.days()) {
        frags += d.frags;
        suis += d.suis;
        matches += d.matches;
    }
    EXPECT_EQ(frags, run.g.totalFrags);
    EXPECT_EQ(suis, run.g.totalSuis);
    EXPECT_EQ(matches, static_cast<int>(run.matchStarts.size()));
}

}  // namespace
}  // namespace zedo
