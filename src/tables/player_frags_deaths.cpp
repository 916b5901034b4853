// The frags/deaths table of a player page: frags and deaths per weapon with
// their shares of the player's incidents, suicides, the incident total and,
// in the normal mode, the netto balance.
#include "tables/player_frags_deaths.h"

#include <cstdio>

#include "model/records.h"
#include "model/vocabulary.h"
#include "stats/player_tallies.h"
#include "tables/fire_modes.h"
#include "tables/writer_checks.h"

namespace zedo {

namespace {

// The figures one mode of the table reads.
struct FDCounts {
    // Both pointers refer to arrays owned by the player record or its page detail, so those must
    // outlive this struct.
    const WeapCounts* frags;
    const WeapCounts* deaths;
    // Frag, death, suicide and incident sums, in the order countsOf fills them.
    int F, D, S, I;
};

// Picks the sources once, so that the row writers need not know the mode. The braces fill FDCounts
// by position: two swapped sums would still compile and print under the wrong heading.
FDCounts countsOf(const glblInfo& g, const plyrInfo& p, bool normal) {
    // The normal mode needs the detail too: its frags come from the player record, but its deaths
    // per weapon from here.
    const PageDetail& d = weaponDetail(g, p);
    if (normal) return {&p.frags, &d.deaths, p.fragSum, p.deathSum, p.suiSum, p.incSum};
    return {&d.altFrags, &d.altDeaths, d.altFragSum, d.altDeathSum, d.altSuiSum, d.altIncSum};
}

// Share of the player's incidents in percent; 0 when there are none.
double share(int count, int incidents) { return incidents == 0 ? 0.0 : 100.0 * count / incidents; }

// Leaves the outer table, its second row and cell, and the inner table open. The row writers add
// to the inner table, and TablePlayerFragsDeaths closes them all at the end.
void writeHeading(std::FILE* out, const plyrInfo& p, bool normal) {
    std::fprintf(out, "<table border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center>\n");
    std::fprintf(out, "      <strong><font color=#ffff00>%s</font> Frags/Deaths</strong>  <small>",
                 normal ? "" : "Alternate");
    if (normal) {
        // Exactly 1 gives "Connect" with a space in place of the s; 0 gives "Connects".
        std::fprintf(out, "( <font color=#FF8000>%d</font> Connect%s", p.connects, p.connects == 1 ? " " : "s");
        std::fprintf(out, " )</small>");
    }
    std::fprintf(out, "</td></tr>\n");
    std::fprintf(out, "  <tr><td nowrap>\n  <table cellpadding=0 cellspacing=1 border=0>\n");
    std::fprintf(out, "    <tr bgcolor=#581C3E>\n");
    std::fprintf(out,
                 "    <td align=center><small>Frags</small></td><td align=center><small>%% "
                 "F</small></td>\n");
    std::fprintf(out,
                 "    <td align=center><small>Deaths</small></td><td align=center><small>%% "
                 "D</small></td>\n");
    std::fprintf(out, "    <td><small>Weapon</small></td></tr>\n");
}

// Writes a row for each weapon slot, also those with zero counts, so the table has the same height
// for every player. The counts, spectrum and weaplist share one index and must each cover
// kWeapSlots entries.
void writeWeaponRows(std::FILE* out, const FDCounts& c) {
    for (int i = 0; i < kWeapSlots; ++i) {
        const int f = (*c.frags)[static_cast<size_t>(i)];
        const int d = (*c.deaths)[static_cast<size_t>(i)];
        const char* colour = spectrum[static_cast<size_t>(i)];
        std::fprintf(out, "    <tr>\n    <td align=center bgcolor=#581C3E><small>%d</small></td>\n", f);
        // The divisor is the incident sum, not the frag sum: 30 frags with a weapon out of 120
        // incidents give 25.0%, even if the player has only 60 frags in all.
        std::fprintf(out, "    <td align=right  bgcolor=%s><small>%4.1f%%</small></td>\n", colour, share(f, c.I));
        std::fprintf(out, "    <td align=center bgcolor=#581C3E><small>%d</small></td>\n", d);
        std::fprintf(out, "    <td align=right  bgcolor=%s><small>%4.1f%%</small></td>\n", colour, share(d, c.I));
        std::fprintf(out, "    <td nowrap><small>%s</small></td></tr>\n", weaplist[static_cast<size_t>(i)]);
    }
}

// Writes the sums under the weapon rows, then the suicides with their own heading row, since they
// are not split by weapon. Each row has to fill the five columns set up by writeHeading.
void writeTotals(std::FILE* out, const FDCounts& c, bool normal) {
    std::fprintf(out, "    <tr>\n");
    std::fprintf(out,
                 "    <td bgcolor=#581C3E align=center><small><font "
                 "color=#FF8000>%d</font></small></td>\n",
                 c.F);
    std::fprintf(out, "    <td bgcolor=#581C3E align=right ><small>%4.1f%%</small></td>\n", share(c.F, c.I));
    std::fprintf(out,
                 "    <td bgcolor=#581C3E align=center><small><font "
                 "color=#FF8000>%d</font></small></td>\n",
                 c.D);
    std::fprintf(out, "    <td bgcolor=#581C3E align=right ><small>%4.1f%%</small></td>\n", share(c.D, c.I));
    std::fprintf(out, "    <td><small>&nbsp;</small></td></tr>\n");

    std::fprintf(out, "    <tr bgcolor=#581C3E>\n");
    std::fprintf(out, "    <td align=center><small>Suicides</small></td>\n");
    std::fprintf(out, "    <td align=center><small>%% S</small></td>\n");
    // The double-width blank stands in for the deaths columns, so the last cell stays under the
    // weapon names: 1 + 1 + 2 + 1 = 5.
    std::fprintf(out, "    <td bgcolor=#000000 align=center colspan=2><small>&nbsp;</small></td>\n");
    std::fprintf(out, "    <td align=center><small>F + D + S</small></td></tr>\n");
    std::fprintf(out, "    <tr>\n");
    std::fprintf(out,
                 "    <td bgcolor=#581C3E align=center><small><font "
                 "color=#FF8000>%d</font></small></td>\n",
                 c.S);
    std::fprintf(out, "    <td bgcolor=#7b7c6e align=right><small>%4.1f%%</small></td>\n", share(c.S, c.I));
    std::fprintf(out, "    <td colspan=2 align=center><small>&nbsp;</small></td>\n");
    // The two branches differ only in the bold type of the incident sum.
    if (normal) {
        std::fprintf(out,
                     "    <td align=center><small> = <font "
                     "color=#FF8000><b>%d</b></font></small></td></tr>\n",
                     c.I);
    } else {
        std::fprintf(out,
                     "    <td align=center><small> = <font "
                     "color=#FF8000>%d</font></small></td></tr>\n",
                     c.I);
    }
}

// The percentage is taken ready-made from the player record, while the balance is worked out from
// the counts passed in. The two agree only if c holds the normal mode's figures.
void writeNetto(std::FILE* out, const plyrInfo& p, const FDCounts& c) {
    // Without incidents the netto percentage has no meaning: show 0.0.
    const double netto = c.I == 0 ? 0.0 : p.netto;
    std::fprintf(out, "    <tr bgcolor=#581C3E >\n");
    std::fprintf(out, "    <td align=center colspan=3><small>\n");
    std::fprintf(out, "       <font color=#FF8000><b>N e t t o</b></font></small></td>\n");
    std::fprintf(out, "    <td align=right><small>%%</small></td>\n");
    std::fprintf(out, "    <td align=center><small>F - D - S</small></td></tr>\n");
    std::fprintf(out, "    <tr>\n");
    std::fprintf(out, "    <td colspan=3><small>&nbsp;</small></td>\n");
    std::fprintf(out, "    <td bgcolor=#581C3E align=right nowrap><small>\n");
    std::fprintf(out, "       <font color=#FFff00><b>%4.1f%%</b></font></small></td>\n", netto);
    std::fprintf(out, "    <td bgcolor=#581C3E align=center><small> = \n");
    // The balance can be negative: 10 frags, 14 deaths and 2 suicides give -6.
    std::fprintf(out, "       <font color=#FF8000><b>%d</b></font></small></td></tr>\n", c.F - c.D - c.S);
}

}  // namespace

// The writers run in page order, each one continuing the inner table that writeHeading opened.
void TablePlayerFragsDeaths(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode) {
    const plyrInfo* player = currentPlayer(players, curPlayer);
    // Returning before the first output leaves no half-open table on the page.
    if (!player) return;
    const plyrInfo& p = *player;
    // Any mode other than kPrimaryFire selects the alternate figures.
    const bool normal = mode == kPrimaryFire;
    const FDCounts c = countsOf(g, p, normal);

    writeHeading(out, p, normal);
    writeWeaponRows(out, c);
    writeTotals(out, c, normal);
    // The netto kept in the player record has no counterpart among the alternate figures, so that
    // table ends with the totals.
    if (normal) writeNetto(out, p, c);
    // Closes in reverse order what writeHeading opened: inner table, cell and row, outer table.
    std::fprintf(out, "  </table>\n  </td></tr>\n</table>\n");
}

}  // namespace zedo
