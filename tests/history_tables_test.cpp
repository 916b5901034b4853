// The history page's table: the months newest first, a week's row before
// its days, the anchors, and the players escaped.
#include "tables/history_tables.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "test_util.h"

namespace zedo {
namespace {

using test::BoardRun;
using test::feats::Line;
using test::feats::logOf;

TEST(HistoryTables, MonthsWeeksAndDaysWithTheirAnchors) {
    const int day = 86400;
    // Thursday 30 July and Saturday 1 August 1998 (one week), then 3 August
    glblInfo log = logOf({{0, 0, 1, 25 * day + 20 * 3600},
                          {0, 0, 1, 27 * day + 20 * 3600},
                          {0, 1, 0, 27 * day + 20 * 3600 + 5},
                          {0, 1, 0, 29 * day + 20 * 3600}});
    log.plNames = {"<Zed>", "Bob"};
    BoardRun run(std::move(log));
    for (PlayerFeats& p : run.g.feats.players) p.hasPage = false;  // names without links
    pathSet paths;
    paths.plLinkBase = "players/ZedoStatsPlayer";
    const std::string html = test::captureFile([&](std::FILE* f) { TableHistory(f, paths, run.g); });
    const auto at = [&](const std::string& text) { return html.find(text); };
    // August first and open, July after it
    ASSERT_NE(at("<details class=zs-month id=\"month-199808\" open>\n"
                 "<summary>August 1998: 3 frags, 2 matches, 2 players, 2 days of play</summary>\n"),
              std::string::npos);
    ASSERT_NE(at("<details class=zs-month id=\"month-199807\">\n"), std::string::npos);
    EXPECT_LT(at("month-199808"), at("month-199807"));
    // the week of Monday 27 July: anchored in August, where its last day is;
    // shown again in July without its anchor
    EXPECT_NE(
        at("<tr class=zs-week id=\"week-19980727\"><th scope=row nowrap>Week of 1998-07-27</th>"
           "<td align=right>2</td><td align=right>3</td><td align=right>2</td>"
           "<td>&lt;Zed&gt;&nbsp;2, Bob&nbsp;1</td><td>&lt;Zed&gt;&nbsp;1</td><td>&lt;Zed&gt;&nbsp;1</td></tr>\n"),
        std::string::npos);
    EXPECT_NE(at("<tr class=zs-week><th scope=row nowrap>Week of 1998-07-27</th>"), std::string::npos);
    EXPECT_NE(at("<tr class=zs-day id=\"day-19980801\"><th scope=row nowrap>1998-08-01 Sat</th>"), std::string::npos);
    EXPECT_LT(at("id=\"week-19980803\""), at("id=\"week-19980727\""));
    EXPECT_LT(at("id=\"day-19980803\""), at("id=\"day-19980801\""));
    EXPECT_EQ(historyDayAnchor(run.days().front().day), "day-19980730");
    for (const char* anchor : {"day-19980730", "day-19980801", "day-19980803", "week-19980727", "week-19980803"}) {
        const std::string id = std::string("id=\"") + anchor + "\"";
        EXPECT_NE(at(id), std::string::npos) << anchor;
        EXPECT_EQ(html.find(id, at(id) + 1), std::string::npos) << anchor << " twice";
    }
}

}  // namespace
}  // namespace zedo
