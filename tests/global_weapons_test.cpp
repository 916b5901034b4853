// The global weapon bar charts, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "model/records.h"
#include "tables/global_summary.h"
#include "tables/global_weapons.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::occurrences;

namespace {

// Mode 0 charts the frags by weapon, mode 1 the deaths.
std::string weapons(glblInfo& g, int mode) {
    return test::captureFile([&](std::FILE* f) { TableGlobalWeapons(f, g, mode); });
}
// Mode 0 sets weapon frags against deaths, mode 1 the suicides against the damage types, both from
// the global record. Mode 2 draws the mode 1 chart from the counts of the player at position
// curPlayer in the list. Modes 0 and 1 do not need that position, and the tests also call them
// with an empty list.
std::string weaponsFD(glblInfo& g, PlayerList& players, int mode, int curPlayer = 0) {
    return test::captureFile([&](std::FILE* f) { TableGlobalWeaponsFD(f, g, players, curPlayer, mode); });
}
// This one-sided chart has no mode. It covers the first ten damage types, where mode 1 of the
// two-sided chart shows 13.
std::string suicides(glblInfo& g) {
    return test::captureFile([&](std::FILE* f) { TableGlobalSuicides(f, g); });
}

}  // namespace

// A row has two different bases. The bar is scaled to the largest count, so 1000 gets the full 180
// pixels, 500 gets 90 and 497 gets 89 (89.46 cut off). The percentage is of the sum, 2000: 50.0,
// 25.0 and 24.9. A weapon with no frags keeps its row with a bar of width 0, and the colour goes
// with the row, not with the rank of the count.
TEST(GlobalWeaponsTable, WeaponFrags) {
    glblInfo g;
    g.fragsPerWeap = {1000, 3, 0, 0, 0, 500, 0, 0, 0, 497};
    // Deaths are filled as well, so that the shares and counts come out different if mode 0 reads
    // them.
    g.deathsPerWeap = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Widths 180 * v / 1000 truncated; 3 of 2000 is 0.15, which prints as
    // 0.2 once rounded to single precision.
    const std::string expected =
        "<table border=1 cellpadding=1 cellspacing=0>\n"
        "  <tr bgcolor=#581C3E><td align=center>\n"
        "      <strong>Global N\xb0 of <font color=#ff8000>Weapon</font>"
        " related <font color=#ffff00>Frags</font>...</strong></td></tr>\n"
        "  <tr><td nowrap>\n  <table cellpadding=0 border=0 cellspacing=1>\n    <tr bgcolor=#581C3E>\n"
        "    <td align=center nowrap><small>% of Total N\xb0 <font color=#FF8000>2000</font></small></td>\n"
        "    <td align=center><small>N\xb0</td><td><small>Weapon</small></td></tr>\n"
        "      <tr><td align=right><table width=180><tr bgcolor=#ea0000><td><small>50.0%</small></td></tr></table>\n"
        "        </td><td align=center bgcolor=#581C3E><small>1000</small></td><td "
        "nowrap><small>Minigun</small></td></tr>\n"
        "      <tr><td align=right><table width=0><tr bgcolor=#ea8100><td><small> 0.2%</small></td></tr></table>\n"
        "        </td><td align=center bgcolor=#581C3E><small>3</small></td><td "
        "nowrap><small>DispersionPistol</small></td></tr>\n"
        "      <tr><td align=right><table width=0><tr bgcolor=#d9ca00><td><small> 0.0%</small></td></tr></table>\n"
        "        </td><td align=center bgcolor=#581C3E><small>0</small></td><td "
        "nowrap><small>AutoMag</small></td></tr>\n"
        "      <tr><td align=right><table width=0><tr bgcolor=#58ea00><td><small> 0.0%</small></td></tr></table>\n"
        "        </td><td align=center bgcolor=#581C3E><small>0</small></td><td "
        "nowrap><small>Stinger</small></td></tr>\n"
        "      <tr><td align=right><table width=0><tr bgcolor=#00d000><td><small> 0.0%</small></td></tr></table>\n"
        "        </td><td align=center bgcolor=#581C3E><small>0</small></td><td nowrap><small>ASMD</small></td></tr>\n"
        "      <tr><td align=right><table width=90><tr bgcolor=#00eaa4><td><small>25.0%</small></td></tr></table>\n"
        "        </td><td align=center bgcolor=#581C3E><small>500</small></td><td "
        "nowrap><small>Eightball</small></td></tr>\n"
        "      <tr><td align=right><table width=0><tr bgcolor=#00b6ea><td><small> 0.0%</small></td></tr></table>\n"
        "        </td><td align=center bgcolor=#581C3E><small>0</small></td><td "
        "nowrap><small>FlakCannon</small></td></tr>\n"
        "      <tr><td align=right><table width=0><tr bgcolor=#003aea><td><small> 0.0%</small></td></tr></table>\n"
        "        </td><td align=center bgcolor=#581C3E><small>0</small></td><td "
        "nowrap><small>Razorjack</small></td></tr>\n"
        "      <tr><td align=right><table width=0><tr bgcolor=#c700ea><td><small> 0.0%</small></td></tr></table>\n"
        "        </td><td align=center bgcolor=#581C3E><small>0</small></td><td "
        "nowrap><small>GESBioRifle</small></td></tr>\n"
        "      <tr><td align=right><table width=89><tr bgcolor=#ea0093><td><small>24.9%</small></td></tr></table>\n"
        "        </td><td align=center bgcolor=#581C3E><small>497</small></td><td "
        "nowrap><small>Rifle</small></td></tr>\n"
        "    <td></td><td align=center bgcolor=#581C3E><font color=#FF8000>"
        "<b>2000</b></font></td><td></td></tr>\n"
        "  </table>\n  </td></tr>\n</table>\n";
    EXPECT_EQ(weapons(g, 0), expected);
}

// With no deaths both the largest count and the sum are 0, so the bar scale and the share would
// each divide by zero if taken as they are. The frags of 5 would give full bars if mode 1 took the
// wrong counts.
TEST(GlobalWeaponsTable, WeaponDeathsWithoutAnyDeath) {
    glblInfo g;
    g.fragsPerWeap = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    const std::string out = weapons(g, 1);
    EXPECT_NE(out.find(" related <font color=#ffff00>Deaths</font>...</strong></td></tr>\n"), std::string::npos);
    EXPECT_NE(out.find("% of Total N\xb0 <font color=#FF8000>0</font></small></td>\n"), std::string::npos);
    // Every row is written, with an empty bar and a share of 0.
    EXPECT_EQ(occurrences(out, "<table width=0><tr bgcolor="), 10u);
    EXPECT_EQ(occurrences(out, "<td><small> 0.0%</small></td>"), 10u);
    // The last row is checked whole, to tie name, colour and count together; counting the rows as
    // above would not notice a wrong name.
    EXPECT_NE(out.find("      <tr><td align=right><table width=0><tr bgcolor=#ea0093><td><small> 0.0%</small></td>"
                       "</tr></table>\n        </td><td align=center bgcolor=#581C3E><small>0</small></td>"
                       "<td nowrap><small>Rifle</small></td></tr>\n"),
              std::string::npos);
    EXPECT_NE(out.find("<b>0</b></font></td><td></td></tr>\n"), std::string::npos);
}

namespace {

// A row of the two-sided chart with no count on either side.
std::string emptyFDRow(const std::string& name) {
    // A side with count 0 gets a blank cell in place of a bar, so the row holds no width,
    // percentage or bar colour, and the name is the one part that varies. The one-sided charts
    // differ here: they write a bar of width 0.
    return "  <tr><td align=right>&nbsp;</td>\n"
           "      <td align=center bgcolor=#581C3E><small>0</td>\n"
           "      <td align=center nowrap><small>&nbsp;" +
           name +
           "&nbsp;</small></td>\n"
           "      <td align=center bgcolor=#581C3E><small>0</td>\n"
           "      <td align=right>&nbsp;</td>\n"
           "   </tr>\n";
}

}  // namespace

// Both sides are scaled to the same largest count, so bar lengths can be compared across the
// middle column: 2 deaths get 180 * 2 / 14 = 25 pixels (25.7 cut off). Percentages stay per side,
// with 8 frags and 16 deaths as their bases. So 7 of 8 and 14 of 16 both print 87.5%, although
// their bars are 90 and 180 wide.
TEST(GlobalWeaponsTable, FragsAgainstDeathsShareOneScale) {
    glblInfo g;
    g.fragsPerWeap = {7, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    g.deathsPerWeap = {0, 14, 0, 0, 0, 0, 0, 0, 0, 2};
    // Mode 0 must write its chart even when the player list is empty.
    PlayerList none;
    // The largest count is a death count (14): 7 frags get 90 pixels, 1 gets 12.
    const std::string expected =
        "<table align=center border=1 cellpadding=1 cellspacing=0>\n"
        "  <tr bgcolor=#581C3E><td align=center><strong>\n"
        "      Global N\xb0 of\n"
        "      <font color=#ff8000>Weapon</font> related\n"
        "      <font color=#ffff00>Frags</font> / <font color=#ffff00>Deaths</font>...</strong></td></tr>\n"
        "  <tr><td nowrap>\n"
        "  <table cellpadding=0 border=0 cellspacing=1>\n"
        "  <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>% of Total N\xb0\n"
        "       <font color=#FF8000>8</font>&nbsp;&nbsp;<b>Frags</b></small>&nbsp;</td>\n"
        "    <td align=center><small>N\xb0</small></td><td align=center>\n"
        "       <small>Weapon</small></td><td align=center><small>N\xb0</small></td>\n"
        "    <td align=left nowrap><small>&nbsp;<b>Deaths</b>&nbsp;&nbsp; % of Total N\xb0\n"
        "       <font color=#FF8000>16</font></small></td>\n"
        "  </tr>\n"
        "  <tr><td align=right><table width=90><tr bgcolor=#ea0000>\n"
        "         <td><small>87.5%</small></td></tr></table></td>\n"
        "      <td align=center bgcolor=#581C3E><small>7</td>\n"
        "      <td align=center nowrap><small>&nbsp;Minigun&nbsp;</small></td>\n"
        "      <td align=center bgcolor=#581C3E><small>0</td>\n"
        "      <td align=right>&nbsp;</td>\n"
        "   </tr>\n"
        "  <tr><td align=right><table width=12><tr bgcolor=#ea8100>\n"
        "         <td><small>12.5%</small></td></tr></table></td>\n"
        "      <td align=center bgcolor=#581C3E><small>1</td>\n"
        "      <td align=center nowrap><small>&nbsp;DispersionPistol&nbsp;</small></td>\n"
        "      <td align=center bgcolor=#581C3E><small>14</td>\n"
        "      <td align=left><table width=180><tr bgcolor=#ea8100>\n"
        "         <td><small>87.5%</small></td></tr></table></td>\n"
        "   </tr>\n" +
        emptyFDRow("AutoMag") + emptyFDRow("Stinger") + emptyFDRow("ASMD") + emptyFDRow("Eightball") +
        emptyFDRow("FlakCannon") + emptyFDRow("Razorjack") + emptyFDRow("GESBioRifle") +
        "  <tr><td align=right>&nbsp;</td>\n"
        "      <td align=center bgcolor=#581C3E><small>0</td>\n"
        "      <td align=center nowrap><small>&nbsp;Rifle&nbsp;</small></td>\n"
        "      <td align=center bgcolor=#581C3E><small>2</td>\n"
        "      <td align=left><table width=25><tr bgcolor=#ea0093>\n"
        "         <td><small>12.5%</small></td></tr></table></td>\n"
        "   </tr>\n"
        "   <tr><td>&nbsp</td>\n"
        "       <td align=center bgcolor=#581C3E><font color=#FF8000>\n"
        "          <b>8</b></font></td>\n"
        "       <td>&nbsp;</td>\n"
        "       <td align=center bgcolor=#581C3E><font color=#FF8000>\n"
        "          <b>16</b></font></td>\n"
        "       <td>&nbsp</td>\n"
        "   </tr>\n"
        "   </table>\n"
        "   </td></tr>\n</table>\n";
    EXPECT_EQ(weaponsFD(g, none, 0), expected);
}

// Unlike frags and deaths, the two sides have separate scales: 2 suicides and 8 incidents both
// fill 180 pixels. On the left 1 gives 90, on the right 4 gives 90 and 2 gives 45. The shares use
// the sums 3 and 14, so 2 of 3 is 66.7% and 4 of 14 is 28.6%. Ten colours serve 13 rows and start
// over at row 10, so Fell and Shot share one.
TEST(GlobalWeaponsTable, SuicidesAgainstDamageTypesHaveTwoScales) {
    glblInfo g;
    g.suisPerDmg = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    g.incPerDmg = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 2};
    PlayerList none;
    const std::string out = weaponsFD(g, none, 1);
    const std::string head =
        "<table align=center border=1 cellpadding=1 cellspacing=0>\n"
        "  <tr bgcolor=#581C3E><td align=center><strong>\n"
        "      Global N\xb0 of\n"
        "      <font color=#ffff00>Suicides</font> / <font color=#ffff00>Damage Types</font>...</strong></td></tr>\n"
        "  <tr><td nowrap>\n"
        "  <table cellpadding=0 border=0 cellspacing=1>\n"
        "  <tr bgcolor=#581C3E>\n"
        "    <td align=right nowrap><small>% of Total N\xb0\n"
        "       <font color=#FF8000>3</font>&nbsp;&nbsp;<b>Suicides</b></small>&nbsp;</td>\n"
        "    <td align=center><small>N\xb0</small></td><td align=center>\n"
        "       <small>Form of Death</small></td><td align=center><small>N\xb0</small></td>\n"
        "    <td align=left nowrap><small>&nbsp;<b>Damage Types</b>&nbsp;&nbsp; % of Total N\xb0\n"
        "       <font color=#FF8000>14</font></small></td>\n"
        "  </tr>\n";
    // The head is compared as a prefix, because the rows are searched for one by one below.
    EXPECT_EQ(out.substr(0, head.size()), head);
    // Left scale 2, right scale 8; damage types 10 to 12 take the first colours.
    const std::string rows[] = {
        "  <tr><td align=right><table width=180><tr bgcolor=#ea0000>\n"
        "         <td><small>66.7%</small></td></tr></table></td>\n"
        "      <td align=center bgcolor=#581C3E><small>2</td>\n"
        "      <td align=center nowrap><small>&nbsp;Fell&nbsp;</small></td>\n"
        "      <td align=center bgcolor=#581C3E><small>4</td>\n"
        "      <td align=left><table width=90><tr bgcolor=#ea0000>\n"
        "         <td><small>28.6%</small></td></tr></table></td>\n"
        "   </tr>\n",
        "  <tr><td align=right><table width=90><tr bgcolor=#ea0000>\n"
        "         <td><small>33.3%</small></td></tr></table></td>\n"
        "      <td align=center bgcolor=#581C3E><small>1</td>\n"
        "      <td align=center nowrap><small>&nbsp;Shot&nbsp;</small></td>\n"
        "      <td align=center bgcolor=#581C3E><small>0</td>\n"
        "      <td align=right>&nbsp;</td>\n"
        "   </tr>\n",
        "  <tr><td align=right>&nbsp;</td>\n"
        "      <td align=center bgcolor=#581C3E><small>0</td>\n"
        "      <td align=center nowrap><small>&nbsp;Decapitated&nbsp;</small></td>\n"
        "      <td align=center bgcolor=#581C3E><small>8</td>\n"
        "      <td align=left><table width=180><tr bgcolor=#ea8100>\n"
        "         <td><small>57.1%</small></td></tr></table></td>\n"
        "   </tr>\n",
        "  <tr><td align=right>&nbsp;</td>\n"
        "      <td align=center bgcolor=#581C3E><small>0</td>\n"
        "      <td align=center nowrap><small>&nbsp;Detonated&nbsp;</small></td>\n"
        "      <td align=center bgcolor=#581C3E><small>2</td>\n"
        "      <td align=left><table width=45><tr bgcolor=#d9ca00>\n"
        "         <td><small>14.3%</small></td></tr></table></td>\n"
        "   </tr>\n"
        "   <tr><td>&nbsp</td>\n"};
    // The last text runs on into the row of totals, which pins Detonated as the final row. The
    // others may stand anywhere in the chart.
    for (const std::string& row : rows) EXPECT_NE(out.find(row), std::string::npos) << row;
    // Thirteen name cells show that the rows without counts are written too; the header cells do
    // not match this text.
    EXPECT_EQ(occurrences(out, "<td align=center nowrap><small>&nbsp;"), 13u);
    EXPECT_NE(out.find(emptyFDRow("Diced")), std::string::npos);
}

// The same chart is built by two routes: mode 1 from a global record filled with the player's
// counts, and mode 2 from the player list. Once the global line is cut from the first, the two
// must be equal byte by byte.
TEST(GlobalWeaponsTable, PlayerSuicidesAreTheCurrentPlayers) {
    PlayerTable table;
    plyrInfoInit(table, 3);
    // make() is called again for this record, here and further down, and has to hand back the
    // detail already filled, not a new one; otherwise the counts would be gone before the charts
    // are drawn.
    table.records[2].detail.make().suis = {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    table.records[2].detail.make().dmgTypes = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0};
    // These nines show up in the chart if it goes by record 0 instead of position 0 in the list.
    table.records[0].detail.make().suis = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    std::swap(table.players[0], table.players[2]);
    glblInfo player;  // the page of position 0, which now holds player 2
    glblInfo global;
    global.suisPerDmg = table.records[2].detail.make().suis;
    global.incPerDmg = table.records[2].detail.make().dmgTypes;
    // Mode 1 charts suicides, so these frags must leave no trace. The player's own glblInfo above
    // stays without counts, which shows that mode 2 does not take them from there.
    global.fragsPerWeap = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The player's chart is the global one without "Global N° of".
    std::string expected = weaponsFD(global, table.players, 1);
    const std::string global_line = "      Global N\xb0 of\n";
    // This is an assertion because erase would throw std::out_of_range if find returned npos.
    ASSERT_NE(expected.find(global_line), std::string::npos);
    expected.erase(expected.find(global_line), global_line.size());
    EXPECT_EQ(weaponsFD(player, table.players, 2, 0), expected);
    // Two charts could also be equal because both are empty. Here 3 of the player's 4 suicides
    // have damage type 1, which must give 75.0% and a full bar.
    EXPECT_NE(expected.find("<table width=180><tr bgcolor=#ea8100>\n         <td><small>75.0%</small>"),
              std::string::npos);

    // The list has positions 0 to 2, so -1 and 3 lie just outside its two ends; nothing at all is
    // written then, not even the head.
    for (int outside : {-1, 3}) {
        EXPECT_EQ(weaponsFD(player, table.players, 2, outside), "") << outside;
    }
}

TEST(GlobalWeaponsTable, TwoSidedChartWithoutCounts) {
    glblInfo g;
    PlayerList none;
    for (int mode : {0, 1}) {
        const std::string out = weaponsFD(g, none, mode);
        // The outer tables open with align or cellpadding, so a table starting with width would be
        // a bar. Without counts there must be no bar and no percentage, while the rows and the two
        // totals of 0 are still written.
        EXPECT_EQ(out.find("<table width="), std::string::npos) << mode;
        EXPECT_EQ(out.find("%</small>"), std::string::npos) << mode;
        EXPECT_NE(out.find(emptyFDRow(mode == 0 ? "Rifle" : "Detonated")), std::string::npos) << mode;
        EXPECT_EQ(occurrences(out, "          <b>0</b></font></td>\n"), 2u) << mode;
    }
    // Mode 3 selects no chart and leaves the output empty.
    EXPECT_EQ(weaponsFD(g, none, 3), "");
}

// The first ten counts add up to 1400 + 200 + 397 + 3 = 2000. If the later slots were read, 9999
// would become the scale and shrink the other bars, and 50 would change the total. On the scale of
// 1400, 397 gets 51 pixels (51.04 cut off) and 3 gets 0 (0.39 cut off). Bars of width 0 are still
// written, as in the one-sided weapon chart.
TEST(GlobalWeaponsTable, SuicidesPerDamageType) {
    glblInfo g;
    // Damage types 10 to 12 are neither shown nor counted.
    g.suisPerDmg = {1400, 200, 0, 0, 397, 0, 0, 0, 0, 3, 50, 0, 9999};
    // Scale 1400: 200 gets 25 pixels (25.7 truncated). Shares in double
    // precision: 3 of 2000 prints as 0.1.
    const std::string expected =
        "<table border=1 cellpadding=1 cellspacing=0>\n"
        "  <tr bgcolor=#581C3E><td align=center>\n"
        "      <strong>Global N\xb0 of <font color=#ff8000>Suicides</font>...</strong></td></tr>\n"
        "  <tr><td nowrap>\n"
        "  <table cellpadding=0 border=0 cellspacing=1>\n    <tr bgcolor=#581C3E>\n"
        "    <tr bgcolor=#581C3E>\n"
        "      <td align=center><small>% of Total N\xb0 <font color=#FF8000>2000</font></small></td>\n"
        "      <td align=center><small>N\xb0</td><td><small>Weapon</small></td></tr>\n"
        "    </tr>\n"
        "    <tr><td align=right>\n"
        "        <table width=180><tr bgcolor=#ea0000><td><small>70.0%</small></td></tr></table></td>\n"
        "        <td align=center bgcolor=#581C3E><small>1400</small></td>\n"
        "        <td nowrap><small>Fell</small></td>\n"
        "    </tr>\n"
        "    <tr><td align=right>\n"
        "        <table width=25><tr bgcolor=#ea8100><td><small>10.0%</small></td></tr></table></td>\n"
        "        <td align=center bgcolor=#581C3E><small>200</small></td>\n"
        "        <td nowrap><small>Drowned</small></td>\n"
        "    </tr>\n"
        "    <tr><td align=right>\n"
        "        <table width=0><tr bgcolor=#d9ca00><td><small> 0.0%</small></td></tr></table></td>\n"
        "        <td align=center bgcolor=#581C3E><small>0</small></td>\n"
        "        <td nowrap><small>Burned</small></td>\n"
        "    </tr>\n"
        "    <tr><td align=right>\n"
        "        <table width=0><tr bgcolor=#58ea00><td><small> 0.0%</small></td></tr></table></td>\n"
        "        <td align=center bgcolor=#581C3E><small>0</small></td>\n"
        "        <td nowrap><small>Crushed</small></td>\n"
        "    </tr>\n"
        "    <tr><td align=right>\n"
        "        <table width=51><tr bgcolor=#00d000><td><small>19.9%</small></td></tr></table></td>\n"
        "        <td align=center bgcolor=#581C3E><small>397</small></td>\n"
        "        <td nowrap><small>Corroded</small></td>\n"
        "    </tr>\n"
        "    <tr><td align=right>\n"
        "        <table width=0><tr bgcolor=#00eaa4><td><small> 0.0%</small></td></tr></table></td>\n"
        "        <td align=center bgcolor=#581C3E><small>0</small></td>\n"
        "        <td nowrap><small>Exploded</small></td>\n"
        "    </tr>\n"
        "    <tr><td align=right>\n"
        "        <table width=0><tr bgcolor=#00b6ea><td><small> 0.0%</small></td></tr></table></td>\n"
        "        <td align=center bgcolor=#581C3E><small>0</small></td>\n"
        "        <td nowrap><small>Shredded</small></td>\n"
        "    </tr>\n"
        "    <tr><td align=right>\n"
        "        <table width=0><tr bgcolor=#003aea><td><small> 0.0%</small></td></tr></table></td>\n"
        "        <td align=center bgcolor=#581C3E><small>0</small></td>\n"
        "        <td nowrap><small>Jolted</small></td>\n"
        "    </tr>\n"
        "    <tr><td align=right>\n"
        "        <table width=0><tr bgcolor=#c700ea><td><small> 0.0%</small></td></tr></table></td>\n"
        "        <td align=center bgcolor=#581C3E><small>0</small></td>\n"
        "        <td nowrap><small>Executed</small></td>\n"
        "    </tr>\n"
        "    <tr><td align=right>\n"
        "        <table width=0><tr bgcolor=#ea0093><td><small> 0.1%</small></td></tr></table></td>\n"
        "        <td align=center bgcolor=#581C3E><small>3</small></td>\n"
        "        <td nowrap><small>Diced</small></td>\n"
        "    </tr>\n"
        "      <tr><td>&nbsp;</td>\n"
        "          <td align=center bgcolor=#581C3E><font color=#FF8000><b>2000</b></font></td>\n"
        "           <td>&nbsp;</td></tr>\n"
        "  </table>\n"
        "  </td></tr>\n"
        "</table>\n";
    EXPECT_EQ(suicides(g), expected);
}

TEST(GlobalWeaponsTable, SuicidesWithoutAnySuicide) {
    glblInfo g;
    // Slot 11 is outside the ten damage types shown, so its 4 suicides leave both the scale and
    // the total at 0. The ten rows must then show a width of 0 and 0.0%, without a division by
    // zero.
    g.suisPerDmg[11] = 4;
    const std::string out = suicides(g);
    EXPECT_EQ(occurrences(out, "<table width=0><tr bgcolor="), 10u);
    EXPECT_EQ(occurrences(out, "<td><small> 0.0%</small></td>"), 10u);
    EXPECT_NE(out.find("<font color=#FF8000><b>0</b></font></td>\n"), std::string::npos);
}

TEST(GlobalWeaponsTable, BarSharesRoundToSinglePrecisionInTheTwoSidedChart) {
    glblInfo g;
    // 3 of 2000 is 0.15%, which prints as 0.2 here and as 0.1 in the double arithmetic of the
    // suicide chart, so sharing one calculation between the two charts would change the output of
    // one. The bar is 180 * 3 / 1997 = 0.27, cut to 0, yet it is drawn: the count, not the width,
    // decides between a bar and a blank cell.
    g.fragsPerWeap = {3, 1997, 0, 0, 0, 0, 0, 0, 0, 0};
    PlayerList none;
    const std::string out = weaponsFD(g, none, 0);
    EXPECT_NE(out.find("  <tr><td align=right><table width=0><tr bgcolor=#ea0000>\n"
                       "         <td><small> 0.2%</small></td></tr></table></td>\n"),
              std::string::npos);
}

// Counts so large that 180 times the count no longer fits in an int.
TEST(GlobalWeaponsTable, HugeCountsKeepTheirProportions) {
    glblInfo g;
    // 180 * 20000000 is 3600000000, above 2147483647, the limit of a 32-bit int, so the product
    // needs a wider type before the division. The widths are 180 and 90, and the sum of 30000001
    // gives 66.7% and 33.3%. The count of 1 is too small to show: width 0 and 0.0%.
    g.fragsPerWeap = {20000000, 10000000, 1, 0, 0, 0, 0, 0, 0, 0};
    PlayerList none;

    const std::string frags = test::captureFile([&](std::FILE* f) { TableGlobalWeapons(f, g, 0); });
    // Three neighbouring rows are searched for as one text, so their order is checked too.
    EXPECT_NE(frags.find("      <tr><td align=right><table width=180><tr bgcolor=#ea0000><td><small>66.7%</small>"
                         "</td></tr></table>\n"
                         "        </td><td align=center bgcolor=#581C3E><small>20000000</small></td>"
                         "<td nowrap><small>Minigun</small></td></tr>\n"
                         "      <tr><td align=right><table width=90><tr bgcolor=#ea8100><td><small>33.3%</small>"
                         "</td></tr></table>\n"
                         "        </td><td align=center bgcolor=#581C3E><small>10000000</small></td>"
                         "<td nowrap><small>DispersionPistol</small></td></tr>\n"
                         "      <tr><td align=right><table width=0><tr bgcolor=#d9ca00><td><small> 0.0%</small>"),
              std::string::npos)
        << frags;

    // In the two-sided chart the deaths are 0, so the frags alone set the common scale and the
    // widths stay the same.
    const std::string both = test::captureFile([&](std::FILE* f) { TableGlobalWeaponsFD(f, g, none, 0, 0); });
    EXPECT_NE(both.find("  <tr><td align=right><table width=180><tr bgcolor=#ea0000>\n"
                        "         <td><small>66.7%</small></td></tr></table></td>\n"),
              std::string::npos)
        << both;
    EXPECT_NE(both.find("  <tr><td align=right><table width=90><tr bgcolor=#ea8100>\n"
                        "         <td><small>33.3%</small></td></tr></table></td>\n"),
              std::string::npos)
        << both;

    // The suicide chart gets its own large counts: 180 * 15000000 = 2700000000 is past the same
    // limit. With 15000000 as the scale, 5000000 gives 60 pixels, and the shares of 20000000 are
    // 25.0% and 75.0%.
    g.suisPerDmg = {0, 0, 0, 0, 0, 0, 0, 0, 0, 15000000, 0, 0, 0};
    g.suisPerDmg[4] = 5000000;
    const std::string suicides = test::captureFile([&](std::FILE* f) { TableGlobalSuicides(f, g); });
    EXPECT_NE(
        suicides.find("        <table width=60><tr bgcolor=#00d000><td><small>25.0%</small></td></tr></table></td>\n"),
        std::string::npos)
        << suicides;
    EXPECT_NE(
        suicides.find("        <table width=180><tr bgcolor=#ea0093><td><small>75.0%</small></td></tr></table></td>\n"),
        std::string::npos)
        << suicides;
}
