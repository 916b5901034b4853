// The tables of the matches: a match's scoreboard, records and neighbours,
// the last matches of the server and of a player, and the matches by day,
// as exact HTML on a small log.
#include "tables/match_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feat_fixtures.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "stats/global_tallies.h"
#include "stats/matches.h"
#include "test_util.h"

using namespace zedo;
using namespace zedo::test::feats;
using zedo::test::captureFile;

namespace {

// Builds one small log of four incidents, cuts it into two matches and compares the HTML of the
// match tables with literal text, so a changed space or attribute already fails. MatchSite
// prepares the log, the page links and the player table that the table writers read. Each test
// makes its own MatchSite, so what one test changes does not reach the other. captureFile gives
// back as a string what a writer puts into its FILE. Positions follow the log: 0 is the earlier
// match, 1 the later.
constexpr int kEvening = 20 * 3600;

// Two matches on DM-0: the second after a pause of an hour. Player 0 has a
// page, player 1 (named with markup) has none.
struct MatchSite {
    glblInfo g;
    pathSet paths;
    PlayerTable table;
    MatchSite() {
        // The last line comes 4000 - 60 = 3940 seconds after the third, which splits the log
        // although the map stays the same. The third line has player 1 on both sides, a suicide.
        g = logOf({{0, 0, 1, kEvening, 3, 0},
                   {0, 0, 1, kEvening + 2, 3, 0},
                   {0, 1, 1, kEvening + 60},
                   {0, 1, 0, kEvening + 4000, 1, 0}});
        // The markup characters must come out escaped both in the title attribute and in the
        // visible text.
        g.plNames[1] = "<b>&";
        MapChanges(g);
        // Only entry 0 gets hasPage; entry 1 keeps its default, for which the tables write a span
        // instead of a link.
        g.feats.players.resize(2);
        g.feats.players[0].hasPage = true;
        g.matches = indexMatches(g, featSettings());
        // The player's number and ".html" are put after this base, so player 0 is linked as
        // players/P0.html.
        paths.plLinkBase = "players/P";
        paths.pageLink[kPageMain] = "ZedoStats.html";
        plyrInfoInit(table, g.plCount);
    }
};

TEST(MatchTables, TheMatchPage) {
    MatchSite s;
    // Net is frags less deaths less suicides: player 0 has 2 - 0 - 0 = 2, player 1 has 0 - 2 - 1 =
    // -3. A player without a weapon frag gets "-" as main weapon.
    EXPECT_EQ(captureFile([&](std::FILE* f) { TableMatchScoreboard(f, s.paths, s.g, 0); }),
              "<table border=1 cellpadding=2 cellspacing=0 class=zs-scoreboard>\n"
              "  <tr bgcolor=#581C3E><th>#</th><th>Player</th><th>Frags</th><th>Deaths</th><th>Suicides</th>"
              "<th>Net</th><th>Best spree</th><th>Best multi</th><th>First blood</th><th>Main weapon</th></tr>\n"
              "  <tr><td align=right>1</td><td><a class=zs-name href=\"players/P0.html\" title=\"P0\">P0</a></td><td "
              "align=right>2</td>"
              "<td align=right>0</td><td align=right>0</td><td align=right>2</td><td align=right>2</td>"
              "<td align=right>2</td><td>yes</td><td>Stinger</td></tr>\n"
              "  <tr><td align=right>2</td><td><span class=zs-name "
              "title=\"&lt;b&gt;&amp;\">&lt;b&gt;&amp;</span></td><td align=right>0</td><td align=right>2</td>"
              "<td align=right>1</td><td align=right>-3</td><td align=right>0</td><td align=right>0</td><td></td>"
              "<td>-</td></tr>\n"
              "</table>\n");
    // Both records come from the two kills at 20:00:00 and 20:00:02, hence 2 kills in 2 s.
    EXPECT_EQ(captureFile([&](std::FILE* f) { TableMatchRecords(f, s.paths, s.g, 0); }),
              "<table border=1 cellpadding=2 cellspacing=0 class=zs-match-records>\n"
              "  <tr bgcolor=#581C3E><th>Record</th><th>Player</th><th>Figure</th></tr>\n"
              "  <tr><td>Longest spree</td><td><a class=zs-name href=\"players/P0.html\" title=\"P0\">P0</a></td><td>2 "
              "kills</td></tr>\n"
              "  <tr><td>Fastest multi-kill</td><td><a class=zs-name href=\"players/P0.html\" "
              "title=\"P0\">P0</a></td><td>2 kills in 2 s</td></tr>\n"
              "</table>\n");
    // Match 1 is the last one, so the list holds a link back to match 0 and no item for a next
    // match.
    EXPECT_EQ(captureFile([&](std::FILE* f) { MatchNeighbours(f, s.g, 1); }),
              "<ul class=zs-match-nav>\n"
              "<li><a href=\"matches/19980705-200000-DM-0.html\" rel=prev>&larr; DM-0, 1998-07-05 20:00:00</a></li>\n"
              "</ul>\n");
    // 4000 seconds after 20:00:00 are 1 h 6 min 40 s, which gives 21:06:40.
    EXPECT_EQ(captureFile([&](std::FILE* f) { MatchTitle(f, s.g, 1); }), "DM-0, 1998-07-05 21:06:40\n");
    // no match at the position: nothing
    EXPECT_EQ(captureFile([&](std::FILE* f) { TableMatchScoreboard(f, s.paths, s.g, 2); }), "");
}

TEST(MatchTables, TheListsOfMatches) {
    MatchSite s;
    // The "%s" marks where a caption may stand, before the header row. It is replaced as plain
    // text by headWith and never goes through printf.
    const std::string head =
        "<table border=1 cellpadding=2 cellspacing=0 class=zs-matches>\n"
        "%s  <tr bgcolor=#581C3E><th>Start</th><th>Map</th><th>Players</th><th>Incidents</th><th>Winner</th></tr>\n";
    // Player 1 wins this match with its single frag, so the winner's cell shows the escaped name
    // without a link.
    const std::string second =
        "  <tr><td nowrap><a href=\"matches/19980705-210640-DM-0.html\">1998-07-05 21:06:40</a></td><td>DM-0</td>"
        "<td align=right>2</td><td align=right>1</td><td><span class=zs-name "
        "title=\"&lt;b&gt;&amp;\">&lt;b&gt;&amp;</span></td></tr>\n";
    const std::string first =
        "  <tr><td nowrap><a href=\"matches/19980705-200000-DM-0.html\">1998-07-05 20:00:00</a></td><td>DM-0</td>"
        "<td align=right>2</td><td align=right>3</td><td><a class=zs-name href=\"players/P0.html\" "
        "title=\"P0\">P0</a></td></tr>\n";
    auto headWith = [&](const std::string& caption) {
        std::string h = head;
        h.replace(h.find("%s"), 2, caption);
        return h;
    };
    // A limit above the number of matches gives them all, the newest first.
    EXPECT_EQ(captureFile([&](std::FILE* f) { TableLastMatches(f, s.paths, s.g, 20); }),
              headWith("") + second + first + "</table>\n");
    // With a limit of 1 it is the older match that is left out.
    EXPECT_EQ(captureFile([&](std::FILE* f) { TableLastMatches(f, s.paths, s.g, 1); }),
              headWith("") + second + "</table>\n");
    // the day of play starts at 6 o'clock: both on 1998-07-05, under its date with their times alone
    auto timeOnly = [](std::string row) {
        // The search starts at the end of the link's opening tag, so the file name in the href
        // stays whole. The 11 characters erased are the date and the space after it: "1998-07-05
        // 21:06:40" becomes "21:06:40".
        row.erase(row.find("1998-07-05 ", row.find("\">")), 11);
        return row;
    };
    const std::string day =
        headWith("  <caption>1998-07-05</caption>\n") + timeOnly(second) + timeOnly(first) + "</table>\n";
    // Month 0 puts no limit on the days; a month is otherwise given as year * 100 + month, so
    // 199807 finds the same day.
    EXPECT_EQ(captureFile([&](std::FILE* f) { TableMatchesByDay(f, s.paths, s.g, 0); }), day);
    EXPECT_EQ(captureFile([&](std::FILE* f) { TableMatchesByDay(f, s.paths, s.g, 199807); }), day);
    // A month without matches writes nothing at all, not even an empty table.
    EXPECT_EQ(captureFile([&](std::FILE* f) { TableMatchesByDay(f, s.paths, s.g, 199808); }), "");
    // Both matches fall in the same month, which is listed once.
    EXPECT_EQ(captureFile([&](std::FILE* f) { MatchMonthLinks(f, s.g, 0); }),
              "<ul class=zs-months>\n<li><a href=\"matches/1998-07.html\">1998-07</a></li>\n</ul>\n");

    // the player's last matches, the newest first, with the place taken
    s.table.players[1]->index = 1;
    // Place is the player's row on that match's scoreboard out of all its players: first in the
    // later match with 1 frag, second in the earlier one with none.
    EXPECT_EQ(captureFile([&](std::FILE* f) { TablePlayerMatches(f, s.g, s.table.players, 1); }),
              "<table border=1 cellpadding=2 cellspacing=0 class=zs-player-matches>\n"
              "  <tr bgcolor=#581C3E><th>Start</th><th>Map</th><th>Place</th><th>Frags</th><th>Deaths</th>"
              "<th>Suicides</th></tr>\n"
              "  <tr><td nowrap><a href=\"matches/19980705-210640-DM-0.html\">1998-07-05 21:06:40</a></td>"
              "<td>DM-0</td><td align=right>1 of 2</td><td align=right>1</td><td align=right>0</td>"
              "<td align=right>0</td></tr>\n"
              "  <tr><td nowrap><a href=\"matches/19980705-200000-DM-0.html\">1998-07-05 20:00:00</a></td>"
              "<td>DM-0</td><td align=right>2 of 2</td><td align=right>0</td><td align=right>2</td>"
              "<td align=right>1</td></tr>\n"
              "</table>\n");
}

}  // namespace
