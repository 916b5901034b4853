/*
 * Checks the player lists byte for byte: the overview in three columns, sorted by name or by
 * netto, the quick finder, and the links between the pages of a long list. Each test starts from a
 * fresh ListFixture, changes the counts if it needs to, captures what a writer puts out, and
 * compares it with text built from `frame`, `row` and `kFiller`. The writers share the fixture's
 * player array, and sorting a list reorders it, so several tests also check the order left behind
 * and which players have a link.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/player_lists.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::captureFile;

namespace {

// Seven players with statistics pages and one more that has none.
struct ListFixture {
    glblInfo g;
    pathSet paths;
    // `players` points into this vector, so it must not grow once the constructor is done, and a
    // copied fixture would still point into the original.
    std::vector<plyrInfo> records;
    PlayerList players;

    ListFixture() {
        struct Row {
            int index;
            const char* name;
            double netto;
            int incSum;
        };
        // The values are chosen to tell orders apart. Names sort by byte, so the quote and < come
        // before the capitals, and "ann" comes after Zed. Index 12 stands at position 6, which
        // shows whether a link uses the index or the position. Aaron, the last, would rank high in
        // either order if he were listed by mistake.
        const Row rows[] = {{0, "Zed", 50.0, 10},       {1, "ann", -12.4, 5},    {2, "<b>", 7.5, 40},
                            {3, "Tom", 100.0, 1},       {4, "\"Q\"", -100.0, 3}, {5, "Bob", 0.0, 2},
                            {12, "Ann & Bo", 33.3, 12}, {7, "Aaron", 90.0, 99}};
        for (const Row& r : rows) {
            plyrInfo p;
            p.index = r.index;
            p.name = r.name;
            p.netto = r.netto;
            p.incSum = r.incSum;
            records.push_back(p);
        }
        // A loop of its own, because the pushes above may still move the records.
        for (plyrInfo& p : records) players.push_back(&p);
        g.plCount = 8;
        g.statPlayers = 7;
        paths.plLinkBase = "stats/Player";
    }
};

// Head of one column. It opens the inner table and leaves it open: `frame` closes it, and the
// quick finder test adds the closing tag itself.
const std::string kInnerHead =
    "  <table cellpadding=2 cellspacing=1 border=0 align=center>\n"
    "    <tr bgcolor=#581C3E nowrap>\n"
    "      <td align=center><small>Netto:<br>%</small></td>\n"
    "      <td align=center><small>Sum:<br>F+D+S</small></td>\n"
    "      <td align=center><small>Player</small></td></tr>\n";

// Expected row of one player. The netto comes padded to at least four characters, as in " 7.5",
// and the name already escaped for HTML, so a test states the escaping it expects.
std::string row(const std::string& netto, const std::string& inc, const std::string& link, const std::string& name) {
    return "    <tr>\n"
           "      <td align=right nowrap><small>" +
           netto +
           "%</small></td>\n"
           "      <td align=center bgcolor=#581C3E ><small>" +
           inc +
           "</small></td>\n"
           "      <td nowrap><small><a href=" +
           link + ">" + name + "</a></small></td></tr>\n";
}

// Stands in for a missing player, so that all columns of a table have the same number of rows.
const std::string kFiller =
    "    <tr>\n"
    "      <td align=right nowrap><small>&nbsp;</small></td>\n"
    "      <td align=center bgcolor=#581C3E><small>&nbsp</small></td>\n"
    "      <td nowrap><small>&nbsp</small></td></tr>\n";

// Puts three columns of finished rows into the outer table. An empty string gives a column with
// its head and nothing else.
std::string frame(const std::string& title, const std::string& c0, const std::string& c1, const std::string& c2) {
    std::string s =
        "<table align=center border=1 cellpadding=1 cellspacing=0>\n"
        "  <tr bgcolor=#581C3E><td align=center colspan=3>\n"
        "      <strong>Player's Statictics... <font color=#FFFF00><em>" +
        title +
        "</em></font> Sorted</strong></td></tr>\n"
        "  <tr>\n";
    for (const std::string* c : {&c0, &c1, &c2}) {
        s += "  <td nowrap>\n" + kInnerHead + *c + "  </table>\n  </td>\n";
    }
    return s + "</tr></table><p>\n\n\n";
}

}  // namespace

// Seven players in three columns need 7 / 3 rounded up, so 3 rows each. The columns fill downwards
// with 3, 3 and 1 players, and two fillers complete the last one.
TEST(PlayerListTables, NameSortedSevenPlayersInThreeColumns) {
    ListFixture f;
    const std::string out = captureFile([&](std::FILE* o) { TablePlayerOverview(o, f.paths, f.g, f.players, 1); });

    const std::string expected =
        frame("Name",
              row("-100.0", "3", "stats/Player4.html", "&quot;Q&quot;") +
                  row(" 7.5", "40", "stats/Player2.html", "&lt;b&gt;") +
                  row("33.3", "12", "stats/Player12.html", "Ann &amp; Bo"),
              row(" 0.0", "2", "stats/Player5.html", "Bob") + row("100.0", "1", "stats/Player3.html", "Tom") +
                  row("50.0", "10", "stats/Player0.html", "Zed"),
              row("-12.4", "5", "stats/Player1.html", "ann") + kFiller + kFiller);
    EXPECT_EQ(out, expected);

    // The sort stays in effect; the player without a page keeps its place.
    std::vector<std::string> order;
    for (plyrInfo* p : f.players) order.push_back(p->name);
    EXPECT_EQ(order, (std::vector<std::string>{"\"Q\"", "<b>", "Ann & Bo", "Bob", "Tom", "Zed", "ann", "Aaron"}));
    // Writing the list also gave its players their links. Ann & Bo is record 6 but links by index
    // 12, while Aaron is beyond statPlayers and gets none.
    EXPECT_EQ(plLinkOf(f.records[6]), "stats/Player12.html");
    EXPECT_EQ(plLinkOf(f.records[7]), "");
}

// Netto sorts from high to low, with negative values last. Aaron's 90.0 would put him second, but
// only the first statPlayers places are sorted, so he keeps position 7.
TEST(PlayerListTables, NettoSortedListLinksEvenWithoutNameList) {
    ListFixture f;  // no name-sorted list has been written: every plLink is empty
    const std::string out = captureFile([&](std::FILE* o) { TablePlayerOverview(o, f.paths, f.g, f.players, 2); });

    const std::string expected =
        frame("Netto %",
              row("100.0", "1", "stats/Player3.html", "Tom") + row("50.0", "10", "stats/Player0.html", "Zed") +
                  row("33.3", "12", "stats/Player12.html", "Ann &amp; Bo"),
              row(" 7.5", "40", "stats/Player2.html", "&lt;b&gt;") + row(" 0.0", "2", "stats/Player5.html", "Bob") +
                  row("-12.4", "5", "stats/Player1.html", "ann"),
              row("-100.0", "3", "stats/Player4.html", "&quot;Q&quot;") + kFiller + kFiller);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(f.players[7]->name, "Aaron");
}

// With nobody to list the columns have zero rows, so not even fillers are expected, only the three
// heads.
TEST(PlayerListTables, NoPlayersGivesFrameWithEmptyColumns) {
    ListFixture f;
    f.g.statPlayers = 0;
    const std::string out = captureFile([&](std::FILE* o) { TablePlayerOverview(o, f.paths, f.g, f.players, 1); });
    EXPECT_EQ(out, frame("Name", "", "", ""));
}

// Asks for three rows from position 6 of the array as it stands. That is Ann & Bo; in name order
// it would be ann, so the finder doesn't sort. Position 7 is Aaron, who has no page, and position
// 8 is past the end, so both become fillers.
TEST(PlayerListTables, QuickFinderFillsPastTheListedPlayers) {
    ListFixture f;
    const std::string out =
        captureFile([&](std::FILE* o) { TablePlayerQuickFinder(o, 6, 3, f.paths, f.g, f.players, 1); });
    EXPECT_EQ(out, kInnerHead + row("33.3", "12", "stats/Player12.html", "Ann &amp; Bo") + kFiller + kFiller +
                       "  </table>\n");
}

// The players past statPlayers with a compact page join the list in its
// order without leaving their places in the array; a hidden player is in no
// list; a list in pages shows the players of its page.
TEST(PlayerListTables, CompactPagesJoinTheListAndPagesCutIt) {
    ListFixture f;
    f.g.statPlayers = 5;     // Zed, ann, <b>, Tom, "Q"
    f.g.compactPlayers = 3;  // Bob, Ann & Bo, Aaron
    // Thirteen entries, so that the highest index in use, 12, has one.
    f.g.hiddenPlayers.assign(13, 0);
    f.g.hiddenPlayers[3] = 1;  // Tom
    const std::string byName = captureFile([&](std::FILE* o) { TablePlayerOverview(o, f.paths, f.g, f.players, 1); });
    EXPECT_EQ(byName,
              frame("Name",
                    row("-100.0", "3", "stats/Player4.html", "&quot;Q&quot;") +
                        row(" 7.5", "40", "stats/Player2.html", "&lt;b&gt;") +
                        row("90.0", "99", "stats/Player7.html", "Aaron"),
                    row("33.3", "12", "stats/Player12.html", "Ann &amp; Bo") +
                        row(" 0.0", "2", "stats/Player5.html", "Bob") + row("50.0", "10", "stats/Player0.html", "Zed"),
                    row("-12.4", "5", "stats/Player1.html", "ann") + kFiller + kFiller));
    // Aaron was listed between <b> and Ann & Bo, yet the tail of the array still has its old
    // order: the merged order exists only in the list.
    std::vector<std::string> tail;
    for (size_t i = 5; i < f.players.size(); ++i) tail.push_back(f.players[i]->name);
    EXPECT_EQ(tail, (std::vector<std::string>{"Bob", "Ann & Bo", "Aaron"}));

    // 5 players with full pages and 3 with compact ones, less the hidden Tom, make 7. At 3 a page
    // that is 3 pages, rounded up; a page size of 0 means one page with the whole list.
    EXPECT_EQ(listedPlayerCount(f.g, f.players), 7);
    EXPECT_EQ(listPageCount(f.g, f.players, 3), 3);
    EXPECT_EQ(listPageCount(f.g, f.players, 0), 1);
    // the last page of three by netto: the one player left
    const std::string last =
        captureFile([&](std::FILE* o) { TablePlayerOverview(o, f.paths, f.g, f.players, 2, 2, 3); });
    // Pages count from 0, so page 2 starts at the seventh place, which by netto is "Q" with
    // -100.0. One player makes the columns one row high, hence a single filler in each of the
    // others.
    EXPECT_EQ(last, frame("Netto %", row("-100.0", "3", "stats/Player4.html", "&quot;Q&quot;"), kFiller, kFiller));

    // The first page keeps the plain file name. Later ones get their number counted from 1 before
    // the extension, so page 2 becomes -3.
    EXPECT_EQ(listPageName("ZedoStatsPlayerNames.html", 0), "ZedoStatsPlayerNames.html");
    EXPECT_EQ(listPageName("ZedoStatsPlayerNames.html", 2), "ZedoStatsPlayerNames-3.html");
    const std::string links =
        captureFile([&](std::FILE* o) { PlayerListPageLinks(o, "My & Names.html", f.g, f.players, 1, 3); });
    // Page 1 is the current one and is expected as plain text without a link. The titles give
    // places in the list counted from 1: page 1 of size 3 covers 4 to 6, and the last page stops
    // at 7, the number of listed players. The file name is escaped like the names.
    EXPECT_EQ(links,
              "<nav class=\"zs-pages\" aria-label=\"Pages of the list\">"
              "<a href=\"My &amp; Names.html\" title=\"Players 1 to 3\">1</a>"
              " <span aria-current=\"page\" title=\"Players 4 to 6\">2</span>"
              " <a href=\"My &amp; Names-3.html\" title=\"Players 7 to 7\">3</a></nav>\n");
    // Seven players at 7 a page fit on one page, and then no navigation is written at all.
    EXPECT_EQ(captureFile([&](std::FILE* o) { PlayerListPageLinks(o, "N.html", f.g, f.players, 0, 7); }), "");
}
