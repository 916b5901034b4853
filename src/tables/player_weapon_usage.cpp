// The weapon usage chart of a player page: a pair of bars (frags, deaths) per
// weapon and one bar for all suicides, scaled to the largest of them, with a
// scale column in percent of the player's incidents.
#include "tables/player_weapon_usage.h"

#include <cstdint>
#include <cstdio>

#include "base/strings.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "stats/player_tallies.h"
#include "tables/fire_modes.h"
#include "tables/writer_checks.h"

namespace zedo {

namespace {

// Height in pixels of the full scale. The scale column and the bars both take it from here; with
// different heights a bar would no longer line up with the percent labels beside it.
constexpr int kChartHeight = 240;

// The three pointers borrow arrays of the player and of the detail record, so those must outlive
// this struct; the two totals are copies.
struct UsageCounts {
    const WeapCounts* frags;
    const WeapCounts* deaths;
    const DmgCounts* suis;
    int suiTotal;
    int incidents;
};

// Primary frags come from the player record itself, while deaths and suicides, and all the
// alternate arrays, come from the detail record. Addresses inside d leave the function, so the
// record has to stay alive until the chart is written.
UsageCounts countsOf(const glblInfo& g, const plyrInfo& p, bool normal) {
    const PageDetail& d = weaponDetail(g, p);
    if (normal) return {&p.frags, &d.deaths, &d.suis, p.suiSum, p.incSum};
    return {&d.altFrags, &d.altDeaths, &d.altSuis, d.altSuiSum, d.altIncSum};
}

// The scale top: the largest single weapon count or the suicides, at least 1.
int scaleTop(const UsageCounts& c) {
    const int values[3] = {MAX(c.frags->data(), kWeapSlots, 0), MAX(c.deaths->data(), kWeapSlots, 0),
                           SUM(c.suis->data(), kDmgSlots)};
    // The suicides enter as one sum because they are drawn as one bar, not per kind of damage.
    const int top = MAX(values, 3, 0);
    // barHeight divides by the top, so a player without a single count gets 1 and bars of height
    // 0.
    return top == 0 ? 1 : top;
}

// The product is formed in 64 bits, as 240 times a count passes the int range from 8947849 on. The
// result is truncated: a count of 30 under a top of 80 gives 90 pixels.
int barHeight(int count, int top) { return static_cast<int>(static_cast<int64_t>(kChartHeight) * count / top); }

// A scale label in percent of the incidents; 0 when there are none.
double label(double factor, int top, int incidents) { return incidents == 0 ? 0.0 : factor * top / incidents; }

// The upper label is the top's share of the incidents and the middle one half of it: a top of 40
// among 200 incidents gives 20.0 and 10.0. The last line also closes the cell that
// TablePlayerWeaponUsage opened.
void writeScale(std::FILE* out, int top, int incidents) {
    std::fprintf(out, "       <table bgcolor=#581C3E cellspacing=0 border=0 height=%d>\n", kChartHeight);
    std::fprintf(out, "       <tr><td align=right valign=top   ><small>%4.1f</small></td></tr>\n",
                 label(100.0, top, incidents));
    std::fprintf(out, "       <tr><td align=right valign=center><small>%4.1f</small></td></tr>\n",
                 label(50.0, top, incidents));
    std::fprintf(out, "       <tr><td align=right valign=bottom><small>0</small></td></tr>\n");
    std::fprintf(out, "       </table></td>\n");
}

// Two cells per weapon and a double-width one for the suicides match the colspan=2 cells of
// writeLabels.
void writeBars(std::FILE* out, const UsageCounts& c, int top) {
    for (int i = 0; i < kWeapSlots; ++i) {
        const char* colour = spectrum[static_cast<size_t>(i)];
        std::fprintf(out, "    <td valign=bottom><table cellspacing=0 border=0 height=%d>\n",
                     barHeight((*c.frags)[static_cast<size_t>(i)], top));
        std::fprintf(out, "       <tr bgcolor=%s><td><small>F</small></td></tr></table></td>\n", colour);
        std::fprintf(out, "    <td valign=bottom><table cellspacing=0 border=0 height=%d>\n",
                     barHeight((*c.deaths)[static_cast<size_t>(i)], top));
        std::fprintf(out, "       <tr bgcolor=%s><td><small>D</small></td></tr></table></td>\n", colour);
    }
    std::fprintf(out, "    <td valign=bottom colspan=2><table cellspacing=0 border=0 height=%d>\n",
                 barHeight(c.suiTotal, top));
    std::fprintf(out, "       <tr bgcolor=#7b7c6e><td><small>S</small></td></tr></table></td>\n");
}

// Ends the row of bars before adding the label row, then closes both tables, so it has to run
// last.
void writeLabels(std::FILE* out) {
    std::fprintf(out, "    </tr>\n    <tr bgcolor=#581C3E>\n");
    std::fprintf(out, "    <td align=center><small>%%</small></td>\n");
    for (int i = 0; i < kWeapSlots; ++i) {
        std::fprintf(out, "    <td colspan=2 align=center><small>%s</small></td>\n",
                     weapShorts[static_cast<size_t>(i)]);
    }
    std::fprintf(out, "    <td colspan=2 align=center><small>Misc</small></td>\n");
    std::fprintf(out, "        </tr>\n  </table>\n  </td></tr>\n</table>\n");
}

}  // namespace

// A mode other than kPrimaryFire shows the alternate counts. Nothing is written when the position
// yields no player.
void TablePlayerWeaponUsage(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode) {
    const plyrInfo* player = currentPlayer(players, curPlayer);
    if (!player) return;
    const plyrInfo& p = *player;
    const bool normal = mode == kPrimaryFire;
    const UsageCounts c = countsOf(g, p, normal);

    std::fprintf(out, "<table border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center>\n");
    std::fprintf(out, "      <strong><font color=#ffff00>%s</font>\n", normal ? "" : "Alternate");
    std::fprintf(out, "      Weapon Usage</strong></td></tr>\n");
    std::fprintf(out, "  <tr><td nowrap>\n");
    std::fprintf(out, "      <table cellpadding=0 border=0>\n");
    std::fprintf(out, "      <tr><td valign=bottom>\n");
    const int top = scaleTop(c);
    writeScale(out, top, c.incidents);
    writeBars(out, c, top);
    writeLabels(out);
}

}  // namespace zedo
