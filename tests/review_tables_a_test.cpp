// Bar charts of the global weapon tables with counts so large that 180 times
// the count no longer fits in an int.
#include <gtest/gtest.h>

#include <string>

#include "test_util.h"
#include "zedo/table_writers.h"

using namespace zedo;

// Writes two weapon tables and a suicide table to captured files and looks for exact bar markup in
// each. A bar's width is 180 times the count over the largest count, while its percentage is the
// count's share of the sum. The one record serves all three tables; its suicide counts are set
// just before the third.
TEST(revAGlobalWeaponBars, HugeCountsKeepTheirProportions) {
    glblInfo g;
    // 180 * 20000000 is 3600000000, above the 2147483647 of a 32-bit int; 180 * 10000000 still
    // fits.
    g.fragsPerWeap = {20000000, 10000000, 1, 0, 0, 0, 0, 0, 0, 0};
    PlayerList none;

    const std::string frags = test::captureFile([&](std::FILE* f) { TableGlobalWeapons(f, g, 0); });
    // The sum is 30000001, which gives 66.7% and 33.3%. The count of 1 gets width 0, and its row
    // is still written.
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

    const std::string both = test::captureFile([&](std::FILE* f) { TableGlobalWeaponsFD(f, g, none, 0); });
    EXPECT_NE(both.find("  <tr><td align=right><table width=180><tr bgcolor=#ea0000>\n"
                        "         <td><small>66.7%</small></td></tr></table></td>\n"),
              std::string::npos)
        << both;
    EXPECT_NE(both.find("  <tr><td align=right><table width=90><tr bgcolor=#ea8100>\n"
                        "         <td><small>33.3%</small></td></tr></table></td>\n"),
              std::string::npos)
        << both;

    // 180 * 15000000 is 2700000000, again too large. 5000000 is a third of the largest count,
    // hence width 60, but a quarter of the sum, hence 25.0%.
    g.suisPerDmg = {0, 0, 0, 0, 0, 0, 0, 0, 0, 15000000, 0, 0, 0};
    g.suisPerDmg[4] = 5000000;
    const std::string suicides = test::captureFile([&](std::FILE* f) { TableGlobalSuicides(f, g); });
    EXPECT_NE(suicides.find("        <table width=60><tr bgcolor=#00d000><td><small>25.0%</small></td></tr></table></td>\n"),
              std::string::npos)
        << suicides;
    EXPECT_NE(suicides.find("        <table width=180><tr bgcolor=#ea0093><td><small>75.0%</small></td></tr></table></td>\n"),
              std::string::npos)
        << suicides;
}
