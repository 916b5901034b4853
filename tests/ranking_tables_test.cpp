// The ranking tables: the head-to-head matrix in its four forms, the ranked
// player list and the ranking summary, compared byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/records.h"
#include "tables/ranking_lists.h"
#include "tables/ranking_matrix.h"
#include "test_util.h"

namespace zedo {
namespace {

using Matrix = std::vector<std::vector<int>>;
using test::captureFile;

// A ranking of the given players (names at positions 0..n-1) and matrix.
struct Ranked {
    // The table functions take the counts and the matrix from here and the names, places and
    // scores from table, so both must describe the same n players.
    glblInfo g;
    PlayerTable table;
    // Position p in names is also row and column p of the matrix, so m should have n rows and n
    // columns; this is not checked. Scores are left to the tests that need them.
    Ranked(const std::vector<std::string>& names, const Matrix& m) {
        const int n = static_cast<int>(names.size());
        // Must come first: the loop below writes into the records that this call creates.
        plyrInfoInit(table, n);
        for (int p = 0; p < n; ++p) {
            table.records[static_cast<size_t>(p)].name = names[static_cast<size_t>(p)];
            // Places follow the positions by default. Tests that need another order overwrite
            // rankPos through at().
            table.records[static_cast<size_t>(p)].rankPos = p;
        }
        // All three counts are n, so each player given is also a ranked one. With no names they
        // are 0 and the loop above does nothing.
        g.plCount = g.statPlayers = g.rankCount = n;
        g.rankMatrix = m;
    }
    // Reaches the record through the pointer array that the table functions also receive, so a
    // change made after construction shows in the next matrix(), list() or summary() call.
    plyrInfo& at(int p) { return *table.players[static_cast<size_t>(p)]; }
    // Returns what the table function wrote to the file as a string, which is empty if it wrote
    // nothing. The lambda may capture by reference because the text is complete before this method
    // returns.
    std::string matrix(int mode) {
        return captureFile([&](std::FILE* f) { TableRankingMatrix(f, g, table.players, mode); });
    }
    // Mode 0 lists the players with their matrix numbers, mode 1 with their places. The order by
    // name is the same in both.
    std::string list(int mode) {
        return captureFile([&](std::FILE* f) { TableRankingPlayerList(f, g, table.players, mode); });
    }
    std::string summary() {
        return captureFile([&](std::FILE* f) { TableRankingSummery(f, g, table.players); });
    }
};

// True if piece occurs anywhere in text. An empty piece would always be found, so a check needs
// enough of a cell to be unique.
bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// ---- matrix ----

std::string matrixTable(const std::string& title, const std::string& n, const std::string& labels,
                        const std::string& rows, const std::string& totals, const std::string& sum) {
    // The newlines after labels and totals come on top of the one that ends each of their cells,
    // so an empty line stands before the Frags cell and before the grand total. The cells in rows
    // bring their own line ends, and rows is added as it is.
    return "<table align=center border=1 cellpadding=1 cellspacing=0>\n"
           "  <tr bgcolor=#581C3E><td align=center><strong>\n"
           "     <font color=#ffff00>" +
           title +
           "</font> &nbsp;&nbsp;&nbsp; Matrix for the &nbsp;&nbsp;&nbsp;\n"
           "     Top <font color=#ff8000>" +
           n +
           "</font></strong></td></tr>\n"
           "  <tr><td nowrap>\n"
           "  <table cellpadding=1 cellspacing=1 border=0>\n"
           "    <tr bgcolor=#581C3E>\n"
           "      <td align=center><small>Player</small></td>\n"
           "      <td align=center width=15><small><font color=#ff8000>Suis</font></small></td>\n" +
           labels +
           "\n    <td align=center><small><font color=#ff8000>&nbsp;&nbsp;Frags&nbsp;&nbsp;</font>"
           "</small></td></tr>\n" +
           rows +
           "    <tr bgcolor=#581C3E>\n"
           "    <td align=right colspan=2><small><font color=#ff8000>Deaths&nbsp;&nbsp;</font>"
           "</small></td>\n" +
           totals +
           "\n"
           "    <td align=right><small><font color=#ff8000><b>" +
           sum +
           "</b></font></small></td></tr>\n"
           "  </table>\n"
           "</td></tr>\n</table>\n";
}

// Heading cell above one column. Only this cell has width=15, which lets a test tell the heading
// from the equally coloured number at the start of a row.
std::string headLabel(const std::string& bg, const std::string& text, const std::string& number) {
    return "      <td align=right bgcolor=" + bg + " width=15><small><font color=" + text + ">" + number +
           "</font></small></td>\n";
}

// Expected line of one killer. cells holds one entry per victim in matrix order, including the
// diagonal; name must already be in its HTML form.
std::string row(const std::string& name, const std::string& bg, const std::string& text, const std::string& number,
                const std::vector<std::string>& cells, const std::string& total) {
    std::string out = "    <tr bgcolor=#581C3E>\n    <td align=right nowrap><small>" + name +
                      "&nbsp;&nbsp;</small></td><td align=right bgcolor=" + bg + "><small><font color=" + text + ">" +
                      number + "</font></small></td>\n";
    // Cells have no newline of their own, so the one before the total is the first after the
    // number cell.
    for (const std::string& cell : cells) out += "    " + cell;
    return out + "\n    <td align=right bgcolor=" + bg + "><small><font color=" + text + ">" + total +
           "</font></small></td></tr>\n";
}

// Deaths of one column. Its background and text colour are those of the heading above it.
std::string totalCell(const std::string& bg, const std::string& text, const std::string& value) {
    return "    <td align=right bgcolor=" + bg + "><small><font color=" + text + ">" + value + "</font></small></td>\n";
}

// Stands for a pair without any kill in either direction, not for a balance of 0, which is printed
// as a number.
const std::string kEmpty = "<td align=right><small>&nbsp;</small></td>";
// Diagonal cell in the background colour of the row, so it does not stand out beside the coloured
// values of modes 2 and 3.
const std::string kDarkDiag = "<td align=right bgcolor=#581C3E nowrap><small>&nbsp;</small></td>";
// The text is black in each mode that shows a suicide count; only the background changes, being
// the label colour in mode 0 and the intensity colour in mode 2.
std::string diagValue(const std::string& bg, const std::string& v) {
    return "<td align=right bgcolor=" + bg + " nowrap><small><font color=#000000>" + v + "</font></small></td>";
}
// Keeps the player's colour on the diagonal although there is no number to show, and has no font
// tag around the space.
std::string diagBlank(const std::string& bg) {
    return "<td align=right bgcolor=" + bg + " nowrap><small>&nbsp;</small></td>";
}

// One form of the matrix with its entire expected output, so that a loop can run the four forms on
// the same players.
struct MatrixCase {
    int mode;
    std::string expected;
};

// The smallest possible matrix, which has no pairs at all. It also checks the escaping of the
// ampersand in a name. The suicides count as deaths in modes 0 and 2, and are left out of modes 1
// and 3.
TEST(RankingTablesMatrix, OnePlayerInAllModes) {
    Ranked r({"A&B"}, {{-3}});
    const std::string red = "#FF0101", black = "#000000", dark = "#581C3E", white = "#ffffff";
    const std::vector<MatrixCase> cases = {
        {0, matrixTable("Ranking", "1", headLabel(red, black, "1"),
                        row("A&amp;B", red, black, "1", {diagValue(red, "-3")}, "0"), totalCell(red, black, "3"), "3")},
        {1, matrixTable("Difference", "1", headLabel(red, black, "1"),
                        row("A&amp;B", red, black, "1", {diagBlank(red)}, "0"), totalCell(red, black, "0"), "0")},
        // the only suicide count is the smallest: intensity 0
        {2, matrixTable("Intensity Ranking", "1", headLabel(dark, white, "1"),
                        row("A&amp;B", dark, white, "1", {diagValue("#013DFF", "-3")}, "0"),
                        totalCell(dark, white, "3"), "3")},
        {3, matrixTable("Intensity Difference", "1", headLabel(dark, white, "1"),
                        row("A&amp;B", dark, white, "1", {kDarkDiag}, "0"), totalCell(dark, white, "0"), "0")},
    };
    for (const MatrixCase& c : cases) {
        // Adds the mode to a failure message, as the same comparison line serves all four cases.
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(r.matrix(c.mode), c.expected);
    }
}

TEST(RankingTablesMatrix, ThreePlayersInAllModes) {
    // row = killer, column = victim
    Ranked r({"Zed", "amy", "Bob"}, {{-1, 5, 0}, {2, 0, 1}, {0, 11, -4}});
    // The first three label colours. The intensity scale runs the other way: #FF0101 is label 1
    // but also the highest step, 9.
    const std::string c0 = "#FF0101", c1 = "#FF7901", c2 = "#FFB401", black = "#000000";
    const std::string dark = "#581C3E", white = "#ffffff";
    auto plain = [](const std::string& v) {
        return "<td align=right ><small><font color=#ffffff>" + v + "</font></small></td>";
    };
    // Differs from plain by one more space before the bracket, as mode 1 writes it.
    auto plainDiff = [](const std::string& v) {
        return "<td align=right  ><small><font color=#ffffff>" + v + "</font></small></td>";
    };
    auto coloured = [](const std::string& bg, const std::string& v) {
        return "<td align=right bgcolor=" + bg + "><small><font color=#000000>" + v + "</font></small></td>";
    };
    // The space after "bgcolor=" belongs to mode 3 and must stay for the bytes to match.
    auto colouredDiff = [](const std::string& bg, const std::string& v) {
        return "<td align=right bgcolor= " + bg + "><small><font color=#000000>" + v + "</font></small></td>";
    };
    const std::string labels = headLabel(c0, black, "1") + headLabel(c1, black, "2") + headLabel(c2, black, "3");
    const std::string darkLabels =
        headLabel(dark, white, "1") + headLabel(dark, white, "2") + headLabel(dark, white, "3");
    // Zed and Bob never met, so their cells are empty in each form, yet their 0 counts as the
    // smallest kill count. The scales fit (largest - smallest) / 10 + 0.1: 11 gives 1.2, 4 gives
    // 0.5 and 20 gives 2.1. The added 0.1 keeps the largest value below step 10: 11 / 1.2 = 9.17
    // gives step 9. Bob's 10 in mode 3 gives 20 / 2.1 = 9.52, also step 9, and amy's -3 gives 7 /
    // 2.1 = 3.33, step 3.
    const std::vector<MatrixCase> cases = {
        {0, matrixTable("Ranking", "3", labels,
                        row("Zed", c0, black, "1", {diagValue(c0, "-1"), plain("5"), kEmpty}, "5") +
                            row("amy", c1, black, "2", {plain("2"), diagBlank(c1), plain("1")}, "3") +
                            row("Bob", c2, black, "3", {kEmpty, plain("11"), diagValue(c2, "-4")}, "11"),
                        totalCell(c0, black, "3") + totalCell(c1, black, "16") + totalCell(c2, black, "5"), "24")},
        {1, matrixTable("Difference", "3", labels,
                        row("Zed", c0, black, "1", {diagBlank(c0), plainDiff("3"), kEmpty}, "3") +
                            row("amy", c1, black, "2", {plainDiff("-3"), diagBlank(c1), plainDiff("-10")}, "-13") +
                            row("Bob", c2, black, "3", {kEmpty, plainDiff("10"), diagBlank(c2)}, "10"),
                        totalCell(c0, black, "-3") + totalCell(c1, black, "13") + totalCell(c2, black, "-10"), "0")},
        // kills 0..11: scale 1.2; suicides -4..0: scale 0.5
        {2, matrixTable(
                "Intensity Ranking", "3", darkLabels,
                row("Zed", dark, white, "1", {diagValue("#FFF001", "-1"), coloured("#96FF01", "5"), kEmpty}, "5") +
                    row("amy", dark, white, "2", {coloured("#01B4FF", "2"), kDarkDiag, coloured("#013DFF", "1")}, "3") +
                    row("Bob", dark, white, "3", {kEmpty, coloured("#FF0101", "11"), diagValue("#013DFF", "-4")}, "11"),
                totalCell(dark, white, "3") + totalCell(dark, white, "16") + totalCell(dark, white, "5"), "24")},
        // balances -10..10: scale 2.1
        {3,
         matrixTable("Intensity Difference", "3", darkLabels,
                     row("Zed", dark, white, "1", {kDarkDiag, colouredDiff("#FFF001", "3"), kEmpty}, "3") +
                         row("amy", dark, white, "2",
                             {colouredDiff("#01FF5B", "-3"), kDarkDiag, colouredDiff("#013DFF", "-10")}, "-13") +
                         row("Bob", dark, white, "3", {kEmpty, colouredDiff("#FF0101", "10"), kDarkDiag}, "10"),
                     totalCell(dark, white, "-3") + totalCell(dark, white, "13") + totalCell(dark, white, "-10"), "0")},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(r.matrix(c.mode), c.expected);
    }
}

// Covers the edges of the colour scale and of the empty cell: a pair that is even, a player who
// met nobody, counts that are all equal, and a matrix of zeros.
TEST(RankingTablesMatrix, EvenPairsAndEqualCounts) {
    // a pair that met shows its balance 0; equal kill counts give scale 0.1
    Ranked r({"a", "b", "c"}, {{0, 4, 0}, {4, 0, 0}, {0, 0, 0}});
    const std::string diff = r.matrix(1);
    EXPECT_TRUE(contains(diff,
                         "    <td align=right bgcolor=#FF0101 nowrap><small>&nbsp;</small></td>"
                         "    <td align=right  ><small><font color=#ffffff>0</font></small></td>"
                         "    " +
                             kEmpty + "\n"));
    // Player c met nobody, so the row holds two empty cells and the blank diagonal in the third
    // label colour.
    EXPECT_TRUE(contains(diff, "    " + kEmpty + "    " + kEmpty + "    " + diagBlank("#FFB401") + "\n"));
    // kill counts 0 to 4: scale 0.5, so 4 gets intensity 8
    EXPECT_TRUE(contains(r.matrix(2), "<td align=right bgcolor=#FF7901><small><font color=#000000>4</font>"));
    EXPECT_TRUE(contains(r.matrix(3), "<td align=right bgcolor= #013DFF><small><font color=#000000>0</font>"));

    // One pair with equal counts: the smallest and largest kill count are both 3, since the
    // diagonal is not part of that range.
    Ranked even({"a", "b"}, {{0, 3}, {3, 0}});
    EXPECT_TRUE(contains(even.matrix(2), "<td align=right bgcolor=#013DFF><small><font color=#000000>3</font>"));

    // nothing happened at all: only blank cells, and the scales still hold
    Ranked none({"a", "b"}, {{0, 0}, {0, 0}});
    // The range is 0 here, so a tenth of it would be no usable divisor; the added 0.1 keeps the
    // scale above 0. Each cell is blank and each total is 0.
    const std::string red = "#FF0101", dark = "#581C3E";
    EXPECT_TRUE(contains(none.matrix(0), row("a", red, "#000000", "1", {diagBlank(red), kEmpty}, "0")));
    EXPECT_TRUE(contains(none.matrix(1), row("a", red, "#000000", "1", {diagBlank(red), kEmpty}, "0")));
    EXPECT_TRUE(contains(none.matrix(2), row("a", dark, "#ffffff", "1", {kDarkDiag, kEmpty}, "0")));
    EXPECT_TRUE(contains(none.matrix(3), row("b", dark, "#ffffff", "2", {kEmpty, kDarkDiag}, "0")));
}

// Twelve players are two more than there are label colours. The matrix stays at zero because only
// the headings matter here.
TEST(RankingTablesMatrix, LabelColoursRepeatAfterTen) {
    std::vector<std::string> names;
    Matrix m(12, std::vector<int>(12, 0));
    for (int i = 0; i < 12; ++i) names.push_back(std::string(1, static_cast<char>('a' + i)));
    Ranked r(names, m);
    const std::string out = r.matrix(0);
    EXPECT_TRUE(contains(out, headLabel("#FF0101", "#000000", "11")));
    EXPECT_TRUE(contains(out, headLabel("#FF7901", "#000000", "12")));
}

// Modes run from 0 to 3. Any text at all, even the frame, would fail the comparison.
TEST(RankingTablesMatrix, UnknownModeWritesNothing) {
    Ranked r({"a"}, {{0}});
    EXPECT_EQ(r.matrix(4), "");
    EXPECT_EQ(r.matrix(-1), "");
}

// ---- ranked player list ----

std::string listTable(const std::string& n, const std::string& rows) {
    // Expected frame of the player list. Its heading has three pairs of number and name, so each
    // row must fill three pairs. The escape \xb0 is a single byte, the degree sign in Latin-1, not
    // a UTF-8 sequence.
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

// One pair of number and name. The colour belongs to the number cell alone, and the name must be
// passed in its HTML form.
std::string entry(const std::string& bg, const std::string& number, const std::string& name) {
    return "<td align=right width=15 bgcolor=" + bg + ">&nbsp;<font color=#000000>" + number +
           "</font>&nbsp;</td><td nowrap>&nbsp;&nbsp;" + name + "&nbsp;&nbsp;</td>";
}
// Fills a pair for which no player is left, so that a short row still has as many cells as the
// others.
const std::string kNoEntry = "<td align=right width=15>&nbsp;</td><td nowrap>&nbsp;</td>";

// Names chosen for their order: a sign that needs escaping, capitals, a small letter and a byte
// above 0x7F. The places differ from the positions for each player, so a mix-up of number and
// place shows in the output.
Ranked sevenPlayers() {
    Ranked r({"Zed", "amy", "Bob", "Tom", "<x>", "Ann", "\xe9mile"}, Matrix(7, std::vector<int>(7, 0)));
    const int places[] = {6, 0, 3, 1, 5, 2, 4};
    for (int p = 0; p < 7; ++p) r.at(p).rankPos = places[p];
    return r;
}

TEST(RankingTablesList, SevenPlayersByNumber) {
    Ranked r = sevenPlayers();
    // byte order: < A B T Z a 0xE9; three rows, read down each column pair
    const std::string expected =
        listTable("7", "    <tr>" + entry("#D2FF01", "5", "&lt;x&gt;") + entry("#FFF001", "4", "Tom") +
                           entry("#01FF5B", "7", "\xe9mile") + "</tr>\n" + "    <tr>" + entry("#96FF01", "6", "Ann") +
                           entry("#FF0101", "1", "Zed") + kNoEntry + "</tr>\n" + "    <tr>" +
                           entry("#FFB401", "3", "Bob") + entry("#FF7901", "2", "amy") + kNoEntry + "</tr>\n");
    // Seven players need three rows, filled downwards: the first column takes the first three
    // names, the second the next three, and the last holds one name and two blanks. The number is
    // the matrix position plus 1, so Zed, given first, is 1. The byte 0xE9 comes last only if
    // bytes compare as unsigned.
    EXPECT_EQ(r.list(0), expected);
    // Sorting by name must not move the players, since positions in the array are also rows and
    // columns of the matrix.
    EXPECT_EQ(r.at(0).name, "Zed");  // the player array is left alone
}

// Same order of names as by number, but with place and place colour. Zed on place 7 gets 6 / 0.7 =
// 8.57, so colour 8, #01B4FF; Tom on place 2 gets 1.43, so colour 1.
TEST(RankingTablesList, SevenPlayersByPlace) {
    Ranked r = sevenPlayers();
    // place colour: (place - 1) / 0.7, truncated
    const std::string expected =
        listTable("7", "    <tr>" + entry("#01FFD2", "6", "&lt;x&gt;") + entry("#FF7901", "2", "Tom") +
                           entry("#96FF01", "5", "\xe9mile") + "</tr>\n" + "    <tr>" + entry("#FFB401", "3", "Ann") +
                           entry("#01B4FF", "7", "Zed") + kNoEntry + "</tr>\n" + "    <tr>" +
                           entry("#D2FF01", "4", "Bob") + entry("#FF0101", "1", "amy") + kNoEntry + "</tr>\n");
    EXPECT_EQ(r.list(1), expected);
}

// With 24 players the divisor is 2.4, so several places share a colour: place 3 gives 0.83 and
// keeps the first colour, place 4 gives 1.25 and takes the second, and place 24 gives 9.58, the
// tenth and last.
TEST(RankingTablesList, PlaceColoursOfTwentyFour) {
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) names.push_back(std::string("p").append(1, static_cast<char>('A' + i)));
    Ranked r(names, Matrix(24, std::vector<int>(24, 0)));
    const std::string out = r.list(1);
    // Takes only the part from the colour to the number, which ties the two together whatever name
    // follows.
    auto cell = [](const std::string& bg, const std::string& n) {
        return "bgcolor=" + bg + ">&nbsp;<font color=#000000>" + n + "</font>";
    };
    EXPECT_TRUE(contains(out, cell("#FF0101", "1")));
    EXPECT_TRUE(contains(out, cell("#FF0101", "3")));
    EXPECT_TRUE(contains(out, cell("#FF7901", "4")));
    EXPECT_TRUE(contains(out, cell("#013DFF", "24")));
}

// An empty ranking still gives a list with its heading and the count 0. The summary differs: it
// writes nothing in that case.
TEST(RankingTablesList, NoRankedPlayersWritesTheFrameOnly) {
    Ranked r({}, {});
    EXPECT_EQ(r.list(0), listTable("0", ""));
    EXPECT_EQ(r.list(1), listTable("0", ""));
}

// ---- ranking summary ----

std::string summaryTable(const std::string& n, const std::string& rows) {
    // Expected frame of the summary with its two heading lines. rows holds the player rows
    // followed by the averages row.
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
    // The score is passed as printed, with two decimals and a width of five, so a score of 0 needs
    // the leading space in " 0.00".
    std::string out = "<tr bgcolor=#581C3E>\n    <td align=right width=10 bgcolor=" + bg +
                      "><small><font color=#000000>" + number +
                      "</font></small></td><td align=left nowrap><small>&nbsp;&nbsp;" + name +
                      "&nbsp;&nbsp;</small></td>\n    <td align=right><small><font color=#ff8000>" + score +
                      "&nbsp;</font></small></td><td align=right><small>" + contacts +
                      "</small></td>\n    <td align=right><small>" + incidents + "</small></td>\n";
    // values holds four pairs, a count and its percentage, hence the step of 2 and the need for
    // eight entries. The last pair, at q = 6, closes the row.
    for (size_t q = 0; q < 8; q += 2) {
        out += "    <td align=right></td>\n    <td align=right><small>" + values[q] +
               "</small></td>\n<td align=right nowrap><small>" + values[q + 1] + "</small></td>" +
               (q == 6 ? "</tr>" : "") + "\n";
    }
    return out;
}

// Closing row with the averages over the players. The padding is part of the text: counts are
// eight characters wide and percentages five, though -100.0 takes six.
std::string averagesRow(const std::string& score, const std::string& contacts, const std::string& incidents,
                        const std::vector<std::string>& values) {
    std::string out =
        "<tr bgcolor=#581C3E>\n    <td colspan=2>&nbsp;</td>"
        "    <td align=right><small><font color=#ff8000><em>" +
        score + "</em></font></small></td><td align=right><small><em>" + contacts +
        "</em></small></td>\n    <td align=right><small><em>" + incidents + "</em></small></td>\n";
    // Same four pairs as in summaryRow, but in emphasis and without nowrap on the percentage cell.
    for (size_t q = 0; q < 8; q += 2) {
        out += "    <td align=right></td>\n    <td align=right><small><em>" + values[q] +
               "</em></small></td>\n<td align=right><small><em>" + values[q + 1] + "</em></small></td>" +
               (q == 6 ? "</tr>" : "") + "\n";
    }
    return out;
}

// With suicides alone, the incidents equal the suicides: 2 of 2 is 100 percent, and the netto is 0
// - 0 - 2 = -2, or -100 percent. Suicides are no contact with another player, so contacts stay 0.
TEST(RankingTablesSummary, OnePlayerWithSuicides) {
    Ranked r({"Solo&"}, {{-2}});
    r.at(0).rankScore = 0.0;
    const std::string expected = summaryTable(
        "1",
        summaryRow("#FF0101", "1", "Solo&amp;", " 0.00", "0", "2", {"0", "0", "0", "0", "2", "100", "-2", "-100"}) +
            averagesRow(" 0.00", " 0.0", "     2.0",
                        {"     0.0", "  0.0", "     0.0", "  0.0", "     2.0", "100.0", "    -2.0", "-100.0"}));
    EXPECT_EQ(r.summary(), expected);
}

// Player A has 50 + 2 = 52 frags, 30 deaths by others and 1 suicide, which makes 83 incidents and
// a netto of 52 - 30 - 1 = 21. Row percentages are truncated: 52 / 83 is 62.65 and prints as 62.
// Unlike in the matrix, the deaths here leave out the suicides.
TEST(RankingTablesSummary, WorkedExampleInOrderOfPlace) {
    Ranked r({"A", "B", "C"}, {{-1, 50, 2}, {30, 0, 3}, {0, 4, -2}});
    r.at(0).rankScore = 54.5214;
    r.at(1).rankScore = 45.5556;
    r.at(2).rankScore = 46.6919;
    // Places are set by hand to match the scores, so C comes before B although it is the last
    // position in the matrix.
    r.at(0).rankPos = 0;
    r.at(1).rankPos = 2;
    r.at(2).rankPos = 1;
    // The averages round to one decimal and take their percentages from the sums, not from the row
    // percentages: 89 frags of 181 incidents give 49.2. The place colour is (place - 1) / 0.3,
    // truncated, so places 1, 2 and 3 get colours 0, 3 and 6.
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
    const std::string out = r.summary();
    // Thirds show that truncation goes towards zero on both sides: 66.7 prints as 66 and -33.3 as
    // -33. Player b has no incidents to divide by and gets 0 for each percentage.
    EXPECT_TRUE(contains(
        out, summaryRow("#FF0101", "1", "c", "51.00", "1", "3", {"2", "66", "1", "33", "0", "0", "1", "33"}) +
                 summaryRow("#FFF001", "2", "b", "50.00", "0", "0", {"0", "0", "0", "0", "0", "0", "0", "0"}) +
                 summaryRow("#01FF5B", "3", "a", "50.00", "1", "3", {"1", "33", "2", "66", "0", "0", "-1", "-33"})));

    // No incidents in the whole ranking, so the averages row must cope with a sum of 0 too and
    // print 0.0 for its percentages.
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
    // Builds a new ranking with the same matrix and scores on each call, so that only the places
    // differ between the compared summaries.
    const auto ranked = [&](const std::vector<int>& places) {
        auto r = std::make_unique<Ranked>(std::vector<std::string>{"p", "q", "r", "s"}, m);
        const double scores[] = {50.0, 50.0, 52.5, 47.5};
        for (int p = 0; p < 4; ++p) {
            r->at(p).rankScore = scores[p];
            r->at(p).rankPos = places[static_cast<size_t>(p)];
        }
        return r;
    };
    // The reference uses valid places. Players p and q have equal scores but q stands first, so
    // the fallback by score must put the later position first in a tie to match.
    const std::string expected = ranked({2, 1, 0, 3})->summary();
    // Makes sure the reference really has rows: two empty summaries would be equal as well.
    EXPECT_TRUE(contains(expected,
                         "&nbsp;&nbsp;r&nbsp;&nbsp;</small></td>\n    <td align=right><small><font "
                         "color=#ff8000>52.50"));
    // The lists are all zeros, a repeated 1, and a 5 that lies outside 0 to 3. The first one names
    // its type because the loop cannot deduce an element type from bare braces alone.
    for (const std::vector<int>& places : {std::vector<int>{0, 0, 0, 0}, {0, 1, 1, 3}, {5, 1, 0, 3}}) {
        EXPECT_EQ(ranked(places)->summary(), expected);
    }
}

// Without players there is nothing to average, and the result is an empty string rather than an
// empty frame.
TEST(RankingTablesSummary, NoRankedPlayerWritesNothing) {
    Ranked r({}, {});
    EXPECT_EQ(r.summary(), "");
}

// Colour scale of the intensity difference matrix: with a largest kill
// balance of 7 the scale is 1.5, so -7, 0 and +7 fall on steps 0, 4 and 9.
TEST(RankingTablesMatrix, IntensityDifferenceScaleOfBalanceSeven) {
    glblInfo g;
    PlayerTable table;
    // Has to precede the names, which go into the records it sets up.
    plyrInfoInit(table, 3);
    const char* names[] = {"a", "b", "c"};
    for (int p = 0; p < 3; ++p) table.records[static_cast<size_t>(p)].name = names[p];
    // Each of the three players is ranked, so the matrix below needs three rows and three columns.
    g.plCount = g.statPlayers = g.rankCount = 3;
    // a killed b 7 times; a and c killed each other twice (balance 0, but they met)
    g.rankMatrix = {{0, 7, 2}, {0, 0, 0}, {2, 0, 0}};

    const std::string out = test::captureFile([&](std::FILE* f) { TableRankingMatrix(f, g, table.players, 3); });

    // Spelled out byte by byte, so this check does not depend on row() or the cell helpers. The
    // row total is 7 + 0 = 7.
    const std::string rowA =
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>a&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small><font color=#ffffff>1</font></small></td>\n"
        "    <td align=right bgcolor=#581C3E nowrap><small>&nbsp;</small></td>"
        "    <td align=right bgcolor= #FF0101><small><font color=#000000>7</font></small></td>"
        "    <td align=right bgcolor= #96FF01><small><font color=#000000>0</font></small></td>"
        "\n    <td align=right bgcolor=#581C3E><small><font color=#ffffff>7</font></small></td></tr>\n";
    // The reverse of a's row: -7 against a gives (-7 + 7) / 1.5 = 0, the lowest step. The empty
    // cell for c takes no colour.
    const std::string rowB =
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>b&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small><font color=#ffffff>2</font></small></td>\n"
        "    <td align=right bgcolor= #013DFF><small><font color=#000000>-7</font></small></td>"
        "    <td align=right bgcolor=#581C3E nowrap><small>&nbsp;</small></td>"
        "    <td align=right><small>&nbsp;</small></td>"
        "\n    <td align=right bgcolor=#581C3E><small><font color=#ffffff>-7</font></small></td></tr>\n";
    // The sums go down the columns: b has 7 from a and nothing from c, so 7. As each balance
    // appears once with either sign, the grand total is 0.
    const std::string totals =
        "    <td align=right bgcolor=#581C3E><small><font color=#ffffff>-7</font></small></td>\n"
        "    <td align=right bgcolor=#581C3E><small><font color=#ffffff>7</font></small></td>\n"
        "    <td align=right bgcolor=#581C3E><small><font color=#ffffff>0</font></small></td>\n"
        "\n"
        "    <td align=right><small><font color=#ff8000><b>0</b></font></small></td></tr>\n";
    // The two rows are searched as one text, so nothing may stand between them; the third row is
    // not compared.
    EXPECT_NE(out.find(rowA + rowB), std::string::npos);
    EXPECT_NE(out.find(totals), std::string::npos);
}

}  // namespace
}  // namespace zedo
