// The weapon correlation table, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "tables/weapon_correlation.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::occurrences;

namespace {

// Runs the table writer on `g` and returns all it wrote as one string, so the tests can compare
// whole documents or count fragments. What `g` holds at the call is what gets rendered, so a test
// fills the matrix first.
std::string corr(glblInfo& g) {
    return test::captureFile([&](std::FILE* f) { TableGlobalCorrWFD(f, g); });
}

// An empty cell off the diagonal, and an empty cell on it, each after its
// four spaces.
const std::string E = "    <td align=right><small>&nbsp;</small></td>";
// The diagonal cell differs from `E` in two ways: it has `nowrap`, and it keeps a background even
// when empty, the colour of the lowest step in the legend. Because the attributes follow
// `align=right` directly, `E` is not a substring of `D`, and the two can be counted separately in
// the same output.
const std::string D = "    <td align=right bgcolor=#013DFF nowrap><small>&nbsp;</small></td>";

// Everything up to the first weapon row, which does not depend on the matrix, so tests with
// different data share it. The columns are headed by weapon number only; each body row gives the
// number beside the name. Each number cell ends its own line, so the newline that starts the Frags
// cell leaves a blank line here. Body cells have no line end of their own, and there the same
// newline merely closes the row of cells.
const std::string kHead =
    "<table align=center border=1 cellpadding=1 cellspacing=0>\n"
    "  <tr bgcolor=#581C3E><td align=center>\n"
    "     <strong><font color=#ffff00>Correlation</font>: Weapon Frags/Deaths</strong>\n"
    "  </td></tr>\n"
    "  <tr><td nowrap>\n"
    "  <table cellpadding=1 cellspacing=1 border=0>\n"
    "    <tr bgcolor=#581C3E>\n"
    "    <td align=center><small>Weapon</small></td>\n"
    "    <td align=center width=15><small><font color=#ff8000>&nbsp;</font></small></td>\n"
    "    <td align=right bgcolor=#581C3E width=15><small>0</small></td>\n"
    "    <td align=right bgcolor=#581C3E width=15><small>1</small></td>\n"
    "    <td align=right bgcolor=#581C3E width=15><small>2</small></td>\n"
    "    <td align=right bgcolor=#581C3E width=15><small>3</small></td>\n"
    "    <td align=right bgcolor=#581C3E width=15><small>4</small></td>\n"
    "    <td align=right bgcolor=#581C3E width=15><small>5</small></td>\n"
    "    <td align=right bgcolor=#581C3E width=15><small>6</small></td>\n"
    "    <td align=right bgcolor=#581C3E width=15><small>7</small></td>\n"
    "    <td align=right bgcolor=#581C3E width=15><small>8</small></td>\n"
    "    <td align=right bgcolor=#581C3E width=15><small>9</small></td>\n"
    "\n    <td align=center><small><font color=#ff8000>&nbsp;&nbsp;Frags&nbsp;&nbsp;</font></small></td>\n"
    "    <td align=center><small><em>&nbsp;&nbsp;Intensity&nbsp;&nbsp;</em></small></td></tr>\n";

}  // namespace

// Compares the complete output for a small matrix, so any change in spacing, attribute order or
// line ends fails it. The entries cover a filled diagonal cell, filled cells on both sides of the
// diagonal, and rows and columns with nothing in them. The last column of row w is a legend
// unrelated to that row's weapon: it shows colour 9 - w, from the hottest at the top to the
// coldest at the bottom.
TEST(WeaponCorrelationTable, CellsTotalsAndLegend) {
    glblInfo g;
    // The largest entry sets the scale for the whole table: 1.5 agrees with (14 + 1) / 10. The
    // legend bounds then fit c * 1.5 cut to a whole number, up to one less than the next step's
    // bound: colour 9 gives 13 to 14, colour 8 gives 12 to 12, colour 1 gives 1 to 2. Changing
    // this value therefore changes every legend line and may recolour the other cells.
    g.weapFDMatrix[0][0] = 14;
    // The first index picks the row and the second the column, so this 1 raises row 0's Frags to
    // 15 and column 3's Deaths to 1.
    g.weapFDMatrix[0][3] = 1;
    // This entry and the next are mirror positions with different values, so swapped indices would
    // show up in the cells and in both sets of totals.
    g.weapFDMatrix[2][5] = 7;
    g.weapFDMatrix[5][2] = 3;
    // Shares column 0 with the 14, which makes that column's Deaths 14 + 2 = 16, while row 9 gets
    // Frags of 2.
    g.weapFDMatrix[9][0] = 2;
    // Largest entry 14: scale 1.5, so 14 -> colour 9, 7 -> 4, 3 -> 2, 2 -> 1, 1 -> 0.
    const std::string expected =
        kHead +
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>Minigun&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small>0</small></td>\n"
        "    <td align=right bgcolor=#FF0101 nowrap><small><font color=#000000>14</font></small></td>" +
        E + E + "    <td align=right bgcolor=#013DFF><small><font color=#000000>1</font></small></td>" + E + E + E + E +
        E + E +
        "\n    <td align=right bgcolor=#581C3E><small>15</small></td>\n"
        "    <td align=center bgcolor=#FF0101><small><font color=#000000>13-14</font></small></td></tr>\n"
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>DispersionPistol&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small>1</small></td>\n" +
        E + D + E + E + E + E + E + E + E + E +
        "\n    <td align=right bgcolor=#581C3E><small>0</small></td>\n"
        "    <td align=center bgcolor=#FF7901><small><font color=#000000>12-12</font></small></td></tr>\n"
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>AutoMag&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small>2</small></td>\n" +
        E + E + D + E + E + "    <td align=right bgcolor=#96FF01><small><font color=#000000>7</font></small></td>" + E +
        E + E + E +
        "\n    <td align=right bgcolor=#581C3E><small>7</small></td>\n"
        "    <td align=center bgcolor=#FFB401><small><font color=#000000>10-11</font></small></td></tr>\n"
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>Stinger&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small>3</small></td>\n" +
        E + E + E + D + E + E + E + E + E + E +
        "\n    <td align=right bgcolor=#581C3E><small>0</small></td>\n"
        "    <td align=center bgcolor=#FFF001><small><font color=#000000>9-9</font></small></td></tr>\n"
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>ASMD&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small>4</small></td>\n" +
        E + E + E + E + D + E + E + E + E + E +
        "\n    <td align=right bgcolor=#581C3E><small>0</small></td>\n"
        "    <td align=center bgcolor=#D2FF01><small><font color=#000000>7-8</font></small></td></tr>\n"
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>Eightball&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small>5</small></td>\n" +
        E + E + "    <td align=right bgcolor=#01FFD2><small><font color=#000000>3</font></small></td>" + E + E + D + E +
        E + E + E +
        "\n    <td align=right bgcolor=#581C3E><small>3</small></td>\n"
        "    <td align=center bgcolor=#96FF01><small><font color=#000000>6-6</font></small></td></tr>\n"
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>FlakCannon&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small>6</small></td>\n" +
        E + E + E + E + E + E + D + E + E + E +
        "\n    <td align=right bgcolor=#581C3E><small>0</small></td>\n"
        "    <td align=center bgcolor=#01FF5B><small><font color=#000000>4-5</font></small></td></tr>\n"
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>Razorjack&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small>7</small></td>\n" +
        E + E + E + E + E + E + E + D + E + E +
        "\n    <td align=right bgcolor=#581C3E><small>0</small></td>\n"
        "    <td align=center bgcolor=#01FFD2><small><font color=#000000>3-3</font></small></td></tr>\n"
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>GESBioRifle&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small>8</small></td>\n" +
        E + E + E + E + E + E + E + E + D + E +
        "\n    <td align=right bgcolor=#581C3E><small>0</small></td>\n"
        "    <td align=center bgcolor=#01B4FF><small><font color=#000000>1-2</font></small></td></tr>\n"
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>Rifle&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small>9</small></td>\n"
        "    <td align=right bgcolor=#01B4FF><small><font color=#000000>2</font></small></td>" +
        E + E + E + E + E + E + E + E + D +
        "\n    <td align=right bgcolor=#581C3E><small>2</small></td>\n"
        "    <td align=center bgcolor=#013DFF><small><font color=#000000>0-0</font></small></td></tr>\n"
        "    <tr bgcolor=#581C3E>\n    <td align=right colspan=2><small>"
        "<font color=#ff8000>Deaths&nbsp;&nbsp;</font></small></td>\n"
        "    <td align=right bgcolor=#581C3E><small>16</small></td>\n"
        "    <td align=right bgcolor=#581C3E><small>0</small></td>\n"
        "    <td align=right bgcolor=#581C3E><small>3</small></td>\n"
        "    <td align=right bgcolor=#581C3E><small>1</small></td>\n"
        "    <td align=right bgcolor=#581C3E><small>0</small></td>\n"
        "    <td align=right bgcolor=#581C3E><small>7</small></td>\n"
        "    <td align=right bgcolor=#581C3E><small>0</small></td>\n"
        "    <td align=right bgcolor=#581C3E><small>0</small></td>\n"
        "    <td align=right bgcolor=#581C3E><small>0</small></td>\n"
        "    <td align=right bgcolor=#581C3E><small>0</small></td>\n"
        "\n    <td align=right><small><font color=#ff8000><b>27</b></font></small></td>\n"
        "    <td align=right><small>&nbsp;</small></td></tr>\n"
        "  </table>\n  </td></tr>\n</table>\n";
    // The totals cross-check: the rows give 15 + 7 + 3 + 2 and the columns 16 + 3 + 1 + 7, both
    // 27, the bold figure in the corner.
    EXPECT_EQ(corr(g), expected);
}

// With no frags at all the table must still have its full shape. The test relies on a fresh
// `glblInfo` having a zeroed matrix, and it counts fragments instead of spelling out the page.
TEST(WeaponCorrelationTable, EmptyMatrix) {
    glblInfo g;
    const std::string out = corr(g);
    // `substr` clamps its length, so output shorter than the heading fails the comparison instead
    // of throwing.
    EXPECT_EQ(out.substr(0, kHead.size()), kHead);
    // Scale 0.1: every legend reads 0-0; only the diagonal carries a colour.
    EXPECT_EQ(occurrences(out, "<small><font color=#000000>0-0</font></small></td></tr>\n"), 10u);
    // One per weapon, since the diagonal of a 10 by 10 matrix has ten cells.
    EXPECT_EQ(occurrences(out, D), 10u);
    EXPECT_EQ(occurrences(out, E), 91u);  // 90 cells and the blank end of the totals row
    // The Frags total of each row, told apart from the Deaths totals by the centred legend cell
    // that follows it.
    EXPECT_EQ(occurrences(out, "\n    <td align=right bgcolor=#581C3E><small>0</small></td>\n    <td align=center"),
              10u);
    // Ten row totals plus ten column totals. Row 0's own number cell also shows a 0, but it
    // follows the name cell without the four spaces and so does not match.
    EXPECT_EQ(occurrences(out, "    <td align=right bgcolor=#581C3E><small>0</small></td>\n"), 20u);
    EXPECT_NE(out.find("<b>0</b>"), std::string::npos);
}

// A largest entry of 99 gives a scale of (99 + 1) / 10 = 10, so each colour covers ten whole
// values and the cells are easy to check by hand.
TEST(WeaponCorrelationTable, LargestEntryNinetyNine) {
    glblInfo g;
    g.weapFDMatrix[3][4] = 99;
    g.weapFDMatrix[4][3] = 45;
    g.weapFDMatrix[6][6] = 9;
    const std::string out = corr(g);
    // The closing `</tr>` in the pattern ties it to the legend, the last cell of a row. Colour 9
    // starts at 9 * 10 = 90 and must reach the largest entry itself.
    EXPECT_NE(out.find("<td align=center bgcolor=#FF0101><small><font color=#000000>90-99</font></small></td></tr>\n"),
              std::string::npos);
    EXPECT_NE(out.find("<td align=center bgcolor=#013DFF><small><font color=#000000>0-9</font></small></td></tr>\n"),
              std::string::npos);
    // 99 / 10 is cut down to 9, the top colour, so the largest entry stays within the ten colours.
    EXPECT_NE(out.find("    <td align=right bgcolor=#FF0101><small><font color=#000000>99</font></small></td>"),
              std::string::npos);
    // 45 / 10 is cut to 4, not rounded up to 5, and gives the same colour as 7 does at scale 1.5.
    EXPECT_NE(out.find("    <td align=right bgcolor=#96FF01><small><font color=#000000>45</font></small></td>"),
              std::string::npos);
    // A filled diagonal cell keeps its `nowrap`, and 9 is the last value that still falls in
    // colour 0.
    EXPECT_NE(out.find("    <td align=right bgcolor=#013DFF nowrap><small><font color=#000000>9</font></small></td>"),
              std::string::npos);
    // The grand total includes the diagonal: 99 + 45 + 9 = 153.
    EXPECT_NE(out.find("<font color=#ff8000><b>153</b></font>"), std::string::npos);
}
