// The global summary tables (the miscellaneous figures and the frag inventory),
// byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "model/records.h"
#include "tables/global_summary.h"
#include "test_util.h"

using namespace zedo;

namespace {

// The writer gets a FILE pointer, and captureFile returns what was written as a string for the
// tests to compare or search.
std::string misc(glblInfo& g) {
    return test::captureFile([&](std::FILE* f) { TableGlobalMisc(f, g); });
}
std::string fragInv(glblInfo& g) {
    return test::captureFile([&](std::FILE* f) { TableGlobalFragInv(f, g); });
}

}  // namespace

// The figures all differ, so a swapped field shows up in the comparison. The percentage is the one
// derived figure: 250 of 1000 lines give 25.0%. The degree sign is the single byte b0, not UTF-8.
// A hex escape takes in every hex digit after it, so a digit or a letter from a to f must not
// follow it directly in the same literal.
TEST(GlobalSummaryTables, MiscGlobalInfo) {
    glblInfo g;
    g.sysDateShort = "Sunday, July 5th 1998";
    g.totalLines = 1000;
    g.fragLineCount = 250;
    g.plServed = 12;
    g.plCount = 5;
    g.mapChangeCount = 3;
    g.firstFrag = "July 5th  9:15:02  1998";
    g.lastFrag = "July 5th  10:15:02  1998";
    g.upTime = "1:00'00 Hours";
    const std::string expected =
        "<table border=1 cellpadding=1 cellspacing=0>\n"
        "  <tr bgcolor=#581C3E><td align=center nowrap><small><strong>\n"
        "         &nbsp;&nbsp;Sunday, July 5th 1998&nbsp;&nbsp;</strong></small></td></tr>\n"
        "  <tr><td nowrap>\n"
        "  <table cellpadding=1 border=0 align=right>\n"
        "    <tr bgcolor=#581C3E><td align=center><small>N\xb0</small></td>\n"
        "                        <td><small>&nbsp;Misc Global Info</small></td></tr>\n"
        "    <tr><td align=right bgcolor=#581C3E><small>&nbsp;1000&nbsp;</small></td>"
        "<td><small>Lines Processed in All</small></td></tr>\n"
        "    <tr><td align=right bgcolor=#581C3E><small>250&nbsp;</small></td>"
        "<td><small>Incident Lines (25.0%)</small></td></tr>\n"
        "    <tr><td align=right bgcolor=#581C3E><small>12&nbsp;</small></td>"
        "<td><small>Total N\xb0 of Players Served</small></td></tr>\n"
        "    <tr><td align=right bgcolor=#581C3E><small>5&nbsp;</small></td>"
        "<td><small>Unique Player Names</small></td></tr>\n"
        "    <tr><td align=right bgcolor=#581C3E><small>3&nbsp;</small></td>"
        "<td><small>Level Changes</small></td></tr>\n"
        "  </table></td></tr><tr><td>\n"
        "  <table cellpadding=1 border=0 align=left>\n"
        "    <tr><td nowrap><small>First Frag</small></td>\n"
        "        <td align=right bgcolor=#581C3E nowrap><small>July 5th  9:15:02  1998</small></td></tr>\n"
        "    <tr><td><small>Last Frag</small></td>\n"
        "        <td align=right bgcolor=#581C3E><small>July 5th  10:15:02  1998</small></td></tr>\n"
        "    <tr><td><small>Up Time</small></td>\n"
        "        <td align=right bgcolor=#581C3E><small>1:00'00 Hours</small></td></tr>\n"
        "  </table>\n</td></tr>\n</table>\n\n";
    EXPECT_EQ(misc(g), expected);
}

// The share is fragLineCount of totalLines with one decimal, padded to four characters: 1 of 200
// gives a space and 0.5, while 100.0 takes five. 2 of 3 is 66.67, rounded to 66.7. A total of 0
// must give 0.0 and not the result of a division by zero.
TEST(GlobalSummaryTables, IncidentLinePercentage) {
    struct Case {
        int lines, total;
        const char* text;
    };
    const Case cases[] = {{250, 1000, "(25.0%)"}, {1, 200, "( 0.5%)"}, {3, 3, "(100.0%)"},
                          {2, 3, "(66.7%)"},      {0, 0, "( 0.0%)"},   {0, 5, "( 0.0%)"}};
    for (const Case& c : cases) {
        // A fresh record per case keeps the counts of one case out of the next.
        glblInfo g;
        g.fragLineCount = c.lines;
        g.totalLines = c.total;
        const std::string row = std::string("<td><small>Incident Lines ") + c.text + "</small></td></tr>\n";
        EXPECT_NE(misc(g).find(row), std::string::npos) << c.lines << "/" << c.total;
    }
}

// Deaths are frags plus suicides: 3 + 1 = 4 is the base of both shares, 75.0% and 25.0%, and is
// written twice, in the heading and in the bottom row.
TEST(GlobalSummaryTables, FragInventory) {
    glblInfo g;
    g.totalFrags = 3;
    g.totalSuis = 1;
    const std::string expected =
        "<table border=1 cellpadding=1 cellspacing=0>\n"
        "  <tr bgcolor=#581C3E><td align=center><strong>Frag Inventory</strong></td></tr>\n"
        "  <tr><td nowrap>\n  <table cellpadding=1 border=0 align=center>\n"
        "    <tr><td align=right bgcolor=#581C3E nowrap>% of <font color=#FF8000>4</font></td>\n"
        "        <td align=center bgcolor=#581C3E>N\xb0</td><td></td></tr>\n"
        "    <tr><td align=right>75.0%</td><td align=center bgcolor=#581C3E>3</td>\n"
        "        <td nowrap>Weapon <a href=#gWeaponFrags>related</a> Frags</td></tr>\n"
        "    <tr><td align=right>25.0%</td><td align=center bgcolor=#581C3E>1</td>\n"
        "        <td>Suicides</td></tr>\n"
        "    <tr><td></td><td align=right bgcolor=#581C3E><font color=#FF8000><b>4</b></font></td>\n"
        "        <td bgcolor=#581C3E  nowrap>Total N\xb0 of Deaths</td></tr>\n"
        "  </table>\n  </td></tr>\n</table>\n";
    EXPECT_EQ(fragInv(g), expected);
}

TEST(GlobalSummaryTables, FragInventoryShares) {
    struct Case {
        int frags, suis;
        const char* fragShare;
        const char* suiShare;
    };
    // No frags among 7 deaths, no deaths at all, and 1 frag among 20. The middle case has 0 as its
    // base and must show 0.0 in both rows; 5.0 is padded with a space, as in the incident line
    // percentage.
    const Case cases[] = {{0, 7, " 0.0%", "100.0%"}, {0, 0, " 0.0%", " 0.0%"}, {1, 19, " 5.0%", "95.0%"}};
    for (const Case& c : cases) {
        glblInfo g;
        g.totalFrags = c.frags;
        g.totalSuis = c.suis;
        const std::string out = fragInv(g);
        // The searched text runs from the share through the count to the label. With 0 and 0 both
        // rows hold the same share and count, so the label is what tells them apart.
        const std::string fragRow = std::string("    <tr><td align=right>") + c.fragShare +
                                    "</td><td align=center bgcolor=#581C3E>" + std::to_string(c.frags) +
                                    "</td>\n        <td nowrap>Weapon";
        const std::string suiRow = std::string("    <tr><td align=right>") + c.suiShare +
                                   "</td><td align=center bgcolor=#581C3E>" + std::to_string(c.suis) +
                                   "</td>\n        <td>Suicides";
        EXPECT_NE(out.find(fragRow), std::string::npos) << out;
        EXPECT_NE(out.find(suiRow), std::string::npos) << out;
    }
}
