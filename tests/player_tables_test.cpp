/*
 * Checks the HTML that the frags/deaths table and the weapon usage chart write for one player, in
 * normal mode (0) and alternate mode (1). A test puts counts and their sums into a fresh fixture,
 * has the table written into a captured string, and compares that string with text built by the
 * row helpers or searches it for fragments. Nothing here adds up the sums, so a test that sets
 * counts must set matching totals itself. Whole-string comparisons pin each space and tag, so a
 * change to the markup has to be made in the helpers too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/player_frags_deaths.h"
#include "tables/player_weapon_usage.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::captureFile;

namespace {

// Indexed by weapon number, in step with kWeapons: entry 2 is the colour of AutoMag. The chart
// tests also use a colour to tell whose bar they have found.
const char* const kColours[10] = {"#ea0000", "#ea8100", "#d9ca00", "#58ea00", "#00d000",
                                  "#00eaa4", "#00b6ea", "#003aea", "#c700ea", "#ea0093"};
const char* const kWeapons[10] = {"Minigun",   "DispersionPistol", "AutoMag",   "Stinger",     "ASMD",
                                  "Eightball", "FlakCannon",       "Razorjack", "GESBioRifle", "Rifle"};

// One player at position 1 of a two-player array (the page being written).
struct PlayerFixture {
    glblInfo g;
    // Must stay declared before players and p, which point into it as the fixture is built.
    // Growing the vector, or copying a fixture, would leave them pointing at the wrong records.
    std::vector<plyrInfo> records{2};
    PlayerList players{&records[0], &records[1]};
    plyrInfo& p = records[1];
    // The table functions take this position, not the record, so a test that changes it selects
    // another player or none, while p stays on records[1].
    int cur = 1;  // the page's position
};

std::string fdOut(PlayerFixture& f, int mode) {
    return captureFile([&](std::FILE* o) { TablePlayerFragsDeaths(o, f.g, f.players, f.cur, mode); });
}

std::string usageOut(PlayerFixture& f, int mode) {
    return captureFile([&](std::FILE* o) { TablePlayerWeaponUsage(o, f.g, f.players, f.cur, mode); });
}

// Percentages arrive as finished text, padded to four characters as the table prints them: " 0.0"
// but "35.0". Both percentage cells of a row carry the weapon's colour.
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

// A std::string rather than a literal, so that the expected texts can join it to literals with +.
const std::string kFDColumnHeads =
    "  <tr><td nowrap>\n  <table cellpadding=0 cellspacing=1 border=0>\n"
    "    <tr bgcolor=#581C3E>\n"
    "    <td align=center><small>Frags</small></td><td align=center><small>% F</small></td>\n"
    "    <td align=center><small>Deaths</small></td><td align=center><small>% D</small></td>\n"
    "    <td><small>Weapon</small></td></tr>\n";

// Stops inside the last row, before its final cell. The caller must append the grand total and
// close the row, because the normal table prints that total in bold and goes on with the netto
// block, while the alternate one prints it plain and ends.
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

const std::string kTableEnd = "  </table>\n  </td></tr>\n</table>\n";

}  // namespace

TEST(PlayerFragsDeathsTable, NormalTableWithNettoBlock) {
    PlayerFixture f;
    f.p.frags[0] = 7;
    f.p.frags[6] = 3;
    f.p.deaths[3] = 6;
    // Suicides show up only in the totals: row 0 is still expected to read 0 deaths despite these
    // four.
    f.p.suis[0] = 4;
    f.p.fragSum = 10;
    f.p.deathSum = 6;
    f.p.suiSum = 4;
    // The base of the percentages, 10 + 6 + 4 = 20 incidents. Seven frags make 7 / 20 = 35.0 and
    // six deaths 6 / 20 = 30.0.
    f.p.incSum = 20;
    f.p.connects = 3;
    f.p.netto = 0.0;
    f.p.altFrags[0] = 99;  // the normal table never reads the alternate counts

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
    for (int i = 4; i < 10; ++i) {
        expected += i == 6 ? fdWeaponRow(6, "3", "15.0", "0", " 0.0") : fdWeaponRow(i, "0", " 0.0", "0", " 0.0");
    }
    expected += fdTotals("10", "50.0", "6", "30.0", "4", "20.0");
    // The netto count is 10 - 6 - 4 = 0, which agrees with the 0.0 put into netto above.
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

TEST(PlayerFragsDeathsTable, AlternateTableWithoutIncidents) {
    PlayerFixture f;
    f.p.frags[2] = 5;  // normal counts are not read by the alternate table
    f.p.fragSum = 5;
    f.p.incSum = 5;
    // Set so that the missing connects clause in the heading below is due to the mode and not to a
    // zero count.
    f.p.connects = 1;

    std::string expected =
        "<table border=1 cellpadding=1 cellspacing=0>\n"
        "  <tr bgcolor=#581C3E><td align=center>\n"
        "      <strong><font color=#ffff00>Alternate</font> Frags/Deaths</strong>  <small>"
        "</td></tr>\n" +
        kFDColumnHeads;
    for (int i = 0; i < 10; ++i) expected += fdWeaponRow(i, "0", " 0.0", "0", " 0.0");
    expected += fdTotals("0", " 0.0", "0", " 0.0", "0", " 0.0");
    // With the alternate counts left at zero the table still lists all ten weapons, then ends
    // right after the plain total, without a netto block.
    expected += "    <td align=center><small> = <font color=#FF8000>0</font></small></td></tr>\n" + kTableEnd;
    EXPECT_EQ(fdOut(f, 1), expected);
}

TEST(PlayerFragsDeathsTable, ConnectSuffixNettoAndZeroIncidents) {
    struct Case {
        int connects;
        const char* clause;
    };
    // Only a count of one takes the singular, and a second space then fills the place of the "s".
    // Zero is plural like two.
    for (const Case& c : {Case{0, "( <font color=#FF8000>0</font> Connects )</small>"},
                          Case{1, "( <font color=#FF8000>1</font> Connect  )</small>"},
                          Case{2, "( <font color=#FF8000>2</font> Connects )</small>"}}) {
        PlayerFixture f;
        f.p.connects = c.connects;
        EXPECT_NE(fdOut(f, 0).find(c.clause), std::string::npos) << c.connects;
    }

    PlayerFixture f;
    f.p.frags[1] = 1;
    f.p.deaths[1] = 3;
    f.p.fragSum = 1;
    f.p.deathSum = 3;
    f.p.incSum = 4;
    // Agrees with the counts: 1 - 3 = -2 of 4 incidents is -50.0 percent. The check covers the
    // minus sign in both the percentage and the count.
    f.p.netto = -50.0;
    const std::string out = fdOut(f, 0);
    EXPECT_NE(out.find("<b>-50.0%</b>"), std::string::npos);
    EXPECT_NE(out.find("<font color=#FF8000><b>-2</b></font>"), std::string::npos);

    // No incidents at all: every percentage, netto included, reads 0.0.
    PlayerFixture z;
    // incSum is still zero here, so this is a floating-point 0 / 0, a NaN. Printed as it is, it
    // would show up as "nan" in the page, which the search below rules out for every cell.
    z.p.netto = 0.0 / z.p.incSum;  // what 0 / 0 gives
    const std::string none = fdOut(z, 0);
    EXPECT_EQ(none.find("nan"), std::string::npos);
    EXPECT_NE(none.find("<b> 0.0%</b>"), std::string::npos);
}

TEST(PlayerWeaponUsageTable, NormalChartScalesToLargestCount) {
    PlayerFixture f;
    f.p.frags[4] = 12;
    f.p.frags[1] = 5;
    f.p.deaths[7] = 3;
    f.p.deaths[0] = 10;
    f.p.suis[0] = 4;
    // Slot 10 lies past the ten weapons and has no bar of its own. It counts only through suiSum,
    // in the single suicide bar.
    f.p.suis[10] = 6;
    f.p.fragSum = 17;
    f.p.deathSum = 13;
    f.p.suiSum = 10;
    f.p.incSum = 40;

    // The largest count, 12 frags, gets the full 240 pixels, so each incident is worth 20: 5 frags
    // give 100, 10 deaths 200, 3 deaths 60. The ten suicides together give the S bar its 200. The
    // axis labels follow the same peak: 12 of 40 is 30.0 at the top and half of that, 15.0, in the
    // middle.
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
    for (int i = 0; i < 10; ++i) {
        const std::string c = kColours[i];
        expected += "    <td valign=bottom><table cellspacing=0 border=0 height=" + std::to_string(fh[i]) +
                    ">\n       <tr bgcolor=" + c +
                    "><td><small>F</small></td></tr></table></td>\n"
                    "    <td valign=bottom><table cellspacing=0 border=0 height=" +
                    std::to_string(dh[i]) + ">\n       <tr bgcolor=" + c +
                    "><td><small>D</small></td></tr></table></td>\n";
    }
    expected +=
        "    <td valign=bottom colspan=2><table cellspacing=0 border=0 height=200>\n"
        "       <tr bgcolor=#7b7c6e><td><small>S</small></td></tr></table></td>\n"
        "    </tr>\n    <tr bgcolor=#581C3E>\n"
        "    <td align=center><small>%</small></td>\n";
    // Short names in weapon order, each spanning its F and D bars. "Misc" follows for the suicide
    // bar.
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
    f.p.altFrags[2] = 1;
    f.p.altSuis[3] = 2;
    f.p.altFragSum = 1;
    // Two suicides are the peak here: 2 of 3 incidents label the top 66.7 and the middle 33.3, and
    // the single frag gets half the height, 120.
    f.p.altSuiSum = 2;
    f.p.altIncSum = 3;
    const std::string out = usageOut(f, 1);
    EXPECT_NE(out.find("<font color=#ffff00>Alternate</font>\n"), std::string::npos);
    EXPECT_NE(out.find("valign=top   ><small>66.7</small>"), std::string::npos);
    EXPECT_NE(out.find("valign=center><small>33.3</small>"), std::string::npos);
    // suicides outnumber every weapon count: the S bar is the full height
    EXPECT_NE(out.find("colspan=2><table cellspacing=0 border=0 height=240>\n"), std::string::npos);
    EXPECT_NE(out.find("height=120>\n       <tr bgcolor=#d9ca00><td><small>F"), std::string::npos);
    // Weapon 4 holds the 12 normal frags, so a full-height bar in its colour would mean the normal
    // counts had leaked in.
    EXPECT_EQ(out.find("height=240>\n       <tr bgcolor=#00d000"), std::string::npos);
}

TEST(PlayerWeaponUsageTable, NoIncidentsGivesZeroLabelsAndFlatBars) {
    PlayerFixture f;
    // The peak is zero as well as the incident sum, so both the bar heights and the labels would
    // divide by zero without special handling.
    const std::string out = usageOut(f, 1);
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

TEST(PlayerTablesWithoutPlayer, NothingWrittenForAPlayerOutsideTheArray) {
    // One below the array, the first position past its two players, and one well beyond.
    for (int cur : {-1, 2, 5}) {
        PlayerFixture f;
        f.cur = cur;
        EXPECT_EQ(fdOut(f, 0), "") << cur;
        EXPECT_EQ(fdOut(f, 1), "") << cur;
        EXPECT_EQ(usageOut(f, 0), "") << cur;
        EXPECT_EQ(usageOut(f, 1), "") << cur;
    }
}
