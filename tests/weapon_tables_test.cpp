// The weapons' tables: a weapon page's leaderboard (the table, then the
// list of the others), its summary and records, the list of the weapons.
#include "tables/weapon_tables.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "test_util.h"

namespace zedo {
namespace {

using test::BoardRun;
using test::feats::Line;
using test::feats::logOf;

pathSet sitePaths() {
    pathSet p;
    p.plLinkBase = "players/ZedoStatsPlayer";
    return p;
}

TEST(WeaponTables, EveryPlayerOnTheLeaderboardTheFirstInATable) {
    // players 1 .. 60 each kill player 0 with the flak cannon, player k k times
    std::vector<Line> lines;
    int sec = 0;
    for (int k = 1; k <= 60; ++k)
        for (int n = 0; n < k; ++n) lines.push_back({0, k, 0, sec += 5, 6});
    lines.push_back({0, 60, 0, sec += 5, 5});  // and once with the eightball
    BoardRun run(logOf(lines));
    for (PlayerFeats& p : run.g.feats.players) p.hasPage = false;  // names without links
    const std::string html = test::captureFile([&](std::FILE* f) { TableWeaponPlayers(f, sitePaths(), run.g, 6); });
    EXPECT_EQ(html.substr(0, html.find('\n', html.find("<tr><td")) + 1),
              "<table border=1 cellpadding=2 cellspacing=0 class=zs-board data-zs-sortable>\n"
              "  <tr bgcolor=#581C3E><th scope=col>N&deg;</th><th scope=col>Player</th><th scope=col>Frags</th>"
              "<th scope=col>Of the player's frags</th></tr>\n"
              "  <tr><td align=right>1</td><td>P60</td><td align=right>60</td><td align=right>98.4%</td></tr>\n");
    EXPECT_NE(html.find("<tr><td align=right>50</td><td>P11</td><td align=right>11</td>"), std::string::npos);
    EXPECT_NE(html.find("</table>\n<ol class=zs-more-list start=51>\n<li>P10 10 (100.0%)</li>\n"), std::string::npos);
    EXPECT_TRUE(html.ends_with("<li>P1 1 (100.0%)</li>\n</ol>\n"));

    const std::string records = test::captureFile([&](std::FILE* f) { TableWeaponRecords(f, sitePaths(), run.g, 6); });
    EXPECT_NE(records.find("<td>Most kills in a match</td><td>P60</td><td align=right>60</td><td>DM-0</td>"),
              std::string::npos);
    const std::string summary = test::captureFile([&](std::FILE* f) { TableWeaponSummary(f, run.g, 6); });
    EXPECT_NE(summary.find("<th scope=row bgcolor=#581C3E>Share of the weapon frags</th><td align=right>99.9%</td>"),
              std::string::npos);
    const std::string list = test::captureFile([&](std::FILE* f) { TableWeaponList(f, sitePaths(), run.g); });
    EXPECT_NE(list.find("<tr><td><a href=\"weapons/FlakCannon.html\">FlakCannon</a></td><td align=right>1830</td>"
                        "<td align=right>0</td><td>P60</td></tr>"),
              std::string::npos);
    EXPECT_EQ(test::captureFile([&](std::FILE* f) { WeaponName(f, run.g, 10); }), "");  // "None" has no page
}

}  // namespace
}  // namespace zedo
