// The head-to-head matrix of the ranking in its four forms, compared byte for
// byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records.h"
#include "ranking_fixture.h"

namespace zedo {
namespace {

using test::contains;
using test::Matrix;
using test::Ranked;

// Builds the complete text expected from one matrix call. The modes share this frame and differ in
// title, colours and cell texts. Each cell in labels and totals must already end with a newline,
// so the extra newline added after them leaves an empty line, which the byte comparison needs too.
std::string matrixTable(const std::string& title, const std::string& n, const std::string& labels,
                        const std::string& rows, const std::string& totals, const std::string& sum) {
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

// Column heading of one player. The six leading spaces and width=15 set it apart from the number
// cell in row(), so searching for this text cannot hit a player's row by mistake.
std::string headLabel(const std::string& bg, const std::string& text, const std::string& number) {
    return "      <td align=right bgcolor=" + bg + " width=15><small><font color=" + text + ">" + number +
           "</font></small></td>\n";
}

// One player's line: name, number, cells, total. Nothing is escaped here, so the caller passes the
// name in its HTML form. The number and the total share the same background and text colour.
std::string row(const std::string& name, const std::string& bg, const std::string& text, const std::string& number,
                const std::vector<std::string>& cells, const std::string& total) {
    std::string out = "    <tr bgcolor=#581C3E>\n    <td align=right nowrap><small>" + name +
                      "&nbsp;&nbsp;</small></td><td align=right bgcolor=" + bg + "><small><font color=" + text + ">" +
                      number + "</font></small></td>\n";
    // The cells run on in one line, each after four spaces and with no newline between them; the
    // line ends only before the total.
    for (const std::string& cell : cells) out += "    " + cell;
    return out + "\n    <td align=right bgcolor=" + bg + "><small><font color=" + text + ">" + total +
           "</font></small></td></tr>\n";
}

// Cell of the Deaths line. It has four leading spaces and no width, unlike headLabel, and ends
// with its own newline.
std::string totalCell(const std::string& bg, const std::string& text, const std::string& value) {
    return "    <td align=right bgcolor=" + bg + "><small><font color=" + text + ">" + value + "</font></small></td>\n";
}

// Off-diagonal cell of two players who never killed each other: no background colour and no
// nowrap.
const std::string kEmpty = "<td align=right><small>&nbsp;</small></td>";
// The same bytes as diagBlank("#581C3E"). The intensity ranking shows it for a player without
// suicides, the intensity difference for each player, even one with suicides.
const std::string kDarkDiag = "<td align=right bgcolor=#581C3E nowrap><small>&nbsp;</small></td>";
// Diagonal cell with a suicide count, which keeps the minus sign it has in the matrix: three
// suicides appear as -3.
std::string diagValue(const std::string& bg, const std::string& v) {
    return "<td align=right bgcolor=" + bg + " nowrap><small><font color=#000000>" + v + "</font></small></td>";
}
// Diagonal cell without a number: for a player without suicides in mode 0, and for each player in
// mode 1, where a balance against oneself has no meaning.
std::string diagBlank(const std::string& bg) {
    return "<td align=right bgcolor=" + bg + " nowrap><small>&nbsp;</small></td>";
}

struct MatrixCase {
    int mode;
    std::string expected;
};

// Three suicides of a single player appear as -3 on the diagonal and as 3 deaths, but add nothing
// to the frags, so the row total stays 0. The two difference forms ignore the diagonal, so there
// the deaths are 0 as well.
TEST(RankingTablesMatrix, OnePlayerInAllModes) {
    Ranked r({"A&B"}, {{-3}});
    // Modes 0 and 1 give the labels a colour by position, red being the first. Modes 2 and 3 keep
    // the labels dark with white text and use the colours for the cell values.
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
        // Names the mode in a failure message; EXPECT_EQ lets the loop go on, so one wrong form
        // does not hide the others.
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(r.matrix(c.mode), c.expected);
    }
}

TEST(RankingTablesMatrix, ThreePlayersInAllModes) {
    // row = killer, column = victim
    Ranked r({"Zed", "amy", "Bob"}, {{-1, 5, 0}, {2, 0, 1}, {0, 11, -4}});
    const std::string c0 = "#FF0101", c1 = "#FF7901", c2 = "#FFB401", black = "#000000";
    const std::string dark = "#581C3E", white = "#ffffff";
    // One space before the closing bracket in mode 0, but two in plainDiff for mode 1. The spaces
    // are part of the compared bytes, so the two helpers cannot be merged.
    auto plain = [](const std::string& v) {
        return "<td align=right ><small><font color=#ffffff>" + v + "</font></small></td>";
    };
    auto plainDiff = [](const std::string& v) {
        return "<td align=right  ><small><font color=#ffffff>" + v + "</font></small></td>";
    };
    auto coloured = [](const std::string& bg, const std::string& v) {
        return "<td align=right bgcolor=" + bg + "><small><font color=#000000>" + v + "</font></small></td>";
    };
    // Mode 3 writes a space after "bgcolor=", mode 2 does not; this is the sole difference from
    // coloured.
    auto colouredDiff = [](const std::string& bg, const std::string& v) {
        return "<td align=right bgcolor= " + bg + "><small><font color=#000000>" + v + "</font></small></td>";
    };
    const std::string labels = headLabel(c0, black, "1") + headLabel(c1, black, "2") + headLabel(c2, black, "3");
    const std::string darkLabels =
        headLabel(dark, white, "1") + headLabel(dark, white, "2") + headLabel(dark, white, "3");
    // Deaths are the column sum plus the suicides: amy has 5 + 11 + 0 = 16, and the total 24 is 19
    // frags plus 5 suicides. A balance is kills minus deaths within the pair: amy against Bob
    // gives 1 - 11 = -10. The colour step is (value - smallest) / scale, truncated: 5 / 1.2 gives
    // step 4, #96FF01, and the suicide count -1 gives (-1 + 4) / 0.5 = 6, #FFF001.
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

TEST(RankingTablesMatrix, EvenPairsAndEqualCounts) {
    // a pair that met shows its balance 0; equal kill counts give scale 0.1
    Ranked r({"a", "b", "c"}, {{0, 4, 0}, {4, 0, 0}, {0, 0, 0}});
    const std::string diff = r.matrix(1);
    // The pair a and b shows 0 because they met, while a and c did not and get the empty cell. The
    // closing newline proves that no further cell follows.
    EXPECT_TRUE(contains(diff,
                         "    <td align=right bgcolor=#FF0101 nowrap><small>&nbsp;</small></td>"
                         "    <td align=right  ><small><font color=#ffffff>0</font></small></td>"
                         "    " +
                             kEmpty + "\n"));
    EXPECT_TRUE(contains(diff, "    " + kEmpty + "    " + kEmpty + "    " + diagBlank("#FFB401") + "\n"));
    // kill counts 0 to 4: scale 0.5, so 4 gets intensity 8
    EXPECT_TRUE(contains(r.matrix(2), "<td align=right bgcolor=#FF7901><small><font color=#000000>4</font>"));
    // With 0 as both the smallest and largest balance, 0 falls on the lowest step. Where balances
    // spread around 0, it gets a middle colour instead.
    EXPECT_TRUE(contains(r.matrix(3), "<td align=right bgcolor= #013DFF><small><font color=#000000>0</font>"));

    Ranked even({"a", "b"}, {{0, 3}, {3, 0}});
    // The zeros on the diagonal do not count as kill counts: the smallest is 3, so (3 - 3) / 0.1
    // gives step 0. Counting them would make the scale 0.4 and put 3 on step 7.
    EXPECT_TRUE(contains(even.matrix(2), "<td align=right bgcolor=#013DFF><small><font color=#000000>3</font>"));

    // nothing happened at all: only blank cells, and the scales still hold
    Ranked none({"a", "b"}, {{0, 0}, {0, 0}});
    const std::string red = "#FF0101", dark = "#581C3E";
    EXPECT_TRUE(contains(none.matrix(0), row("a", red, "#000000", "1", {diagBlank(red), kEmpty}, "0")));
    EXPECT_TRUE(contains(none.matrix(1), row("a", red, "#000000", "1", {diagBlank(red), kEmpty}, "0")));
    EXPECT_TRUE(contains(none.matrix(2), row("a", dark, "#ffffff", "1", {kDarkDiag, kEmpty}, "0")));
    EXPECT_TRUE(contains(none.matrix(3), row("b", dark, "#ffffff", "2", {kEmpty, kDarkDiag}, "0")));
}

// There are ten label colours, so the eleventh player starts again with the first colour and the
// twelfth gets the second. The search uses headLabel, so it checks the column headings.
TEST(RankingTablesMatrix, LabelColoursRepeatAfterTen) {
    std::vector<std::string> names;
    Matrix m(12, std::vector<int>(12, 0));
    for (int i = 0; i < 12; ++i) names.push_back(std::string(1, static_cast<char>('a' + i)));
    Ranked r(names, m);
    const std::string out = r.matrix(0);
    EXPECT_TRUE(contains(out, headLabel("#FF0101", "#000000", "11")));
    EXPECT_TRUE(contains(out, headLabel("#FF7901", "#000000", "12")));
}

// Tries the values just outside the range 0 to 3. The output must be empty, without even the table
// frame.
TEST(RankingTablesMatrix, UnknownModeWritesNothing) {
    Ranked r({"a"}, {{0}});
    EXPECT_EQ(r.matrix(4), "");
    EXPECT_EQ(r.matrix(-1), "");
}

// Colour scale of the intensity difference matrix: with a largest kill
// balance of 7 the scale is 1.5, so -7, 0 and +7 fall on steps 0, 4 and 9.
TEST(RankingTablesMatrix, IntensityDifferenceScaleOfBalanceSeven) {
    glblInfo g;
    PlayerTable table;
    // Creates the records, so it has to run before the names are written into them.
    plyrInfoInit(table, 3);
    const char* names[] = {"a", "b", "c"};
    for (int p = 0; p < 3; ++p) table.records[static_cast<size_t>(p)].name = names[p];
    g.plCount = g.statPlayers = g.rankCount = 3;
    // a killed b 7 times; a and c killed each other twice (balance 0, but they met)
    g.rankMatrix = {{0, 7, 2}, {0, 0, 0}, {2, 0, 0}};

    const std::string out = test::captureFile([&](std::FILE* f) { TableRankingMatrix(f, g, table.players, 3); });

    // Written out in full instead of through row(). The steps come from (balance + 7) / 1.5: 7
    // gives 9.3, so step 9, and 0 gives 4.7, so step 4.
    const std::string rowA =
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>a&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small><font color=#ffffff>1</font></small></td>\n"
        "    <td align=right bgcolor=#581C3E nowrap><small>&nbsp;</small></td>"
        "    <td align=right bgcolor= #FF0101><small><font color=#000000>7</font></small></td>"
        "    <td align=right bgcolor= #96FF01><small><font color=#000000>0</font></small></td>"
        "\n    <td align=right bgcolor=#581C3E><small><font color=#ffffff>7</font></small></td></tr>\n";
    // The balance -7 is the smallest and falls on step 0. Players b and c never met, so their cell
    // is empty rather than 0.
    const std::string rowB =
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>b&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small><font color=#ffffff>2</font></small></td>\n"
        "    <td align=right bgcolor= #013DFF><small><font color=#000000>-7</font></small></td>"
        "    <td align=right bgcolor=#581C3E nowrap><small>&nbsp;</small></td>"
        "    <td align=right><small>&nbsp;</small></td>"
        "\n    <td align=right bgcolor=#581C3E><small><font color=#ffffff>-7</font></small></td></tr>\n";
    // Each column total adds the balances in that column, so it is the row total with its sign
    // turned: a has 7 in its row and -7 here. That is why the grand total is 0.
    const std::string totals =
        "    <td align=right bgcolor=#581C3E><small><font color=#ffffff>-7</font></small></td>\n"
        "    <td align=right bgcolor=#581C3E><small><font color=#ffffff>7</font></small></td>\n"
        "    <td align=right bgcolor=#581C3E><small><font color=#ffffff>0</font></small></td>\n"
        "\n"
        "    <td align=right><small><font color=#ff8000><b>0</b></font></small></td></tr>\n";
    // Searching for both rows joined also checks that b follows a directly.
    EXPECT_NE(out.find(rowA + rowB), std::string::npos);
    EXPECT_NE(out.find(totals), std::string::npos);
}

}  // namespace
}  // namespace zedo
