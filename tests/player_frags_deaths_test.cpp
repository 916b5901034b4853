// A player page's frags and deaths table, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "player_table_fixture.h"
#include "tables/player_frags_deaths.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::captureFile;
using zedo::test::kColours;
using zedo::test::kWeapons;
using zedo::test::PlayerFixture;

namespace {

// Runs the table writer on the fixture's records for the player at f.cur and returns what it
// wrote. Mode 0 gives the normal table and mode 1 the alternate one. Nothing is copied, so a test
// has to finish setting the fixture's fields before it calls this.
std::string fdOut(PlayerFixture& f, int mode) {
    return captureFile([&](std::FILE* o) { TablePlayerFragsDeaths(o, f.g, f.players, f.cur, mode); });
}

// Expected row of weapon i. The percentages come without their % sign but with their padding: a
// value below ten is passed as " 0.0", four characters wide. The index also picks the colour of
// both percentage cells and the weapon's name, so it has to be valid in both kColours and
// kWeapons; the tests use 0 to 9.
std::string fdWeaponRow(int i, const std::string& f, const std::string& fp, const std::string& d,
                        const std::string& dp) {
    const std::string c = kColours[i];
    return "    <tr>\n    <td align=center bgcolor=#581C3E><small>" + f +
           "</small></td>\n"
           "    <td align=right  bgcolor=" +
           c + "><small>" + fp +
           "%</small></td>\n"
           "    <td align=center bgcolor=#581C3E><small>" +
           d +
           "</small></td>\n"
           "    <td align=right  bgcolor=" +
           c + "><small>" + dp +
           "%</small></td>\n"
           "    <td nowrap><small>" +
           kWeapons[i] + "</small></td></tr>\n";
}

// Besides the heads, this opens a row and a cell of the outer table and the inner table in that
// cell. They stay open until kTableEnd, so an expected text needs both, with the weapon rows and
// totals between them.
const std::string kFDColumnHeads =
    "  <tr><td nowrap>\n  <table cellpadding=0 cellspacing=1 border=0>\n"
    "    <tr bgcolor=#581C3E>\n"
    "    <td align=center><small>Frags</small></td><td align=center><small>% F</small></td>\n"
    "    <td align=center><small>Deaths</small></td><td align=center><small>% D</small></td>\n"
    "    <td><small>Weapon</small></td></tr>\n";

// Expected totals, then the suicides. The last row is left open after its blank cell: the caller
// adds the F + D + S cell, because the normal table prints that sum in bold and the alternate one
// doesn't.
std::string fdTotals(const std::string& F, const std::string& Fp, const std::string& D, const std::string& Dp,
                     const std::string& S, const std::string& Sp) {
    return "    <tr>\n"
           "    <td bgcolor=#581C3E align=center><small><font color=#FF8000>" +
           F +
           "</font></small></td>\n"
           "    <td bgcolor=#581C3E align=right ><small>" +
           Fp +
           "%</small></td>\n"
           "    <td bgcolor=#581C3E align=center><small><font color=#FF8000>" +
           D +
           "</font></small></td>\n"
           "    <td bgcolor=#581C3E align=right ><small>" +
           Dp +
           "%</small></td>\n"
           "    <td><small>&nbsp;</small></td></tr>\n"
           "    <tr bgcolor=#581C3E>\n"
           "    <td align=center><small>Suicides</small></td>\n"
           "    <td align=center><small>% S</small></td>\n"
           "    <td bgcolor=#000000 align=center colspan=2><small>&nbsp;</small></td>\n"
           "    <td align=center><small>F + D + S</small></td></tr>\n"
           "    <tr>\n"
           "    <td bgcolor=#581C3E align=center><small><font color=#FF8000>" +
           S +
           "</font></small></td>\n"
           "    <td bgcolor=#7b7c6e align=right><small>" +
           Sp +
           "%</small></td>\n"
           "    <td colspan=2 align=center><small>&nbsp;</small></td>\n";
}

// Closes, in this order, the inner table, the cell and row around it, and the outer table.
const std::string kTableEnd = "  </table>\n  </td></tr>\n</table>\n";

}  // namespace

// The percentages are shares of all incidents, here 10 + 6 + 4 = 20: 7 frags give 35.0, 3 give
// 15.0 and 6 deaths give 30.0. The sums are set by hand, so they have to agree with the counts for
// the expected text to make sense.
TEST(PlayerFragsDeathsTable, NormalTableWithNettoBlock) {
    PlayerFixture f;
    f.p.frags[0] = 7;
    f.p.frags[6] = 3;
    f.p.detail.make().deaths[3] = 6;
    // Suicides show up only in the totals, as 4 and 20.0%. The row of weapon 0 still expects no
    // deaths, so a suicide mixed into the deaths column would fail here.
    f.p.detail.make().suis[0] = 4;
    f.p.fragSum = 10;
    f.p.deathSum = 6;
    f.p.suiSum = 4;
    f.p.incSum = 20;
    f.p.connects = 3;
    f.p.netto = 0.0;
    f.p.detail.make().altFrags[0] = 99;  // the normal table never reads the alternate counts

    std::string expected =
        "<table border=1 cellpadding=1 cellspacing=0>\n"
        "  <tr bgcolor=#581C3E><td align=center>\n"
        "      <strong><font color=#ffff00></font> Frags/Deaths</strong>  <small>"
        "( <font color=#FF8000>3</font> Connects )</small></td></tr>\n" +
        kFDColumnHeads;
    expected += fdWeaponRow(0, "7", "35.0", "0", " 0.0");
    expected += fdWeaponRow(1, "0", " 0.0", "0", " 0.0");
    expected += fdWeaponRow(2, "0", " 0.0", "0", " 0.0");
    expected += fdWeaponRow(3, "0", " 0.0", "6", "30.0");
    // Of the remaining weapons only number 6 has a count, the 3 frags set above; the others still
    // get a row of zeros instead of being left out.
    for (int i = 4; i < 10; ++i) {
        expected += i == 6 ? fdWeaponRow(6, "3", "15.0", "0", " 0.0") : fdWeaponRow(i, "0", " 0.0", "0", " 0.0");
    }
    expected += fdTotals("10", "50.0", "6", "30.0", "4", "20.0");
    // Finishes the row that fdTotals left open, then adds the netto block. The last cell is 10 - 6
    // - 4 = 0, and the zero percentage is padded like the others.
    expected +=
        "    <td align=center><small> = <font color=#FF8000><b>20</b></font></small></td></tr>\n"
        "    <tr bgcolor=#581C3E >\n"
        "    <td align=center colspan=3><small>\n"
        "       <font color=#FF8000><b>N e t t o</b></font></small></td>\n"
        "    <td align=right><small>%</small></td>\n"
        "    <td align=center><small>F - D - S</small></td></tr>\n"
        "    <tr>\n"
        "    <td colspan=3><small>&nbsp;</small></td>\n"
        "    <td bgcolor=#581C3E align=right nowrap><small>\n"
        "       <font color=#FFff00><b> 0.0%</b></font></small></td>\n"
        "    <td bgcolor=#581C3E align=center><small> = \n"
        "       <font color=#FF8000><b>0</b></font></small></td></tr>\n" +
        kTableEnd;
    EXPECT_EQ(fdOut(f, 0), expected);
}

// The player has 5 normal frags and an incSum of 5, yet the alternate table shows zeros
// throughout, its sum included. It also has no connects clause, although connects is 1, and no
// netto block.
TEST(PlayerFragsDeathsTable, AlternateTableWithoutIncidents) {
    PlayerFixture f;
    f.p.frags[2] = 5;  // normal counts are not read by the alternate table
    f.p.fragSum = 5;
    f.p.incSum = 5;
    f.p.connects = 1;

    std::string expected =
        "<table border=1 cellpadding=1 cellspacing=0>\n"
        "  <tr bgcolor=#581C3E><td align=center>\n"
        "      <strong><font color=#ffff00>Alternate</font> Frags/Deaths</strong>  <small>"
        "</td></tr>\n" +
        kFDColumnHeads;
    for (int i = 0; i < 10; ++i) expected += fdWeaponRow(i, "0", " 0.0", "0", " 0.0");
    expected += fdTotals("0", " 0.0", "0", " 0.0", "0", " 0.0");
    // The sum cell is plain here, and the table ends right after it.
    expected += "    <td align=center><small> = <font color=#FF8000>0</font></small></td></tr>\n" + kTableEnd;
    EXPECT_EQ(fdOut(f, 1), expected);
}

TEST(PlayerFragsDeathsTable, ConnectSuffixNettoAndZeroIncidents) {
    struct Case {
        int connects;
        const char* clause;
    };
    // Only a count of exactly 1 takes the singular. A space then stands where the s would be, so
    // the clause keeps its length; 0 takes the plural like 2.
    for (const Case& c : {Case{0, "( <font color=#FF8000>0</font> Connects )</small>"},
                          Case{1, "( <font color=#FF8000>1</font> Connect  )</small>"},
                          Case{2, "( <font color=#FF8000>2</font> Connects )</small>"}}) {
        PlayerFixture f;
        f.p.connects = c.connects;
        EXPECT_NE(fdOut(f, 0).find(c.clause), std::string::npos) << c.connects;
    }

    // A negative netto: 1 - 3 is -2, and -2 of 4 incidents is -50.0%. The percentage is the stored
    // value, while no field was given the -2, so the table has to work it out from the sums.
    PlayerFixture f;
    f.p.frags[1] = 1;
    f.p.detail.make().deaths[1] = 3;
    f.p.fragSum = 1;
    f.p.deathSum = 3;
    f.p.incSum = 4;
    f.p.netto = -50.0;
    const std::string out = fdOut(f, 0);
    EXPECT_NE(out.find("<b>-50.0%</b>"), std::string::npos);
    EXPECT_NE(out.find("<font color=#FF8000><b>-2</b></font>"), std::string::npos);

    // No incidents at all: every percentage, netto included, reads 0.0.
    PlayerFixture z;
    z.p.netto = 0.0 / z.p.incSum;  // what 0 / 0 gives
    const std::string none = fdOut(z, 0);
    // A NaN sent through printf would show up as "nan", so this search covers the whole table, not
    // just the netto cell.
    EXPECT_EQ(none.find("nan"), std::string::npos);
    EXPECT_NE(none.find("<b> 0.0%</b>"), std::string::npos);
}

// The cursor is tried before the array (-1), just past its end (2) and well past it (5). In both
// modes the output has to be empty, without even the opening of a table.
TEST(PlayerTablesWithoutPlayer, FragsDeathsTableWritesNothingForAPlayerOutsideTheArray) {
    for (int cur : {-1, 2, 5}) {
        PlayerFixture f;
        f.cur = cur;
        EXPECT_EQ(fdOut(f, 0), "") << cur;
        EXPECT_EQ(fdOut(f, 1), "") << cur;
    }
}
