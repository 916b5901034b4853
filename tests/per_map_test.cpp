/*
 * Checks the HTML of the two per-map tables, the bar chart and the list of names and times,
 * against text put together by hand. A test fills a MapRun with map periods, closes it with
 * finish() where the frag lines matter, then sets the figures that are not derived from lines and
 * asks chart() or names() for the output as a string. Mode 0 gives the tables of the whole run,
 * mode 1 those of one player. The helpers in the unnamed namespace rebuild the expected markup
 * piece by piece, spaces and line ends included, so a change of a single byte in the tables shows
 * up as a failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/per_map.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::captureFile;
using zedo::test::occurrences;

namespace {

// A run built by hand: map periods of frag lines with chosen stamps, and one
// player whose page is being written.
struct MapRun {
    glblInfo g;
    // The one player record. The player list holds its address and p is a reference to it, so this
    // member must stay declared before both, and the vector must not grow or be replaced while
    // they are in use.
    std::vector<plyrInfo> records{1};
    PlayerList players{&records[0]};
    int cur = 0;  // the position of the page's player
    plyrInfo& p = records[0];

    // A period on `map` whose lines carry the given (date, HHMMSS) stamps.
    void period(int map, const std::vector<std::pair<int, int>>& stamps) {
        // Taken before the lines are added, so the entry is the index of the period's first frag
        // line.
        g.mapChangeIdx.push_back(static_cast<int>(g.fragLines.size()));
        for (auto [date, time] : stamps) {
            fragLine l;
            l.date = date;
            l.time = time;
            l.map = map;
            g.fragLines.push_back(l);
        }
        // Counted again on each call, while the index list still has one entry per period and no
        // end mark.
        g.mapChangeCount = static_cast<int>(g.mapChangeIdx.size());
    }
    // `count` lines: the first at `first`, all others at `last`.
    void period(int map, int count, int date, int first, int last) {
        // The list starts with the first stamp, so a count of 1 leaves the last stamp unused and
        // gives a period of 0 seconds.
        std::vector<std::pair<int, int>> stamps{{date, first}};
        for (int i = 1; i < count; ++i) stamps.push_back({date, last});
        period(map, stamps);
    }
    // Adds the number of frag lines as an end mark, so that period k runs from entry k up to, but
    // not including, entry k + 1. The count of periods leaves the mark out. Call it once, after
    // the last period and after the map names are set: a period added later would count the mark
    // as a period, and the map count comes from the names.
    void finish() {
        g.fragLineCount = static_cast<int>(g.fragLines.size());
        g.mapChangeIdx.push_back(g.fragLineCount);
        g.mapCount = static_cast<int>(g.mapNames.size());
    }
    std::string chart(int mode) {
        return captureFile([&](std::FILE* o) { TableGlobalPlPerMap(o, g, players, cur, mode); });
    }
    std::string names(int mode) {
        return captureFile([&](std::FILE* o) { TableGlobalMNPlPerMap(o, g, players, cur, mode); });
    }
};

// A player's tallies on maps 0, 1, ...: FPH values only.
std::vector<MapTally> fphOnMaps(const std::vector<int>& fph) {
    std::vector<MapTally> out;
    // The braces fill map, frags, deaths, suicides and FPH in that order. A map's number is its
    // position in the input, so the entries come out in ascending map order.
    for (size_t m = 0; m < fph.size(); ++m) out.push_back({static_cast<int32_t>(m), 0, 0, 0, fph[m]});
    return out;
}

// Builds the chart from its start to the end of the scale on the left. The three scale labels are
// passed as finished text, so a test also fixes their rounding to one decimal.
std::string chartHead(const std::string& what, const std::string& played, const std::string& shown,
                      const std::string& avgLabel, const std::string& avg, const std::string& top,
                      const std::string& mid, const std::string& bottom) {
    return "<table align=center border=1 cellpadding=1 cellspacing=0>\n"
           "  <tr bgcolor=#581C3E><td align=center>\n"
           "      <strong>&nbsp;&nbsp;" +
           what +
           " Per Map</strong>&nbsp;&nbsp;&nbsp;\n"
           "      <small>( Maps played: " +
           played +
           ", last\n"
           "      <font color=#FF8000>" +
           shown + "</font> maps shown, average " + avgLabel +
           ": "
           "      <font color=#FF8000>" +
           avg +
           "</font> )</small>\n"
           "  </td></tr>\n"
           "  <tr><td nowrap>\n"
           "      <table cellpadding=0 border=0>\n"
           "      <tr><td valign=bottom><table bgcolor=#581C3E cellspacing=0 border=0 height=240>\n"
           "      <tr><td align=right valign=top   ><small>" +
           top +
           "</small></td></tr>\n"
           "      <tr><td align=right valign=center><small>" +
           mid +
           "</small></td></tr>\n"
           "      <tr><td align=right valign=bottom><small>" +
           bottom +
           "</small></td></tr>\n"
           "      </table></td>\n";
}

// Builds the row of period numbers under the bars and closes the chart. The degree sign is written
// as the single byte B0; the character after the escape must not be a hex digit, or the compiler
// would read it as part of the escape.
std::string numberRow(int from, int to) {
    std::string s = "    </tr>\n    <tr><td align=center bgcolor=#581C3E><small>N\xb0</small></td>\n";
    for (int n = from; n <= to; ++n) {
        s += "        <td bgcolor=#581C3E align=center><small>" + std::to_string(n) + "</small></td>\n";
    }
    return s + "    </tr></table>\n  </td></tr>\n</table>\n";
}

// One column of the players chart. Height and colour are arguments because both depend on the
// other bars: the height on the highest value shown, the colour on the bar's place in the row.
std::string playersBar(const std::string& h, const std::string& colour, const std::string& v) {
    return "      <td valign=bottom>\n"
           "      <table cellspacing=0 border=0 height=" +
           h +
           ">\n"
           "         <tr><td bgcolor=" +
           colour +
           " valign=top align=center nowrap>\n"
           "              <small>" +
           v +
           "</small></td></tr>\n"
           "        </table></td>\n";
}

// The empty cell that fills a column of the FPH chart on the far side of the zero line, below a
// positive bar or above a negative one. It closes its table, so only the opening tag with the
// height goes before it.
const std::string kSpacerCell = "         <tr><td align=center width=5 nowrap><small></small></td></tr></table>\n";

// The head has two equal groups of columns, since the entries are laid out in a left and a right
// half. The group text has no line end of its own because the first copy is followed by one and
// the second by the end of the row.
std::string namesHead(bool player) {
    const std::string rate = player ? "FPH" : "IPH";
    const std::string amount = player ? "Netto" : "Incidents";
    const std::string pad = "                          ";
    std::string s =
        "<table align=center border=1 cellpadding=1 cellspacing=0>\n"
        "  <tr bgcolor=#581C3E><td align=center nowrap><strong>&nbsp;&nbsp;" +
        std::string(player ? "FPH" : "Map Names") +
        " & Times&nbsp;&nbsp;</strong></td></tr>\n"
        "  <tr><td nowrap>\n"
        "      <table cellpadding=1 border=0 align=center>\n"
        "      <tr bgcolor=#581C3E><td align=center><small>N\xb0</small></td>\n";
    const std::string group = pad + "<td><small>Map Name</small></td>\n" + pad + "<td><small>Begin</small></td>\n" +
                              pad + "<td><small>Time Up</small></td>\n" + pad +
                              "<td align=center><small><font color=#ffff00>" + rate + "</font></small></td>\n" + pad +
                              "<td><small>" + amount + "</small></td>";
    s += group + "\n";
    s += pad + "<td align=center><small>N\xb0</small></td>\n" + group + "</tr>\n";
    return s;
}

const std::string kNamesEnd = "      </table>\n      </td>\n  </tr>\n</table>\n\n";

// The six cells of one entry, without the row tags, so that two entries, or one entry and
// sixEmpty(), can be joined in a row.
std::string cells(const std::string& n, const std::string& name, const std::string& begin, const std::string& duration,
                  const std::string& rate, const std::string& amount) {
    return "          <td bgcolor=#581C3E align=right><small>" + n +
           "</small></td>\n"
           "          <td nowrap><small>" +
           name +
           "</small></td>\n"
           "          <td align=center><small>" +
           begin +
           "</small></td>\n"
           "          <td nowrap align=right><small>" +
           duration +
           "&nbsp;&nbsp;</small></td>\n"
           "          <td align=right><small>" +
           rate +
           "</small></td>\n"
           "          <td align=center><small>" +
           amount + "</small></td>\n";
}

// Takes the place of the right-hand entry when the number of entries is odd, one blank for each
// cell that cells() would write.
std::string sixEmpty() {
    std::string s;
    for (int i = 0; i < 6; ++i) s += "          <td><small>&nbsp;</small></td>\n";
    return s;
}

// Turns seconds since midnight into the packed HHMMSS form of a frag line's time: 4200 gives 1 *
// 10000 + 10 * 100 + 0 = 11000, which is 1:10:00.
int hhmmss(int seconds) { return seconds / 3600 * 10000 + seconds % 3600 / 60 * 100 + seconds % 60; }

}  // namespace

TEST(PerMapTables, PlayersChartScalesBarsAndAverage) {
    MapRun r;
    r.g.mapChangeCount = 3;
    r.g.plPerMapChange = {4, 8, 2};
    // The highest value, 8, takes the full 240 pixels, so 4 gets 120 and 2 gets 60. The average is
    // 14 / 3, shown as 4.7, and the middle label is half the top one.
    const std::string expected = chartHead("N\xb0 of Players", "3", "3", "N\xb0", "4.7", "8.0", "4.0", "0.0") +
                                 playersBar("120", "#ea0000", "4") + playersBar("240", "#ea8100", "8") +
                                 playersBar("60", "#d9ca00", "2") + numberRow(1, 3);
    EXPECT_EQ(r.chart(0), expected);
}

TEST(PerMapTables, FPHChartSharesOneZeroLine) {
    MapRun r;
    r.g.mapChangeCount = 3;
    r.g.mapCount = 3;
    r.p.perMap = fphOnMaps({12, -4, 0});
    // The heights fit a scale of max - min + 1 = 17 steps over 240 pixels, rounded down: 240 * 12
    // / 17 = 169 above the line and 240 * 4 / 17 = 56 below it. The spacers are one pixel larger,
    // 57 and 170, so a positive column (169 + 57) and a negative one (170 + 56) both come to 226
    // and meet at the same zero line. The value 0 has a bar of height 0 above the lower spacer.
    const std::string expected = chartHead("FPH", "3", "3", "FPH", "2.7", "12.0", "4.0", "-4.0") +
                                 "      <td valign=bottom>\n"
                                 "      <table cellspacing=0 border=0 height=169 valign=bottom>\n"
                                 "         <tr><td bgcolor=#ea0000 align=center nowrap>\n"
                                 "             <small>12</small></td></tr></table>\n"
                                 "      <table cellspacing=0 border=0 height=57 valign=bottom>\n" +
                                 kSpacerCell +
                                 "      </td>\n"
                                 "      <td valign=top>\n"
                                 "      <table cellspacing=0 border=0 height=170 valign=top>\n" +
                                 kSpacerCell +
                                 "      <table cellspacing=0 border=0 height=56 valign=top>\n"
                                 "         <tr><td bgcolor=#ea8100 align=center nowrap>\n"
                                 "             <small>-4</small></td></tr></table>\n"
                                 "      </td>\n"
                                 "      <td valign=bottom>\n"
                                 "      <table cellspacing=0 border=0 height=0 valign=bottom>\n"
                                 "         <tr><td bgcolor=#d9ca00 align=center nowrap>\n"
                                 "             <small>0</small></td></tr></table>\n"
                                 "      <table cellspacing=0 border=0 height=57 valign=bottom>\n" +
                                 kSpacerCell + "      </td>\n" + numberRow(1, 3);
    EXPECT_EQ(r.chart(1), expected);

    // Only positive values: min stays 0 and the negative area is 1 pixel.
    r.p.perMap = fphOnMaps({5, 10, 0});
    const std::string positive = r.chart(1);
    EXPECT_NE(positive.find("valign=bottom><small>0.0</small>"), std::string::npos);
    // One spacer under each of the three bars, the bar of value 0 included.
    EXPECT_EQ(occurrences(positive, "border=0 height=1 valign=bottom>\n" + kSpacerCell), 3u);
    EXPECT_NE(positive.find("height=218 valign=bottom>\n"), std::string::npos);  // 240*10/11
    // The chart head writes spaces between valign=top and the bracket, so this search can match
    // only the column of a negative bar.
    EXPECT_EQ(positive.find("valign=top>"), std::string::npos);
}

TEST(PerMapTables, SixtyPeriodsShowTheLastFifty) {
    MapRun r;
    for (int n = 0; n < 60; ++n) {
        r.g.mapNames.push_back("DM-" + std::to_string(n + 1));
        // Periods start 120 seconds apart and last 60, each on a map of its own with two lines, so
        // every row has a rate of 2 * 3600 / 60 = 120.
        r.period(n, 2, 19980705, hhmmss(n * 120), hhmmss(n * 120 + 60));
        r.g.plPerMapChange.push_back(n < 10 ? 99 : 2);
    }
    r.g.plPerMapChange[10] = 7;  // period 11
    r.g.plPerMapChange[20] = 6;  // period 21
    r.finish();

    // Fifty periods are left: 48 with 2 players, one with 7 and one with 6. That is 109 / 50,
    // shown as 2.2. With the hidden 99s the top label would be 99.0. The bars scale to 7: 240 * 2
    // / 7 = 68 and 240 * 6 / 7 = 205. Periods 11 and 21 have the same colour, as the colours
    // repeat along the row.
    const std::string chart = r.chart(0);
    // the hidden periods (99 players) do not enter the scale or the average
    EXPECT_EQ(chart.rfind(chartHead("N\xb0 of Players", "60", "50", "N\xb0", "2.2", "7.0", "3.5", "0.0"), 0), 0u);
    EXPECT_NE(chart.find(playersBar("240", "#ea0000", "7") + playersBar("68", "#ea8100", "2")), std::string::npos);
    EXPECT_NE(chart.find(playersBar("205", "#ea0000", "6")), std::string::npos);
    EXPECT_NE(chart.find(numberRow(11, 60)), std::string::npos);
    // The scale's own cell follows a row tag on the same line, so this text counts the bars alone.
    EXPECT_EQ(occurrences(chart, "      <td valign=bottom>\n"), 50u);

    const std::string names = r.names(0);
    // rows of periods 11..35 beside 36..60; only the first row has month and year
    const std::string firstRow =
        "         <tr>\n" + cells("11", "DM-11", "July 1998<br>5th  0:20:00  ", "1'00 Min", "120", "2") +
        cells("36", "DM-36", "July 1998<br>5th  1:10:00  ", "1'00 Min", "120", "2") + "      </tr>\n";
    const std::string lastRow = "         <tr>\n" + cells("35", "DM-35", "5th  1:08:00", "1'00 Min", "120", "2") +
                                cells("60", "DM-60", "5th  1:58:00", "1'00 Min", "120", "2") + "      </tr>\n" +
                                kNamesEnd;
    EXPECT_EQ(names.find(namesHead(false) + firstRow), 0u);
    // Holds only if the last row and the closing tags are the very end of the output.
    EXPECT_EQ(names.size() - names.rfind(lastRow), lastRow.size());
    EXPECT_EQ(occurrences(names, "         <tr>\n"), 25u);
    EXPECT_EQ(names.find("DM-10<"), std::string::npos);
}

TEST(PerMapTables, FiveMapPeriodsInTwoGroups) {
    MapRun r;
    r.g.mapNames = {"DM-<Deck>&\"16\"", "DM-Morpheus", "DM-Tundra"};
    r.period(0, 30, 19980705, 91502, 94502);            // 1800 s, 30 lines
    r.period(1, 1, 19980705, 95000, 95000);             // one line, 0 s
    r.period(0, 3, 19980705, 95500, 105500);            // the map returns
    r.period(2, {{19980705, 235950}, {19980706, 10}});  // over midnight, 20 s
    r.period(1, 4, 19980706, 1000, 1059);               // 59 s
    r.finish();

    const std::string deck = "DM-&lt;Deck&gt;&amp;&quot;16&quot;";
    // Five entries are split three to the left and two to the right, so 1 stands beside 4, 2
    // beside 5, and 3 beside blanks. Rates are lines * 3600 / seconds, rounded down: 2 lines in 20
    // seconds give 360, 4 lines in 59 seconds give 244. A period of 0 seconds has rate 0 instead
    // of a division by zero.
    const std::string expected = namesHead(false) + "         <tr>\n" +
                                 cells("1", deck, "July 1998<br>5th  9:15:02  ", "30'00 Min", "60", "30") +
                                 cells("4", "DM-Tundra", "July 1998<br>5th  23:59:50  ", "20 Secs", "360", "2") +
                                 "      </tr>\n"
                                 "         <tr>\n" +
                                 cells("2", "DM-Morpheus", "5th  9:50:00", "0 Secs", "0", "1") +
                                 cells("5", "DM-Morpheus", "6th  0:10:00", "59 Secs", "244", "4") +
                                 "      </tr>\n"
                                 "         <tr>\n" +
                                 cells("3", deck, "5th  9:55:00", "1:00'00 Hours", "3", "3") + sixEmpty() +
                                 "      </tr>\n" + kNamesEnd;
    EXPECT_EQ(r.names(0), expected);
}

TEST(PerMapTables, SingleEntryHasOnlyTheExtraRow) {
    MapRun r;
    r.g.mapNames = {"DM-Gothic"};
    r.period(0, 1, 20010301, 120000, 120000);
    r.finish();
    // With one entry there is no full row, only the one padded with blanks, and that row leaves
    // out month and year even though it is the first in the table.
    const std::string expected = namesHead(false) + "         <tr>\n" +
                                 cells("1", "DM-Gothic", "1st  12:00:00", "0 Secs", "0", "1") + sixEmpty() +
                                 "      </tr>\n" + kNamesEnd;
    EXPECT_EQ(r.names(0), expected);
}

TEST(PerMapTables, PlayerFPHPerMapWithReturningMap) {
    MapRun r;
    r.g.mapNames = {"DM-Fractal", "DM-<Curse>"};
    r.period(0, 3, 19980705, 100000, 100100);
    r.period(1, 2, 19980705, 100200, 100259);
    r.period(0, 2, 19980705, 110000, 120000);
    r.finish();
    // Set by hand because finish() does not work out the time per map. 3725 seconds must appear as
    // 1:02'05 Hours.
    r.g.mapTime = {3725, 59};
    // map, frags, deaths, suicides, FPH
    r.p.perMap = {{0, 5, 2, 1, 12}, {1, 0, 3, 1, -4}};

    // The player's table has one row entry per map, not per period: DM-Fractal is listed once,
    // with the begin of its first period and the map's total time. The netto is frags less deaths
    // and suicides, 5 - 2 - 1 = 2 and 0 - 3 - 1 = -4.
    const std::string expected = namesHead(true) + "         <tr>\n" +
                                 cells("1", "DM-Fractal", "July 1998<br>5th  10:00:00  ", "1:02'05 Hours", "12", "2") +
                                 cells("2", "DM-&lt;Curse&gt;", "July 1998<br>5th  10:02:00  ", "59 Secs", "-4", "-4") +
                                 "      </tr>\n" + kNamesEnd;
    EXPECT_EQ(r.names(1), expected);

    // the chart counts the maps but its header names the map periods
    EXPECT_NE(r.chart(1).find("( Maps played: 3, last\n      <font color=#FF8000>2</font> maps"), std::string::npos);
}

TEST(PerMapTables, PlayerTablesNeedAPlayerInTheArray) {
    MapRun r;
    r.g.mapNames = {"DM-Gothic"};
    r.period(0, 1, 19980705, 120000, 120000);
    r.g.plPerMapChange = {2};
    r.finish();
    r.p.perMap = {{0, 0, 0, 0, 0}};
    // The list holds one player, at position 0, so these are the nearest positions outside it on
    // either side. Mode 1 must then write nothing at all, while mode 0 does not depend on the
    // player.
    for (int cur : {-1, 1}) {
        r.cur = cur;
        EXPECT_EQ(r.chart(1), "") << cur;
        EXPECT_EQ(r.names(1), "") << cur;
        EXPECT_NE(r.chart(0), "") << cur;
        EXPECT_NE(r.names(0), "") << cur;
    }
}

TEST(PerMapTables, HugeIncidentRateStaysWithinAnInt) {
    MapRun r;
    r.g.mapNames = {"DM-Flood"};
    r.period(0, 600000, 19980705, 120000, 120001);  // 600000 lines in one second
    r.finish();
    // The rate would be 600000 * 3600 / 1 = 2160000000, above the largest 32-bit int, so the table
    // must show that limit, 2147483647, and not a wrapped value.
    EXPECT_NE(r.names(0).find(cells("1", "DM-Flood", "5th  12:00:00", "1 Secs", "2147483647", "600000")),
              std::string::npos);
}
