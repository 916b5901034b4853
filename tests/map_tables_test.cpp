// The maps' tables: a map page's tables in full on a small log whose map and
// player names are hostile, the list of the maps, and nothing without boards.
#include "tables/map_tables.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "model/vocabulary.h"
#include "stats/matches.h"
#include "stats/workers.h"
#include "test_util.h"

namespace zedo {
namespace {

using test::BoardRun;
using test::feats::Line;
using test::feats::logOf;

// Runs small logs of kills through BoardRun and compares the HTML that the map table functions
// write with the exact text expected, so a changed attribute, space or row order fails a test.
// Each test builds a run, adjusts run.g where it needs to, then captures what a function writes to
// a FILE*. The run made here has one map and two players whose names carry markup, so the expected
// text also pins the escaping.
BoardRun hostileRun() {
    // Each entry is map, killer, victim, second of the day: Zed kills Bob at 20:00:00 and
    // 20:00:10, then Bob kills himself at 20:00:20. That gives 3 incidents, 2 frags and 1 suicide.
    glblInfo log = logOf({{0, 0, 1, 20 * 3600}, {0, 0, 1, 20 * 3600 + 10}, {0, 1, 1, 20 * 3600 + 20}});
    // The names go in by index, so this list needs one entry for map 0 and the next needs two, for
    // players 0 and 1.
    log.mapNames = {"DM-<b>&\"Deck\""};
    log.plNames = {"<i>Zed</i>", "Bob"};
    return BoardRun(std::move(log));
}

// A player's link is plLinkBase with the index and .html appended, as in
// players/ZedoStatsPlayer0.html. The main page's head is the path from which mapTemplate derives
// its own.
pathSet sitePaths() {
    pathSet p;
    p.plLinkBase = "players/ZedoStatsPlayer";
    p.pageHead[kPageMain] = "./headers/ZedoStatsHead.html";
    return p;
}

TEST(MapTables, AMapPageOnASmallLog) {
    BoardRun run = hostileRun();
    run.g.feats.players[1].hasPage = false;  // Zed has a page, Bob none
    const pathSet paths = sitePaths();
    EXPECT_EQ(test::captureFile([&](std::FILE* f) { MapName(f, run.g, 0); }), "DM-&lt;b&gt;&amp;&quot;Deck&quot;\n");
    // The time played runs from the first incident to the last, 20:00:00 to 20:00:20, and the
    // closing suicide counts towards it.
    EXPECT_EQ(test::captureFile([&](std::FILE* f) { TableMapSummary(f, run.g, 0); }),
              "<table border=1 cellpadding=2 cellspacing=0 class=zs-card>\n"
              "  <tr><th scope=row bgcolor=#581C3E>Matches played</th><td align=right>1</td></tr>\n"
              "  <tr><th scope=row bgcolor=#581C3E>Time played</th><td align=right>20 Secs</td></tr>\n"
              "  <tr><th scope=row bgcolor=#581C3E>Incidents</th><td align=right>3</td></tr>\n"
              "  <tr><th scope=row bgcolor=#581C3E>Frags</th><td align=right>2</td></tr>\n"
              "  <tr><th scope=row bgcolor=#581C3E>Suicides</th><td align=right>1</td></tr>\n"
              "  <tr><th scope=row bgcolor=#581C3E>Players</th><td align=right>2</td></tr>\n"
              "</table>\n");
    // Net is frags less deaths and suicides: Bob has 0 - 2 - 1 = -3. His suicide is not among his
    // deaths. Without a page his name is plain text, while Zed's is a link.
    EXPECT_EQ(
        test::captureFile([&](std::FILE* f) { TableMapPlayers(f, paths, run.g, 0); }),
        "<table border=1 cellpadding=2 cellspacing=0 class=zs-board data-zs-sortable>\n"
        "  <tr bgcolor=#581C3E><th scope=col>N&deg;</th><th scope=col>Player</th><th scope=col>Frags</th>"
        "<th scope=col>Deaths</th><th scope=col>Suicides</th><th scope=col>Net</th>"
        "<th scope=col>Best spree</th></tr>\n"
        "  <tr><td align=right>1</td><td><a href=\"players/ZedoStatsPlayer0.html\">&lt;i&gt;Zed&lt;/i&gt;</a></td>"
        "<td align=right>2</td><td align=right>0</td><td align=right>0</td><td align=right>2</td>"
        "<td align=right>2</td></tr>\n"
        "  <tr><td align=right>2</td><td>Bob</td><td align=right>0</td><td align=right>2</td>"
        "<td align=right>1</td><td align=right>-3</td><td align=right>0</td></tr>\n"
        "</table>\n");
    // Both records carry the time of the kill that reached the figure, Zed's second at 20:00:10,
    // not the start or end of the match.
    EXPECT_EQ(
        test::captureFile([&](std::FILE* f) { TableMapRecords(f, paths, run.g, 0); }),
        "<table border=1 cellpadding=2 cellspacing=0 class=zs-records>\n"
        "  <tr bgcolor=#581C3E><th scope=col>Record</th><th scope=col>Player</th><th scope=col>Kills</th>"
        "<th scope=col>When</th></tr>\n"
        "  <tr><td>Longest spree</td><td><a href=\"players/ZedoStatsPlayer0.html\">&lt;i&gt;Zed&lt;/i&gt;</a></td>"
        "<td align=right>2</td><td nowrap>1998-07-05 20:00:10</td></tr>\n"
        "  <tr><td>Most kills in a match</td><td><a href=\"players/ZedoStatsPlayer0.html\">&lt;i&gt;Zed&lt;/i&gt;</a>"
        "</td><td align=right>2</td><td nowrap>1998-07-05 20:00:10</td></tr>\n"
        "</table>\n");
    // Only pieces of the chart are checked: all 3 incidents fall in the hour from 20:00, hence
    // 100.0%, and the map name's raw tag must not get through.
    const std::string chart = test::captureFile([&](std::FILE* f) { ChartMapHours(f, run.g, 0); });
    EXPECT_NE(chart.find("zs-chart-map-hours"), std::string::npos);
    EXPECT_NE(chart.find("<title>20:00 to 21:00: 3 incidents, 100.0%</title>"), std::string::npos);
    EXPECT_EQ(chart.find("<b>"), std::string::npos);
    // The map's name appears in two forms: the link has an underscore for each of < > & and the
    // quotes, the visible text has HTML entities.
    EXPECT_EQ(test::captureFile([&](std::FILE* f) { TableMapList(f, run.g); }),
              "<table border=1 cellpadding=2 cellspacing=0 class=zs-maps data-zs-sortable>\n"
              "  <tr bgcolor=#581C3E><th scope=col>Map</th><th scope=col>Matches</th><th scope=col>Time "
              "played</th><th scope=col>Frags</th></tr>\n"
              "  <tr><td><a href=\"maps/DM-_b___Deck_.html\">DM-&lt;b&gt;&amp;&quot;Deck&quot;</a></td>"
              "<td align=right>1</td><td align=right nowrap>20 Secs</td><td align=right>2</td></tr>\n"
              "</table>\n");
    // The map pages' head keeps the main head's directory, with Map put before Head.html.
    EXPECT_EQ(mapTemplate(paths), "./headers/ZedoStatsMapHead.html");
}

TEST(MapTables, TheLastMatchesOfTheMapLinkTheirPages) {
    // DM-0 at 20:00, DM-1 at 20:10, DM-0 at 20:20 and, after an idle hour, at 21:30
    BoardRun run(logOf({{0, 0, 1, 72000}, {1, 0, 1, 72600}, {0, 1, 0, 73200}, {0, 1, 0, 73210}, {0, 0, 1, 77400}}));
    // With no player pages, the winners below are bare names.
    for (PlayerFeats& p : run.g.feats.players) p.hasPage = false;
    const std::string none = test::captureFile([&](std::FILE* f) { TableMapMatches(f, sitePaths(), run.g, 0); });
    EXPECT_EQ(none, "");  // a site without match pages
    // The table depends on this index as well as on the boards: the same call wrote nothing before
    // it was filled.
    run.g.matches = indexMatches(run.g, run.settings, Workers{});
    // The newest match comes first and DM-1's is left out. The kills at 73200 and 73210 share a
    // match, so its row shows 2 incidents and P1 as winner; 77400 is 21:30:00, 4190 seconds later,
    // and starts another. Each page's name is made of the start's date and time and the map.
    EXPECT_EQ(test::captureFile([&](std::FILE* f) { TableMapMatches(f, sitePaths(), run.g, 0); }),
              "<table border=1 cellpadding=2 cellspacing=0 class=zs-map-matches>\n"
              "  <tr bgcolor=#581C3E><th scope=col>Start</th><th scope=col>Players</th><th scope=col>Incidents</th>"
              "<th scope=col>Winner</th></tr>\n"
              "  <tr><td nowrap><a href=\"matches/19980705-213000-DM-0.html\">1998-07-05 21:30:00</a></td>"
              "<td align=right>2</td><td align=right>1</td><td>P0</td></tr>\n"
              "  <tr><td nowrap><a href=\"matches/19980705-202000-DM-0.html\">1998-07-05 20:20:00</a></td>"
              "<td align=right>2</td><td align=right>2</td><td>P1</td></tr>\n"
              "  <tr><td nowrap><a href=\"matches/19980705-200000-DM-0.html\">1998-07-05 20:00:00</a></td>"
              "<td align=right>2</td><td align=right>1</td><td>P0</td></tr>\n"
              "</table>\n");
}

TEST(MapTables, NothingWithoutBoardsOrAMap) {
    BoardRun run = hostileRun();
    const pathSet paths = sitePaths();
    // All five write into one capture, so output from any of them makes the string non-empty.
    const auto all = [&](int map) {
        return test::captureFile([&](std::FILE* f) {
            MapName(f, run.g, map);
            TableMapSummary(f, run.g, map);
            TableMapPlayers(f, paths, run.g, map);
            TableMapRecords(f, paths, run.g, map);
            ChartMapHours(f, run.g, map);
        });
    };
    // The only map is number 0, so -1 and 1 are the nearest indexes outside the range on either
    // side.
    EXPECT_EQ(all(-1), "");
    EXPECT_EQ(all(1), "");
    // Map 0 still has its name in run.g, yet without boards even MapName must write nothing.
    run.g.mapBoards.reset();
    EXPECT_EQ(all(0), "");
    EXPECT_EQ(test::captureFile([&](std::FILE* f) { TableMapList(f, run.g); }), "");
}

}  // namespace
}  // namespace zedo
