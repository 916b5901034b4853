// The per-map tables: a bar chart of the players of each map period (or of
// one player's net frags per hour on each map) and the companion list of map
// names with begin, duration and a rate. Both show at most the last 50
// entries and keep the run's entry numbers.
#include "tables/per_map.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/strings.h"
#include "model/line_dates.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "tables/writer_checks.h"

namespace zedo {

namespace {

// Writes two matching HTML tables over the same window of at most 50 entries: a bar chart, and a
// list of names with begin, duration, rate and amount. The mode chooses what an entry is: a map
// period of the whole server, or a map seen for the current player, in which case a missing player
// means no output. The chart first collects its values, scales them and then writes heading, bars
// and number row in that order, since each continues the HTML the one before left open. The list
// turns each entry into cells first and prints both kinds through the same code.
constexpr int kChartHeight = 240;
constexpr int kMaxShown = 50;

// The entries shown: the last at most 50, starting with entry `first`.
struct Window {
    // Counted from 0; the pages show each entry as its number plus one.
    int first = 0;
    int shown = 0;
};

// For 73 entries this gives first 23 and 50 shown, which appear as numbers 24 to 73. A negative
// count gives an empty window.
Window windowOf(int count) {
    if (count > kMaxShown) return {count - kMaxShown, kMaxShown};
    return {0, count < 0 ? 0 : count};
}

// Reads outside the vector give 0, so a list shorter than the window yields zeros instead of a bad
// read.
int at(const std::vector<int>& values, int n) {
    return n >= 0 && n < static_cast<int>(values.size()) ? values[static_cast<size_t>(n)] : 0;
}

// The colour follows the entry's number, not its place in the window, so an entry keeps its colour
// when the window moves on. The ten colours then repeat.
const char* colourOf(int n) { return spectrum[static_cast<size_t>(n % 10)]; }

// ---------------------------------------------------------------- chart

struct ChartScale {
    // Starting at 1 keeps the divisor in writePlayersBar above zero even when every value is 0.
    int max = 1;
    // Starting at 0 keeps the zero line within the chart when all values are positive.
    int min = 0;
    int64_t sum = 0;
    int range() const { return max - min; }
};

ChartScale scaleOf(const std::vector<int>& values, bool player) {
    ChartScale s;
    for (int v : values) {
        if (v > s.max) s.max = v;
        // Only the player's chart goes below zero; for numbers of players the foot of the chart
        // stays at 0.
        if (player && v < s.min) s.min = v;
        s.sum += v;
    }
    return s;
}

// Opens the outer table, the inner one and its row of bars, and leaves all three open. The bars
// must follow, and writeNumberRow closes them.
void writeChartHeading(std::FILE* out, const glblInfo& g, const Window& w, const ChartScale& s, bool player) {
    const double average = w.shown == 0 ? 0.0 : static_cast<double>(s.sum) / w.shown;
    std::fprintf(out, "<table align=center border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center>\n");
    std::fprintf(out, "      <strong>&nbsp;&nbsp;%s Per Map</strong>&nbsp;&nbsp;&nbsp;\n",
                 player ? "FPH" : "N\xb0 of Players");
    std::fprintf(out, "      <small>( Maps played: %d, last\n", g.mapChangeCount);
    std::fprintf(out, "      <font color=#FF8000>%d</font> maps shown, average %s: ", w.shown,
                 player ? "FPH" : "N\xb0");
    std::fprintf(out, "      <font color=#FF8000>%3.1f</font> )</small>\n", average);
    std::fprintf(out, "  </td></tr>\n");
    std::fprintf(out, "  <tr><td nowrap>\n");
    std::fprintf(out, "      <table cellpadding=0 border=0>\n");
    std::fprintf(out,
                 "      <tr><td valign=bottom><table bgcolor=#581C3E cellspacing=0 border=0 "
                 "height=%d>\n",
                 kChartHeight);
    std::fprintf(out, "      <tr><td align=right valign=top   ><small>%3.1f</small></td></tr>\n",
                 static_cast<double>(s.max));
    // The label half way up: with max 30 and min -10 the range is 40 and the label reads 10.0.
    std::fprintf(out, "      <tr><td align=right valign=center><small>%3.1f</small></td></tr>\n",
                 0.5 * s.range() + s.min);
    std::fprintf(out, "      <tr><td align=right valign=bottom><small>%3.1f</small></td></tr>\n",
                 static_cast<double>(s.min));
    std::fprintf(out, "      </table></td>\n");
}

void writePlayersBar(std::FILE* out, int n, int v, const ChartScale& s) {
    // Widened to 64 bits before the multiplication so that a large value cannot overflow. A value
    // of 8 with max 32 gives 60 of the 240 pixels.
    const int h = static_cast<int>(static_cast<int64_t>(kChartHeight) * v / s.max);
    std::fprintf(out, "      <td valign=bottom>\n");
    std::fprintf(out, "      <table cellspacing=0 border=0 height=%d>\n", h);
    std::fprintf(out, "         <tr><td bgcolor=%s valign=top align=center nowrap>\n", colourOf(n));
    std::fprintf(out, "              <small>%d</small></td></tr>\n", v);
    std::fprintf(out, "        </table></td>\n");
}

void writeSpacer(std::FILE* out, int height, const char* side) {
    std::fprintf(out, "      <table cellspacing=0 border=0 height=%d valign=%s>\n", height, side);
    std::fprintf(out, "         <tr><td align=center width=5 nowrap><small></small></td></tr></table>\n");
}

// Positive bars stand on the zero line NA pixels above the bottom, negative
// bars hang from it PA pixels below the top.
void writeFPHBar(std::FILE* out, int n, int v, const ChartScale& s) {
    // One more than the range, so the tallest bar ends slightly short of its area. With max 30 and
    // min -10 the span is 41, the areas are 176 and 59 pixels, and a bar of 30 is 175 high.
    const int64_t span = static_cast<int64_t>(s.range()) + 1;
    const int positiveArea = static_cast<int>(240.0 * s.max / static_cast<double>(span) + 1);
    const int negativeArea = static_cast<int>(240.0 * -s.min / static_cast<double>(span) + 1);
    // Widened before the sign is changed, because the lowest int has no positive counterpart in an
    // int.
    const int64_t magnitude = v < 0 ? -static_cast<int64_t>(v) : v;
    const int h = static_cast<int>(kChartHeight * magnitude / span);
    const char* side = v >= 0 ? "bottom" : "top";
    std::fprintf(out, "      <td valign=%s>\n", side);
    // A negative bar is pushed down by an empty block as high as the area above zero, so it starts
    // at the zero line. A positive bar gets its block below instead.
    if (v < 0) writeSpacer(out, positiveArea, "top");
    std::fprintf(out, "      <table cellspacing=0 border=0 height=%d valign=%s>\n", h, side);
    std::fprintf(out, "         <tr><td bgcolor=%s align=center nowrap>\n", colourOf(n));
    std::fprintf(out, "             <small>%d</small></td></tr></table>\n", v);
    if (v >= 0) writeSpacer(out, negativeArea, "bottom");
    std::fprintf(out, "      </td>\n");
}

// Ends the row of bars, adds the entry numbers under them and closes every table that
// writeChartHeading opened.
void writeNumberRow(std::FILE* out, const Window& w) {
    std::fprintf(out, "    </tr>\n");
    std::fprintf(out, "    <tr><td align=center bgcolor=#581C3E><small>N\xb0</small></td>\n");
    for (int n = w.first; n < w.first + w.shown; ++n) {
        std::fprintf(out, "        <td bgcolor=#581C3E align=center><small>%d</small></td>\n", n + 1);
    }
    std::fprintf(out, "    </tr></table>\n");
    std::fprintf(out, "  </td></tr>\n");
    std::fprintf(out, "</table>\n");
}

// ---------------------------------------------------------------- names list

// The first line of the first period of every map of [first, first + count),
// or -1: one walk over the periods, which stops when every map is found.
std::vector<int> firstLinesOfMaps(const glblInfo& g, int first, int count) {
    // The lines are held by position in the window, not by map number, and -1 marks a map without
    // a period so far.
    std::vector<int> lines(static_cast<size_t>(count > 0 ? count : 0), -1);
    int missing = count;
    for (int k = 0; k < g.mapChangeCount && missing > 0; ++k) {
        const int line = at(g.mapChangeIdx, k);
        // A period whose start is no valid line is passed over, as it names no map.
        if (line < 0 || line >= static_cast<int>(g.fragLines.size())) continue;
        // With first 23, map 25 goes to slot 2. Maps outside the window fall outside the slots and
        // are skipped.
        const int slot = g.fragLines[static_cast<size_t>(line)].map - first;
        // A filled slot is never overwritten, and as the periods are walked from the first on, the
        // earliest one stays.
        if (slot < 0 || slot >= count || lines[static_cast<size_t>(slot)] >= 0) continue;
        lines[static_cast<size_t>(slot)] = line;
        --missing;
    }
    return lines;
}

bool isLine(const glblInfo& g, int line) { return line >= 0 && line < static_cast<int>(g.fragLines.size()); }

std::string mapName(const glblInfo& g, int map) {
    if (map < 0 || map >= static_cast<int>(g.mapNames.size())) return {};
    return htmlEscape(g.mapNames[static_cast<size_t>(map)]);
}

// What one entry of the names list shows.
struct EntryCells {
    // The defaults are what a row shows when its period has no valid lines: empty texts and zeros.
    std::string name;
    std::string begin;
    std::string duration;
    // Incidents per hour for a period, FPH for a player's map; the amount below is incidents or
    // net frags in the same way.
    int rate = 0;
    int amount = 0;
};

// Entry n is map period n: its map, begin, duration, incidents per hour and
// incidents.
EntryCells periodCells(const glblInfo& g, int n, int dateMode) {
    EntryCells c;
    const int a = at(g.mapChangeIdx, n);
    // A period ends on the line before the next one starts, so the last period needs one more
    // entry in mapChangeIdx. Without it at() gives 0, the end becomes -1 and the row stays blank.
    const int b = at(g.mapChangeIdx, n + 1) - 1;
    if (!isLine(g, a) || !isLine(g, b)) return c;
    c.name = mapName(g, g.fragLines[static_cast<size_t>(a)].map);
    chardate(g, a, dateMode, c.begin);
    // One call gives both results: the duration's text goes into the cell and the seconds serve
    // for the rate.
    const int seconds = timediff(g, a, b, c.duration);
    const int incidents = b - a + 1;
    // 30 incidents in 900 seconds are 30 / 0.25, or 120 an hour. A period of no length gets rate 0
    // instead of a division by zero.
    c.rate = seconds == 0 ? 0 : truncToInt(incidents / (seconds / 3600.0));
    c.amount = incidents;
    return c;
}

// Entry n is map n of player p: its name, the begin of its first period
// (line `firstLine`), its time base, the player's FPH and net frags there.
EntryCells mapCells(const glblInfo& g, const plyrInfo& p, int n, int firstLine, int dateMode) {
    EntryCells c;
    c.name = mapName(g, n);
    // A map without any period has -1 as its line, and its begin stays empty.
    if (isLine(g, firstLine)) chardate(g, firstLine, dateMode, c.begin);
    c.duration = durationText(at(g.mapTime, n));
    const MapTally t = tallyOnMap(p, n);
    c.rate = t.fph;
    c.amount = t.net();
    return c;
}

// The entries of the names list: map periods, or the maps of one player
// (with the first line of each shown map).
struct EntrySource {
    // Null means that the entries are map periods. The player is only pointed to, so it must
    // outlive the writing of the rows.
    const plyrInfo* player = nullptr;
    int first = 0;
    std::vector<int> firstLines;
};

void writeEntry(std::FILE* out, const glblInfo& g, const EntrySource& src, int n, int dateMode) {
    // The first lines are held from the window's start, so the entry number is reduced by it; the
    // name and the tally take the full number.
    const EntryCells c = src.player ? mapCells(g, *src.player, n, at(src.firstLines, n - src.first), dateMode)
                                    : periodCells(g, n, dateMode);
    std::fprintf(out, "          <td bgcolor=#581C3E align=right><small>%d</small></td>\n", n + 1);
    std::fprintf(out, "          <td nowrap><small>%s</small></td>\n", c.name.c_str());
    std::fprintf(out, "          <td align=center><small>%s</small></td>\n", c.begin.c_str());
    std::fprintf(out, "          <td nowrap align=right><small>%s&nbsp;&nbsp;</small></td>\n", c.duration.c_str());
    std::fprintf(out, "          <td align=right><small>%d</small></td>\n", c.rate);
    std::fprintf(out, "          <td align=center><small>%d</small></td>\n", c.amount);
}

void writeGroupHeadings(std::FILE* out, bool player) {
    const char* rate = player ? "FPH" : "IPH";
    const char* amount = player ? "Netto" : "Incidents";
    const char* pad = "                          ";
    std::fprintf(out, "      <tr bgcolor=#581C3E><td align=center><small>N\xb0</small></td>\n");
    // Two groups of six columns stand side by side. The first number heading is written above with
    // the row's opening tag, so the loop adds it only for the second group.
    for (int group = 0; group < 2; ++group) {
        if (group == 1) std::fprintf(out, "%s<td align=center><small>N\xb0</small></td>\n", pad);
        std::fprintf(out, "%s<td><small>Map Name</small></td>\n", pad);
        std::fprintf(out, "%s<td><small>Begin</small></td>\n", pad);
        std::fprintf(out, "%s<td><small>Time Up</small></td>\n", pad);
        std::fprintf(out, "%s<td align=center><small><font color=#ffff00>%s</font></small></td>\n", pad, rate);
        std::fprintf(out, "%s<td><small>%s</small></td>%s\n", pad, amount, group == 1 ? "</tr>" : "");
    }
}

// Left group: the first `rows` entries; right group: the last `rows`; an odd
// middle entry follows in one extra row.
void writeEntryRows(std::FILE* out, const glblInfo& g, const EntrySource& p, const Window& w) {
    // With 7 entries there are 3 rows and one odd entry: entries 0 to 2 on the left, 4 to 6 on the
    // right, and entry 3 in the extra row.
    const int rows = w.shown / 2;
    const int odd = w.shown % 2;
    for (int k = 0; k < rows; ++k) {
        // The top row has its own date mode in both groups, so each column of dates starts with
        // it.
        const int dateMode = k == 0 ? 3 : 2;
        std::fprintf(out, "         <tr>\n");
        writeEntry(out, g, p, w.first + k, dateMode);
        writeEntry(out, g, p, w.first + k + rows + odd, dateMode);
        std::fprintf(out, "      </tr>\n");
    }
    if (odd == 1) {
        std::fprintf(out, "         <tr>\n");
        writeEntry(out, g, p, w.first + rows, 2);
        // Fills the six columns of the right group, which has no entry in this row.
        for (int i = 0; i < 6; ++i) std::fprintf(out, "          <td><small>&nbsp;</small></td>\n");
        std::fprintf(out, "      </tr>\n");
    }
}

}  // namespace

void TableGlobalPlPerMap(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode) {
    const bool player = mode != 0;
    const plyrInfo* p = player ? currentPlayer(players, curPlayer) : nullptr;
    // Leaves before anything is written, so a missing player gives no half-open table.
    if (player && !p) return;

    // The entry number is a map number for a player and a period number otherwise, and every later
    // step reads it the same way.
    const Window w = windowOf(player ? g.mapCount : g.mapChangeCount);
    std::vector<int> values;
    values.reserve(static_cast<size_t>(w.shown));
    for (int n = w.first; n < w.first + w.shown; ++n) {
        values.push_back(player ? tallyOnMap(*p, n).fph : at(g.plPerMapChange, n));
    }
    // The scale and the average cover only the entries shown, so a peak outside the window does
    // not flatten the bars.
    const ChartScale s = scaleOf(values, player);

    writeChartHeading(out, g, w, s, player);
    for (int i = 0; i < w.shown; ++i) {
        const int n = w.first + i;
        const int v = values[static_cast<size_t>(i)];
        if (player) {
            writeFPHBar(out, n, v, s);
        } else {
            writePlayersBar(out, n, v, s);
        }
    }
    writeNumberRow(out, w);
}

void TableGlobalMNPlPerMap(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode) {
    const bool player = mode != 0;
    const plyrInfo* p = player ? currentPlayer(players, curPlayer) : nullptr;
    if (player && !p) return;

    const Window w = windowOf(player ? g.mapCount : g.mapChangeCount);
    std::fprintf(out, "<table align=center border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center nowrap><strong>&nbsp;&nbsp;");
    std::fprintf(
        out, "%s",
        player ? "FPH & Times&nbsp;&nbsp;</strong></td></tr>\n" : "Map Names & Times&nbsp;&nbsp;</strong></td></tr>\n");
    std::fprintf(out, "  <tr><td nowrap>\n");
    std::fprintf(out, "      <table cellpadding=1 border=0 align=center>\n");
    writeGroupHeadings(out, player);
    EntrySource source;
    source.player = p;
    source.first = w.first;
    // Finding the first lines of all shown maps in one walk saves a walk for each row. Periods
    // know their own lines and need none of this.
    if (p) source.firstLines = firstLinesOfMaps(g, w.first, w.shown);
    writeEntryRows(out, g, source, w);
    std::fprintf(out, "      </table>\n");
    std::fprintf(out, "      </td>\n");
    std::fprintf(out, "  </tr>\n");
    std::fprintf(out, "</table>\n\n");
}

}  // namespace zedo
