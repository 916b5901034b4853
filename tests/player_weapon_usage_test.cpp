// A player page's weapon usage chart, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "player_table_fixture.h"
#include "tables/player_weapon_usage.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::captureFile;
using zedo::test::kColours;
using zedo::test::PlayerFixture;

namespace {

// Mode 0 draws the normal counts and mode 1 the alternate fire ones, for the player at position
// f.cur.
std::string usageOut(PlayerFixture& f, int mode) {
    return captureFile([&](std::FILE* o) { TablePlayerWeaponUsage(o, f.g, f.players, f.cur, mode); });
}

}  // namespace

TEST(PlayerWeaponUsageTable, NormalChartScalesToLargestCount) {
    PlayerFixture f;
    // No tally runs here, so the counts and their sums are set by hand and have to agree: 12 + 5 =
    // 17 frags, 3 + 10 = 13 deaths, 4 + 6 = 10 suicides, 40 in all.
    f.p.frags[4] = 12;
    f.p.frags[1] = 5;
    // make() is called again for each count and must hand back the same detail, or the values set
    // before would be lost.
    f.p.detail.make().deaths[7] = 3;
    f.p.detail.make().deaths[0] = 10;
    f.p.detail.make().suis[0] = 4;
    f.p.detail.make().suis[10] = 6;
    f.p.fragSum = 17;
    f.p.deathSum = 13;
    f.p.suiSum = 10;
    f.p.incSum = 40;

    // The largest count, 12, gets the full 240 pixels and the others their share: 5 * 240 / 12 =
    // 100, 10 gives 200 and 3 gives 60. The top label is 12 of 40 incidents, 30.0 percent, and the
    // middle one half of that.
    const int fh[10] = {0, 100, 0, 0, 240, 0, 0, 0, 0, 0};
    const int dh[10] = {200, 0, 0, 0, 0, 0, 0, 60, 0, 0};
    std::string expected =
        "<table border=1 cellpadding=1 cellspacing=0>\n"
        "  <tr bgcolor=#581C3E><td align=center>\n"
        "      <strong><font color=#ffff00></font>\n"
        "      Weapon Usage</strong></td></tr>\n"
        "  <tr><td nowrap>\n"
        "      <table cellpadding=0 border=0>\n"
        "      <tr><td valign=bottom>\n"
        "       <table bgcolor=#581C3E cellspacing=0 border=0 height=240>\n"
        "       <tr><td align=right valign=top   ><small>30.0</small></td></tr>\n"
        "       <tr><td align=right valign=center><small>15.0</small></td></tr>\n"
        "       <tr><td align=right valign=bottom><small>0</small></td></tr>\n"
        "       </table></td>\n";
    // Each weapon has a frag bar and a death bar side by side in the same colour, which is why its
    // label below spans two columns.
    for (int i = 0; i < 10; ++i) {
        const std::string c = kColours[i];
        expected += "    <td valign=bottom><table cellspacing=0 border=0 height=" + std::to_string(fh[i]) +
                    ">\n       <tr bgcolor=" + c +
                    "><td><small>F</small></td></tr></table></td>\n"
                    "    <td valign=bottom><table cellspacing=0 border=0 height=" +
                    std::to_string(dh[i]) + ">\n       <tr bgcolor=" + c +
                    "><td><small>D</small></td></tr></table></td>\n";
    }
    // Suicides are not split by damage type: 4 and 6 make a single bar of 10, so 200 pixels.
    expected +=
        "    <td valign=bottom colspan=2><table cellspacing=0 border=0 height=200>\n"
        "       <tr bgcolor=#7b7c6e><td><small>S</small></td></tr></table></td>\n"
        "    </tr>\n    <tr bgcolor=#581C3E>\n"
        "    <td align=center><small>%</small></td>\n";
    for (const char* s : {"MG", "DP", "AM", "S", "Asmd", "EB", "FC", "RJ", "Bio", "R"}) {
        expected += std::string("    <td colspan=2 align=center><small>") + s + "</small></td>\n";
    }
    expected +=
        "    <td colspan=2 align=center><small>Misc</small></td>\n"
        "        </tr>\n  </table>\n  </td></tr>\n</table>\n";
    EXPECT_EQ(usageOut(f, 0), expected);
}

TEST(PlayerWeaponUsageTable, AlternateChartScalesOnItsOwn) {
    PlayerFixture f;
    f.p.frags[4] = 12;  // the normal counts do not enter the alternate scale
    f.p.fragSum = 12;
    f.p.incSum = 12;
    f.p.detail.make().altFrags[2] = 1;
    f.p.detail.make().altSuis[3] = 2;
    f.p.detail.make().altFragSum = 1;
    f.p.detail.make().altSuiSum = 2;
    f.p.detail.make().altIncSum = 3;
    const std::string out = usageOut(f, 1);
    EXPECT_NE(out.find("<font color=#ffff00>Alternate</font>\n"), std::string::npos);
    // The largest value is the suicide sum of 2, out of 3 alternate incidents: 66.7 percent at the
    // top and 33.3 in the middle. Had the normal 12 frags counted, the scale would be quite
    // different.
    EXPECT_NE(out.find("valign=top   ><small>66.7</small>"), std::string::npos);
    EXPECT_NE(out.find("valign=center><small>33.3</small>"), std::string::npos);
    // suicides outnumber every weapon count: the S bar is the full height
    EXPECT_NE(out.find("colspan=2><table cellspacing=0 border=0 height=240>\n"), std::string::npos);
    // One alternate frag against a maximum of 2 is half the height, 120.
    EXPECT_NE(out.find("height=120>\n       <tr bgcolor=#d9ca00><td><small>F"), std::string::npos);
    // A weapon bar of full height would mean that a normal count had slipped into this chart,
    // where only the suicide bar reaches the top.
    EXPECT_EQ(out.find("height=240>\n       <tr bgcolor=#00d000"), std::string::npos);
}

TEST(PlayerWeaponUsageTable, NoIncidentsGivesZeroLabelsAndFlatBars) {
    PlayerFixture f;
    const std::string out = usageOut(f, 1);
    // The label is padded to four characters, hence the space before 0.0. Both the scale and the
    // percentage would divide by 0 here, which must show neither as nan nor as a bar height.
    EXPECT_NE(out.find("valign=top   ><small> 0.0</small>"), std::string::npos);
    EXPECT_NE(out.find("valign=center><small> 0.0</small>"), std::string::npos);
    EXPECT_EQ(out.find("nan"), std::string::npos);
    size_t flat = 0;
    for (size_t at = out.find("border=0 height=0>"); at != std::string::npos;
         at = out.find("border=0 height=0>", at + 1)) {
        ++flat;
    }
    EXPECT_EQ(flat, 21u);  // ten weapon pairs and the suicide bar
}

TEST(PlayerTablesWithoutPlayer, WeaponUsageChartWritesNothingForAPlayerOutsideTheArray) {
    // Positions below and beyond the array. The function has to return before its first output, so
    // not even the table frame appears, in either mode.
    for (int cur : {-1, 2, 5}) {
        PlayerFixture f;
        f.cur = cur;
        EXPECT_EQ(usageOut(f, 0), "") << cur;
        EXPECT_EQ(usageOut(f, 1), "") << cur;
    }
}
