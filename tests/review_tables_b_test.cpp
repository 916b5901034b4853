// Colour scale of the intensity difference matrix: with a largest kill
// balance of 7 the scale is 1.5, so -7, 0 and +7 fall on steps 0, 4 and 9.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"
#include "zedo/subs.h"
#include "zedo/table_writers.h"

namespace zedo {
namespace {

// Sets a 3 by 3 kill matrix by hand, writes the ranking tables and looks for two player rows and
// the totals row. A cell holds the row player's kills of the column player minus the reverse, so
// mirrored cells have opposite signs.
TEST(RevBTables, IntensityDifferenceScaleOfBalanceSeven) {
    glblInfo g;
    PlayerTable table;
    plyrInfoInit(table, 3);
    const char* names[] = {"a", "b", "c"};
    for (int p = 0; p < 3; ++p) table.records[static_cast<size_t>(p)].name = names[p];
    g.plCount = g.statPlayers = g.rankCount = 3;
    // a killed b 7 times; a and c killed each other twice (balance 0, but they met)
    g.rankMatrix = {{0, 7, 2}, {0, 0, 0}, {2, 0, 0}};

    const std::string out =
        test::captureFile([&](std::FILE* f) { TableRankingMatrix(f, g, table.players, 3); });

    // Against b the balance is 7 - 0 = 7, against c 2 - 2 = 0. Shifted by 7 and divided by 1.5
    // they give 9.33 and 4.67, whose whole parts are steps 9 and 4.
    const std::string rowA =
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>a&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small><font color=#ffffff>1</font></small></td>\n"
        "    <td align=right bgcolor=#581C3E nowrap><small>&nbsp;</small></td>"
        "    <td align=right bgcolor= #FF0101><small><font color=#000000>7</font></small></td>"
        "    <td align=right bgcolor= #96FF01><small><font color=#000000>0</font></small></td>"
        "\n    <td align=right bgcolor=#581C3E><small><font color=#ffffff>7</font></small></td></tr>\n";
    // b and c have no kills either way, so their cell stays blank instead of showing 0 and, unlike
    // the diagonal, has no background colour.
    const std::string rowB =
        "    <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>b&nbsp;&nbsp;</small></td>"
        "<td align=right bgcolor=#581C3E><small><font color=#ffffff>2</font></small></td>\n"
        "    <td align=right bgcolor= #013DFF><small><font color=#000000>-7</font></small></td>"
        "    <td align=right bgcolor=#581C3E nowrap><small>&nbsp;</small></td>"
        "    <td align=right><small>&nbsp;</small></td>"
        "\n    <td align=right bgcolor=#581C3E><small><font color=#ffffff>-7</font></small></td></tr>\n";
    // Column sums: a gets -7 from b and 0 from c. Each is the negative of that player's row total,
    // so the grand total is 0.
    const std::string totals =
        "    <td align=right bgcolor=#581C3E><small><font color=#ffffff>-7</font></small></td>\n"
        "    <td align=right bgcolor=#581C3E><small><font color=#ffffff>7</font></small></td>\n"
        "    <td align=right bgcolor=#581C3E><small><font color=#ffffff>0</font></small></td>\n"
        "\n"
        "    <td align=right><small><font color=#ff8000><b>0</b></font></small></td></tr>\n";
    // Joined like this, the rows must also follow each other directly.
    EXPECT_NE(out.find(rowA + rowB), std::string::npos);
    EXPECT_NE(out.find(totals), std::string::npos);
}

}  // namespace
}  // namespace zedo
