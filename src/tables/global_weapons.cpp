// Horizontal bar charts of the weapon and damage-type counts: frags or deaths
// per weapon, two series side by side around the row names, and suicides per
// damage type. A bar is an inner table whose width is proportional to its
// count, 180 pixels for the largest one.
#include "tables/global_weapons.h"

#include <algorithm>
#include <cstdint>

#include "base/strings.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "stats/player_tallies.h"
#include "tables/writer_checks.h"

namespace zedo {

namespace {

// Draws counts as HTML bars, where two different bases are at work: a bar's width is measured
// against the largest count, its percentage against the sum. Each public function first takes the
// sum and the maximum of its series, turns the maximum into a scale, then writes head, rows and
// foot in that order, since the tags opened by one part are closed by a later one. For the
// two-sided chart, twoSidedOf first picks the series and wording into a TwoSided, which the head
// and row writers then read without knowing where the numbers come from.
constexpr int kBarWidth = 180;

// A bar scale is never below 1.
int scaleOf(int max) { return max <= 0 ? 1 : max; }

// Widened so that 180 times a large count cannot overflow; the result is at
// most 180 for any count up to the scale.
int barWidth(int v, int scale) { return static_cast<int>(static_cast<int64_t>(kBarWidth) * v / scale); }

// The same share, rounded to single precision before it is formatted.
double percentOfSingle(int part, int whole) { return static_cast<double>(static_cast<float>(percentOf(part, whole))); }

// ---- frags or deaths per weapon ----

void weaponsRows(std::FILE* out, const WeapCounts& a, int sum, int scale) {
    // Colour, name and count share the index i, so spectrum and weaplist need an entry for each
    // weapon slot.
    for (size_t i = 0; i < a.size(); ++i) {
        const int v = a[i];
        std::fprintf(out,
                     "      <tr><td align=right><table width=%d><tr bgcolor=%s><td><small>%4.1f%%</small>"
                     "</td></tr></table>\n",
                     barWidth(v, scale), spectrum[i], percentOfSingle(v, sum));
        std::fprintf(out,
                     "        </td><td align=center bgcolor=#581C3E><small>%d</small></td><td nowrap><small>%s"
                     "</small></td></tr>\n",
                     v, weaplist[i]);
    }
}

// ---- two series side by side ----

struct TwoSided {
    // The number of entries that left, right and names must each have. The struct only borrows its
    // pointers, so the data behind them has to outlive the drawing.
    int rows = 0;
    const int* left = nullptr;
    const int* right = nullptr;
    const char* leftWord = "";
    const char* rightWord = "";
    // Heading of the column of row names, between the two series.
    const char* middle = "";
    const char* const* names = nullptr;
};

// Leaves the outer table, its cell and the inner table open for the rows; twoSidedFoot closes
// them.
void twoSidedHead(std::FILE* out, const TwoSided& t, int mode, int leftSum, int rightSum) {
    std::fprintf(out, "<table align=center border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center><strong>\n");
    // Mode 2 shows a single player, so the word "Global" is dropped. Mode 0 alone adds the next
    // line and reads "Global N° of Weapon related Frags / Deaths...".
    if (mode != 2) std::fprintf(out, "      Global N\xb0 of\n");
    if (mode == 0) std::fprintf(out, "      <font color=#ff8000>Weapon</font> related\n");
    std::fprintf(out, "      <font color=#ffff00>%s</font> / <font color=#ffff00>%s</font>...</strong></td></tr>\n",
                 t.leftWord, t.rightWord);
    std::fprintf(out, "  <tr><td nowrap>\n");
    std::fprintf(out, "  <table cellpadding=0 border=0 cellspacing=1>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E>\n");
    std::fprintf(out, "    <td align=right nowrap><small>%% of Total N\xb0\n");
    std::fprintf(out, "       <font color=#FF8000>%d</font>&nbsp;&nbsp;<b>%s</b></small>&nbsp;</td>\n", leftSum,
                 t.leftWord);
    std::fprintf(out, "    <td align=center><small>N\xb0</small></td><td align=center>\n");
    std::fprintf(out, "       <small>%s</small></td><td align=center><small>N\xb0</small></td>\n", t.middle);
    std::fprintf(out, "    <td align=left nowrap><small>&nbsp;<b>%s</b>&nbsp;&nbsp; %% of Total N\xb0\n", t.rightWord);
    std::fprintf(out, "       <font color=#FF8000>%d</font></small></td>\n", rightSum);
    std::fprintf(out, "  </tr>\n");
}

// Ends the inner table and the cell that twoSidedRow has just opened, so it may only follow one of
// its two bar openings.
void barPercent(std::FILE* out, int v, int sum) {
    std::fprintf(out, "         <td><small>%4.1f%%</small></td></tr></table></td>\n", percentOfSingle(v, sum));
}

void twoSidedRow(std::FILE* out, const TwoSided& t, int i, int leftSum, int rightSum, int leftScale, int rightScale) {
    const int l = t.left[i];
    const int r = t.right[i];
    // Colours repeat after ten rows, so row 12 has the colour of row 2; this lets the chart have
    // more rows than there are colours. Both sides of a row share one colour.
    const char* colour = spectrum[static_cast<size_t>(i % 10)];
    // A count of 0 gets a blank cell instead of a bar, which also leaves out its percentage; the
    // number column still shows the 0.
    if (l > 0) {
        // Right-aligned, so that the bar starts at the middle columns and grows to the left; the
        // bar of the right series is left-aligned and grows the other way.
        std::fprintf(out, "  <tr><td align=right><table width=%d><tr bgcolor=%s>\n", barWidth(l, leftScale), colour);
        barPercent(out, l, leftSum);
    } else {
        std::fprintf(out, "  <tr><td align=right>&nbsp;</td>\n");
    }
    std::fprintf(out, "      <td align=center bgcolor=#581C3E><small>%d</td>\n", l);
    std::fprintf(out, "      <td align=center nowrap><small>&nbsp;%s&nbsp;</small></td>\n", t.names[i]);
    std::fprintf(out, "      <td align=center bgcolor=#581C3E><small>%d</td>\n", r);
    if (r > 0) {
        std::fprintf(out, "      <td align=left><table width=%d><tr bgcolor=%s>\n", barWidth(r, rightScale), colour);
        barPercent(out, r, rightSum);
    } else {
        std::fprintf(out, "      <td align=right>&nbsp;</td>\n");
    }
    std::fprintf(out, "   </tr>\n");
}

// Writes the sums under the two number columns, with blank cells below the bars and the names,
// then closes the inner table before the cell and table that twoSidedHead opened.
void twoSidedFoot(std::FILE* out, int leftSum, int rightSum) {
    std::fprintf(out, "   <tr><td>&nbsp</td>\n");
    std::fprintf(out, "       <td align=center bgcolor=#581C3E><font color=#FF8000>\n");
    std::fprintf(out, "          <b>%d</b></font></td>\n", leftSum);
    std::fprintf(out, "       <td>&nbsp;</td>\n");
    std::fprintf(out, "       <td align=center bgcolor=#581C3E><font color=#FF8000>\n");
    std::fprintf(out, "          <b>%d</b></font></td>\n", rightSum);
    std::fprintf(out, "       <td>&nbsp</td>\n");
    std::fprintf(out, "   </tr>\n");
    std::fprintf(out, "   </table>\n");
    std::fprintf(out, "   </td></tr>\n</table>\n");
}

// The series of a mode; false when there is nothing to show (an unknown
// mode, or no current player).
bool twoSidedOf(const glblInfo& g, const PlayerList& players, int curPlayer, int mode, TwoSided& t) {
    // The braces fill TwoSided by position, so their values must follow the order of its fields:
    // rows, left, right, both words, middle, names. When the result is false, t is left as it was.
    switch (mode) {
        case 0:
            t = {kWeapSlots, g.fragsPerWeap.data(), g.deathsPerWeap.data(), "Frags", "Deaths",
                 "Weapon",   weaplist.data()};
            return true;
        case 1:
            t = {kDmgSlots,      g.suisPerDmg.data(), g.incPerDmg.data(), "Suicides",
                 "Damage Types", "Form of Death",     envirolist.data()};
            return true;
        case 2: {
            const plyrInfo* player = currentPlayer(players, curPlayer);
            if (!player) return false;
            // The pointers taken from d are used after this function has returned, so weaponDetail
            // has to return a reference to lasting data, not a temporary.
            const PageDetail& d = weaponDetail(g, *player);
            t = {kDmgSlots,      d.suis.data(),   d.dmgTypes.data(), "Suicides",
                 "Damage Types", "Form of Death", envirolist.data()};
            return true;
        }
        default: return false;
    }
}

// ---- suicides per damage type ----

void suicidesRows(std::FILE* out, const glblInfo& g, int sum, int scale) {
    // The bound of ten must agree with the count that TableGlobalSuicides passes to SUM and MAX,
    // or the rows would no longer add up to the total shown.
    for (size_t i = 0; i < 10; ++i) {
        const int v = g.suisPerDmg[i];
        std::fprintf(out, "    <tr><td align=right>\n");
        // The percentage is formatted from the full double here, without the step through single
        // precision that the other charts take.
        std::fprintf(out, "        <table width=%d><tr bgcolor=%s><td><small>%4.1f%%</small></td></tr></table></td>\n",
                     barWidth(v, scale), spectrum[i], percentOf(v, sum));
        std::fprintf(out, "        <td align=center bgcolor=#581C3E><small>%d</small></td>\n", v);
        std::fprintf(out, "        <td nowrap><small>%s</small></td>\n", envirolist[i]);
        std::fprintf(out, "    </tr>\n");
    }
}

}  // namespace

void TableGlobalWeapons(std::FILE* out, const glblInfo& g, int mode) {
    // Any mode other than 0 shows the deaths; unlike the two-sided chart, no value is refused.
    const WeapCounts& a = mode == 0 ? g.fragsPerWeap : g.deathsPerWeap;
    const char* word = mode == 0 ? "Frags" : "Deaths";
    const int sum = SUM(a.data(), kWeapSlots);
    // With all counts at 0 the scale becomes 1, which keeps barWidth from dividing by zero.
    const int scale = scaleOf(MAX(a.data(), kWeapSlots, -1));
    std::fprintf(out, "<table border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center>\n");
    std::fprintf(out, "      <strong>Global N\xb0 of <font color=#ff8000>Weapon</font>");
    std::fprintf(out, " related <font color=#ffff00>%s</font>...</strong></td></tr>\n", word);
    std::fprintf(out, "  <tr><td nowrap>\n  <table cellpadding=0 border=0 cellspacing=1>\n    <tr bgcolor=#581C3E>\n");
    std::fprintf(
        out, "    <td align=center nowrap><small>%% of Total N\xb0 <font color=#FF8000>%d</font></small></td>\n", sum);
    std::fprintf(out, "    <td align=center><small>N\xb0</td><td><small>Weapon</small></td></tr>\n");
    weaponsRows(out, a, sum, scale);
    std::fprintf(out, "    <td></td><td align=center bgcolor=#581C3E><font color=#FF8000>");
    std::fprintf(out, "<b>%d</b></font></td><td></td></tr>\n", sum);
    std::fprintf(out, "  </table>\n  </td></tr>\n</table>\n");
}

void TableGlobalWeaponsFD(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode) {
    TwoSided t;
    // Decided before the first output, so an unknown mode or a missing player leaves no
    // half-written table on the page.
    if (!twoSidedOf(g, players, curPlayer, mode, t)) return;
    const int leftSum = SUM(t.left, t.rows);
    const int rightSum = SUM(t.right, t.rows);
    const int leftMax = MAX(t.left, t.rows, -1);
    const int rightMax = MAX(t.right, t.rows, -1);
    // Frags and deaths share one scale; the damage-type series have their own.
    const int both = scaleOf(std::max(leftMax, rightMax));
    // With at most 200 frags and at most 100 deaths for a weapon, the shared scale of 200 makes
    // the longest death bar 90 pixels, so lengths compare across the sides. In the other modes the
    // largest bar of each side is 180 pixels, and lengths compare only within a side.
    const int leftScale = mode == 0 ? both : scaleOf(leftMax);
    const int rightScale = mode == 0 ? both : scaleOf(rightMax);
    twoSidedHead(out, t, mode, leftSum, rightSum);
    for (int i = 0; i < t.rows; ++i) twoSidedRow(out, t, i, leftSum, rightSum, leftScale, rightScale);
    twoSidedFoot(out, leftSum, rightSum);
}

void TableGlobalSuicides(std::FILE* out, const glblInfo& g) {
    // Sum and scale cover the same ten damage types that suicidesRows prints, so the percentages
    // refer to the rows on show.
    const int sum = SUM(g.suisPerDmg.data(), 10);
    const int scale = scaleOf(MAX(g.suisPerDmg.data(), 10, -1));
    std::fprintf(out, "<table border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center>\n");
    std::fprintf(out, "      <strong>Global N\xb0 of <font color=#ff8000>Suicides</font>...</strong></td></tr>\n");
    std::fprintf(out, "  <tr><td nowrap>\n");
    std::fprintf(out, "  <table cellpadding=0 border=0 cellspacing=1>\n    <tr bgcolor=#581C3E>\n");
    std::fprintf(out, "    <tr bgcolor=#581C3E>\n");
    std::fprintf(out, "      <td align=center><small>%% of Total N\xb0 <font color=#FF8000>%d</font></small></td>\n",
                 sum);
    std::fprintf(out, "      <td align=center><small>N\xb0</td><td><small>Weapon</small></td></tr>\n");
    std::fprintf(out, "    </tr>\n");
    suicidesRows(out, g, sum, scale);
    std::fprintf(out, "      <tr><td>&nbsp;</td>\n");
    std::fprintf(out, "          <td align=center bgcolor=#581C3E><font color=#FF8000><b>%d</b></font></td>\n", sum);
    std::fprintf(out, "           <td>&nbsp;</td></tr>\n");
    std::fprintf(out, "  </table>\n");
    std::fprintf(out, "  </td></tr>\n");
    std::fprintf(out, "</table>\n");
}

}  // namespace zedo
