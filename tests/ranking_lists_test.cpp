// The ranked player list and the ranking summary, compared byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/records.h"
#include "ranking_fixture.h"

namespace zedo {
namespace {

using test::contains;
using test::Matrix;
using test::Ranked;

// The frame has three pairs of number and name columns. The degree sign is the single byte 0xB0,
// not UTF-8, and n is the number of players shown in the title.
std::string listTable(const std::string& n, const std::string& rows) {
    return "<table border=1 cellpadding=1 cellspacing=0>\n"
           "  <tr bgcolor=#581C3E><td align=center>\n      <strong>"
           "Ranked Player List&nbsp;&nbsp;&nbsp;Top <font color=#ff8000>" +
           n +
           "</font></strong>"
           "</td></tr>\n"
           "  <tr><td nowrap>\n"
           "  <table cellpadding=1 cellspacing=1 border=0>\n"
           "    <tr bgcolor=#581C3E>\n"
           "    <td align=center width=15>N\xb0</td><td align=center>Player</td>\n"
           "    <td align=center width=15>N\xb0</td><td align=center>Player</td>\n"
           "    <td align=center width=15>N\xb0</td><td align=center>Player</td>\n"
           "    </tr>\n" +
           rows + "  </table>\n  </td></tr>\n</table>\n";
}

// The name goes in as given, so callers pass it already escaped, such as &lt;x&gt;.
std::string entry(const std::string& bg, const std::string& number, const std::string& name) {
    return "<td align=right width=15 bgcolor=" + bg + ">&nbsp;<font color=#000000>" + number +
           "</font>&nbsp;</td><td nowrap>&nbsp;&nbsp;" + name + "&nbsp;&nbsp;</td>";
}
// Fills the cells of a row for which the last columns have no player; unlike a real entry it has
// no background colour.
const std::string kNoEntry = "<td align=right width=15>&nbsp;</td><td nowrap>&nbsp;</td>";

Ranked sevenPlayers() {
    // The escape \xe9 ends before the m, which is not a hex digit, so the name starts with that
    // one byte. The matrix is all zero because the list shows only names, numbers and places.
    Ranked r({"Zed", "amy", "Bob", "Tom", "<x>", "Ann", "\xe9mile"}, Matrix(7, std::vector<int>(7, 0)));
    // Places count from 0 and are printed plus one: Zed has 6 and is shown as 7, amy has 0 and is
    // shown as 1.
    const int places[] = {6, 0, 3, 1, 5, 2, 4};
    for (int p = 0; p < 7; ++p) r.at(p).rankPos = places[p];
    return r;
}

// Mode 0 prints the array position plus one, so Zed is 1 although the name sorts fifth. The bytes
// must be compared as unsigned: as a signed char 0xE9 is negative and would sort before the
// others.
TEST(RankingTablesList, SevenPlayersByNumber) {
    Ranked r = sevenPlayers();
    // byte order: < A B T Z a 0xE9; three rows, read down each column pair
    const std::string expected =
        listTable("7", "    <tr>" + entry("#D2FF01", "5", "&lt;x&gt;") + entry("#FFF001", "4", "Tom") +
                           entry("#01FF5B", "7", "\xe9mile") + "</tr>\n" + "    <tr>" + entry("#96FF01", "6", "Ann") +
                           entry("#FF0101", "1", "Zed") + kNoEntry + "</tr>\n" + "    <tr>" +
                           entry("#FFB401", "3", "Bob") + entry("#FF7901", "2", "amy") + kNoEntry + "</tr>\n");
    EXPECT_EQ(r.list(0), expected);
    EXPECT_EQ(r.at(0).name, "Zed");  // the player array is left alone
}

TEST(RankingTablesList, SevenPlayersByPlace) {
    Ranked r = sevenPlayers();
    // place colour: (place - 1) / 0.7, truncated
    const std::string expected =
        listTable("7", "    <tr>" + entry("#01FFD2", "6", "&lt;x&gt;") + entry("#FF7901", "2", "Tom") +
                           entry("#96FF01", "5", "\xe9mile") + "</tr>\n" + "    <tr>" + entry("#FFB401", "3", "Ann") +
                           entry("#01B4FF", "7", "Zed") + kNoEntry + "</tr>\n" + "    <tr>" +
                           entry("#D2FF01", "4", "Bob") + entry("#FF0101", "1", "amy") + kNoEntry + "</tr>\n");
    // With 7 players the place is spread over the colour steps: place 4 gives 3 / 0.7 = 4.28, step
    // 4, and place 7 gives 6 / 0.7 = 8.57, step 8. The order of the names is the same as in mode
    // 0; only numbers and colours differ.
    EXPECT_EQ(r.list(1), expected);
}

TEST(RankingTablesList, PlaceColoursOfTwentyFour) {
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) names.push_back(std::string("p").append(1, static_cast<char>('A' + i)));
    // The fixture sets each player's place to the array position, so pA is first and pX is last.
    Ranked r(names, Matrix(24, std::vector<int>(24, 0)));
    const std::string out = r.list(1);
    auto cell = [](const std::string& bg, const std::string& n) {
        return "bgcolor=" + bg + ">&nbsp;<font color=#000000>" + n + "</font>";
    };
    // The divisor is now 2.4. Place 3 gives 2 / 2.4 = 0.83 and still shares step 0 with place 1,
    // place 4 gives 1.25 and moves to step 1, and place 24 gives 9.58, step 9.
    EXPECT_TRUE(contains(out, cell("#FF0101", "1")));
    EXPECT_TRUE(contains(out, cell("#FF0101", "3")));
    EXPECT_TRUE(contains(out, cell("#FF7901", "4")));
    EXPECT_TRUE(contains(out, cell("#013DFF", "24")));
}

TEST(RankingTablesList, NoRankedPlayersWritesTheFrameOnly) {
    Ranked r({}, {});
    // An empty ranking still gets its title and column heads, unlike the summary, which writes
    // nothing at all.
    EXPECT_EQ(r.list(0), listTable("0", ""));
    EXPECT_EQ(r.list(1), listTable("0", ""));
}

// ---- ranking summary ----

std::string summaryTable(const std::string& n, const std::string& rows) {
    // The heads take two rows because "Con-tacts" and "Inci-dents" are split between them; the
    // cells around those words are merged to keep the columns in line.
    return "<table align=center border=1 cellpadding=1 cellspacing=0>\n"
           "  <tr bgcolor=#581C3E><td align=center>\n"
           "     <strong><font color=#ff8000>Ranking</font>\n"
           "     &nbsp;&nbsp;&nbsp; for &nbsp;&nbsp;&nbsp;\n"
           "     Top <font color=#ff8000>" +
           n +
           "</font></strong>\n"
           "  </td></tr>\n"
           "<tr><td nowrap>\n  <table cellpadding=1 cellspacing=1 border=0>\n"
           "    <tr bgcolor=#581C3E>\n"
           "    <td align=center><small>N\xb0</small></td><td align=center><small>Player</small></td>\n"
           "    <td align=center><small><font color=#ff8000>&nbsp;&nbsp;Rank&nbsp;&nbsp;</font></small></td>\n"
           "    <td align=center><small>Con-</small></td><td align=center><small><b>Inci-</b></small></td>\n"
           "    <td align=center><small>&nbsp;</small></td>\n"
           "    <td align=center><small>Frags</small></td><td align=center><small>%</small></td>\n"
           "    <td align=center><small>-</small></td>\n"
           "    <td align=center><small>Deaths</small></td><td align=center><small>%</small></td>\n"
           "    <td align=center><small>-</small></td>\n"
           "    <td align=center><small>Suis</small></td><td align=center><small>%</small></td>\n"
           "    <td align=center><small>=</small></td>\n"
           "    <td align=center><small><b>Netto</b></small></td><td align=center><small>%</small></td></tr>\n"
           "    <tr bgcolor=#581C3E>\n"
           "    <td align=center colspan=3>&nbsp;</td><td align=center>tacts</td>\n"
           "    <td align=center><small><b>dents</b></small></td><td align=center><small>=</small></td>\n"
           "    <td align=center colspan=2>&nbsp;</td><td align=center><small>+</small></td>\n"
           "    <td align=center colspan=2>&nbsp;</td><td align=center><small>+</small></td>\n"
           "    <td align=center colspan=5>&nbsp;</td></tr>\n" +
           rows + "  </table>\n  </td></tr>\n</table>\n";
}

// One player row: colour, number, name, score, contacts, incidents, then
// frags, deaths, suicides and netto, each with its percentage.
std::string summaryRow(const std::string& bg, const std::string& number, const std::string& name,
                       const std::string& score, const std::string& contacts, const std::string& incidents,
                       const std::vector<std::string>& values) {
    std::string out = "<tr bgcolor=#581C3E>\n    <td align=right width=10 bgcolor=" + bg +
                      "><small><font color=#000000>" + number +
                      "</font></small></td><td align=left nowrap><small>&nbsp;&nbsp;" + name +
                      "&nbsp;&nbsp;</small></td>\n    <td align=right><small><font color=#ff8000>" + score +
                      "&nbsp;</font></small></td><td align=right><small>" + contacts +
                      "</small></td>\n    <td align=right><small>" + incidents + "</small></td>\n";
    // values must hold eight strings, four pairs of a count and its percentage. They are strings
    // so that padding is compared too, and the last pair closes the row.
    for (size_t q = 0; q < 8; q += 2) {
        out += "    <td align=right></td>\n    <td align=right><small>" + values[q] +
               "</small></td>\n<td align=right nowrap><small>" + values[q + 1] + "</small></td>" +
               (q == 6 ? "</tr>" : "") + "\n";
    }
    return out;
}

// Differs from a player row in more than its numbers: number and name merge into one blank cell,
// the figures are in italics, and the percentage cells have no nowrap.
std::string averagesRow(const std::string& score, const std::string& contacts, const std::string& incidents,
                        const std::vector<std::string>& values) {
    std::string out =
        "<tr bgcolor=#581C3E>\n    <td colspan=2>&nbsp;</td>"
        "    <td align=right><small><font color=#ff8000><em>" +
        score + "</em></font></small></td><td align=right><small><em>" + contacts +
        "</em></small></td>\n    <td align=right><small><em>" + incidents + "</em></small></td>\n";
    for (size_t q = 0; q < 8; q += 2) {
        out += "    <td align=right></td>\n    <td align=right><small><em>" + values[q] +
               "</em></small></td>\n<td align=right><small><em>" + values[q + 1] + "</em></small></td>" +
               (q == 6 ? "</tr>" : "") + "\n";
    }
    return out;
}

TEST(RankingTablesSummary, OnePlayerWithSuicides) {
    // A negative number on the diagonal is the player's own suicides, so -2 means two. They are
    // incidents but no contact, as no other player is involved, and the netto is -2, or -100
    // percent.
    Ranked r({"Solo&"}, {{-2}});
    r.at(0).rankScore = 0.0;
    const std::string expected = summaryTable(
        "1",
        summaryRow("#FF0101", "1", "Solo&amp;", " 0.00", "0", "2", {"0", "0", "0", "0", "2", "100", "-2", "-100"}) +
            averagesRow(" 0.00", " 0.0", "     2.0",
                        {"     0.0", "  0.0", "     0.0", "  0.0", "     2.0", "100.0", "    -2.0", "-100.0"}));
    EXPECT_EQ(r.summary(), expected);
}

TEST(RankingTablesSummary, WorkedExampleInOrderOfPlace) {
    // Row p holds the frags of player p on each other player, and column p the deaths. A has 50 +
    // 2 = 52 frags, 30 + 0 = 30 deaths and 1 suicide: 83 incidents and a netto of 52 - 30 - 1 =
    // 21.
    Ranked r({"A", "B", "C"}, {{-1, 50, 2}, {30, 0, 3}, {0, 4, -2}});
    r.at(0).rankScore = 54.5214;
    r.at(1).rankScore = 45.5556;
    r.at(2).rankScore = 46.6919;
    r.at(0).rankPos = 0;
    r.at(1).rankPos = 2;
    r.at(2).rankPos = 1;
    // Player percentages are cut toward zero: 52 / 83 is 62.65 and shows 62, and C's -3 / 11 is
    // -27.3 and shows -27. The averages row takes its percentages from the totals: 89 frags of 181
    // incidents are 49.2, where the mean of the three rows would be about 45.6.
    const std::string expected = summaryTable(
        "3", summaryRow("#FF0101", "1", "A", "54.52", "2", "83", {"52", "62", "30", "36", "1", "1", "21", "25"}) +
                 summaryRow("#FFF001", "2", "C", "46.69", "2", "11", {"4", "36", "5", "45", "2", "18", "-3", "-27"}) +
                 summaryRow("#01FF5B", "3", "B", "45.56", "2", "87", {"33", "37", "54", "62", "0", "0", "-21", "-24"}) +
                 averagesRow("48.92", " 2.0", "    60.3",
                             {"    29.7", " 49.2", "    29.7", " 49.2", "     1.0", "  1.7", "    -1.0", " -1.7"}));
    EXPECT_EQ(r.summary(), expected);
}

TEST(RankingTablesSummary, PlayersWithoutIncidents) {
    // player b met nobody: no incidents, percentages 0; a and b have equal
    // scores and appear in the order of their places
    Ranked r({"a", "b", "c"}, {{0, 0, 1}, {0, 0, 0}, {2, 0, 0}});
    r.at(0).rankScore = 50.0;
    r.at(1).rankScore = 50.0;
    r.at(2).rankScore = 51.0;
    r.at(0).rankPos = 2;
    r.at(1).rankPos = 1;
    r.at(2).rankPos = 0;
    // a and c meet only each other: c has 2 frags and 1 death, a the reverse, so both have 1
    // contact and 3 incidents. Cutting gives 66 and 33, which need not add up to 100.
    const std::string out = r.summary();
    EXPECT_TRUE(contains(
        out, summaryRow("#FF0101", "1", "c", "51.00", "1", "3", {"2", "66", "1", "33", "0", "0", "1", "33"}) +
                 summaryRow("#FFF001", "2", "b", "50.00", "0", "0", {"0", "0", "0", "0", "0", "0", "0", "0"}) +
                 summaryRow("#01FF5B", "3", "a", "50.00", "1", "3", {"1", "33", "2", "66", "0", "0", "-1", "-33"})));

    // Here the total of all incidents is 0 as well, so the averages row has to avoid the same
    // division as the player rows.
    Ranked quiet({"x", "y"}, {{0, 0}, {0, 0}});
    quiet.at(0).rankScore = quiet.at(1).rankScore = 50.0;
    EXPECT_EQ(
        quiet.summary(),
        summaryTable(
            "2",
            summaryRow("#FF0101", "1", "x", "50.00", "0", "0", {"0", "0", "0", "0", "0", "0", "0", "0"}) +
                summaryRow("#96FF01", "2", "y", "50.00", "0", "0", {"0", "0", "0", "0", "0", "0", "0", "0"}) +
                averagesRow("50.00", " 0.0", "     0.0",
                            {"     0.0", "  0.0", "     0.0", "  0.0", "     0.0", "  0.0", "     0.0", "  0.0"})));
}

TEST(RankingTablesSummary, PlacesThatAreNotEachPlaceOnceFollowTheScores) {
    // Scores 50, 50, 52.5, 47.5 give the places 2, 1, 0, 3: the rows come in
    // that order also when the places say nothing (all 0) or are repeated.
    const Matrix m = {{0, 1, 0, 0}, {0, 0, 2, 0}, {3, 0, 0, 0}, {0, 0, 0, -1}};
    const auto ranked = [&](const std::vector<int>& places) {
        // Handed back by pointer, the ranking is neither copied nor moved, so the pointers in its
        // table.players keep referring to its own records.
        auto r = std::make_unique<Ranked>(std::vector<std::string>{"p", "q", "r", "s"}, m);
        // The two players with 50 are the delicate part: the later one, q, comes before p. Their
        // counts in the matrix differ, so swapping them changes the text and not only the names.
        const double scores[] = {50.0, 50.0, 52.5, 47.5};
        for (int p = 0; p < 4; ++p) {
            r->at(p).rankScore = scores[p];
            r->at(p).rankPos = places[static_cast<size_t>(p)];
        }
        return r;
    };
    const std::string expected = ranked({2, 1, 0, 3})->summary();
    // Guards the reference text itself: r with the highest score has to be in it with that score,
    // or the comparisons below could agree on something useless.
    EXPECT_TRUE(contains(expected,
                         "&nbsp;&nbsp;r&nbsp;&nbsp;</small></td>\n    <td align=right><small><font "
                         "color=#ff8000>52.50"));
    // All equal, one place twice, and one place outside 0 to 3. None of these is a full set of
    // places, so the order has to come from the scores, with the tie settled as in the reference.
    for (const std::vector<int>& places : {std::vector<int>{0, 0, 0, 0}, {0, 1, 1, 3}, {5, 1, 0, 3}}) {
        EXPECT_EQ(ranked(places)->summary(), expected);
    }
}

TEST(RankingTablesSummary, NoRankedPlayerWritesNothing) {
    Ranked r({}, {});
    // The averages divide by the number of players, so with none there is no row to write and the
    // frame is left out too.
    EXPECT_EQ(r.summary(), "");
}

}  // namespace
}  // namespace zedo
