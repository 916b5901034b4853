// The weapon correlation table: kills by the killer's weapon (rows) against
// the victim's weapon (columns), each cell coloured by its share of the
// largest count, with totals and a legend of the colour ranges.
#include "tables/weapon_correlation.h"

#include <cstdlib>

#include "base/strings.h"
#include "model/records.h"
#include "model/vocabulary.h"

namespace zedo {

namespace {

// Prints the weapon matrix as one HTML table nested in a framing one. The head opens both tables,
// each row call and the totals call add one line to the inner one, and the entry point closes
// both, so they have to run in that order. Head and rows share a layout of two label columns,
// kWeapSlots counts, a sum and a legend column; a column added in one place is needed in the
// others too.
void corrHead(std::FILE* out) {
    std::fprintf(out, "<table align=center border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center>\n");
    std::fprintf(out, "     <strong><font color=#ffff00>Correlation</font>: Weapon Frags/Deaths</strong>\n");
    std::fprintf(out, "  </td></tr>\n");
    std::fprintf(out, "  <tr><td nowrap>\n");
    std::fprintf(out, "  <table cellpadding=1 cellspacing=1 border=0>\n");
    std::fprintf(out, "    <tr bgcolor=#581C3E>\n");
    std::fprintf(out, "    <td align=center><small>Weapon</small></td>\n");
    std::fprintf(out, "    <td align=center width=15><small><font color=#ff8000>&nbsp;</font></small></td>\n");
    for (int w = 0; w < kWeapSlots; ++w) {
        std::fprintf(out, "    ");
        std::fprintf(out, "<td align=right bgcolor=#581C3E width=15><small>%d</small></td>", w);
        std::fprintf(out, "\n");
    }
    std::fprintf(out,
                 "\n    <td align=center><small><font color=#ff8000>&nbsp;&nbsp;Frags&nbsp;&nbsp;</font></small>"
                 "</td>\n");
    std::fprintf(out, "    <td align=center><small><em>&nbsp;&nbsp;Intensity&nbsp;&nbsp;</em></small></td></tr>\n");
}

// Truncating v / scale gives the colour index, so v must lie between 0 and the largest count that
// scale was built from. With scale 5.0, a count of 23 gives 4.6 and so colour 4.
void corrCell(std::FILE* out, int v, bool diagonal, double scale) {
    const char* colour = intensity[static_cast<size_t>(v / scale)];
    if (diagonal && v != 0) {
        std::fprintf(out, "<td align=right bgcolor=%s nowrap><small><font color=#000000>%d</font></small></td>", colour,
                     v);
    } else if (diagonal) {
        // An empty diagonal cell still gets the lowest colour, which keeps the same-weapon
        // diagonal visible.
        std::fprintf(out, "<td align=right bgcolor=%s nowrap><small>&nbsp;</small></td>", intensity[0]);
    } else if (v != 0) {
        std::fprintf(out, "<td align=right bgcolor=%s><small><font color=#000000>%d</font></small></td>", colour, v);
    } else {
        // Without a bgcolor of its own, the cell shows the dark background set on its row.
        std::fprintf(out, "<td align=right><small>&nbsp;</small></td>");
    }
}

// The last cell has nothing to do with this weapon: it borrows the row to print one legend step,
// strongest colour first. With scale 5.0, row 0 shows 45-49 and row 9 shows 0-4. The index 9 - i
// needs i to be at most 9.
void corrRow(std::FILE* out, const glblInfo& g, int i, double scale) {
    const WeapCounts& row = g.weapFDMatrix[static_cast<size_t>(i)];
    std::fprintf(out, "    <tr bgcolor=#581C3E>\n");
    std::fprintf(out, "    <td align=right nowrap><small>%s&nbsp;&nbsp;</small></td>",
                 weaplist[static_cast<size_t>(i)]);
    std::fprintf(out, "<td align=right bgcolor=#581C3E><small>%d</small></td>\n", i);
    for (int j = 0; j < kWeapSlots; ++j) {
        std::fprintf(out, "    ");
        corrCell(out, row[static_cast<size_t>(j)], i == j, scale);
    }
    std::fprintf(out, "\n    <td align=right bgcolor=#581C3E><small>%d</small></td>\n", SUM(row.data(), kWeapSlots));
    // The legend: the value range of the colour 9 - i.
    std::fprintf(out, "    <td align=center bgcolor=%s><small><font color=#000000>%d-%d</font></small></td></tr>\n",
                 intensity[static_cast<size_t>(9 - i)], static_cast<int>(scale * (9 - i)),
                 static_cast<int>(scale * (10 - i) - 1));
}

void corrTotals(std::FILE* out, const glblInfo& g) {
    // The colspan covers both the name and the number column, so the sums line up under their
    // weapons.
    std::fprintf(out, "    <tr bgcolor=#581C3E>\n    <td align=right colspan=2><small>");
    std::fprintf(out, "<font color=#ff8000>Deaths&nbsp;&nbsp;</font></small></td>\n");
    int grand = 0;
    for (size_t w = 0; w < kWeapSlots; ++w) {
        int column = 0;
        for (const WeapCounts& row : g.weapFDMatrix) column += std::abs(row[w]);
        grand += column;
        std::fprintf(out, "    ");
        std::fprintf(out, "<td align=right bgcolor=#581C3E><small>%d</small></td>", column);
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "\n    <td align=right><small><font color=#ff8000><b>%d</b></font></small></td>\n", grand);
    std::fprintf(out, "    <td align=right><small>&nbsp;</small></td></tr>\n");
}

}  // namespace

void TableGlobalCorrWFD(std::FILE* out, const glblInfo& g) {
    // The largest count sets the scale for the whole table, so it must be known before the first
    // row is written. Adding 1 keeps the top count below index 10: 49 gives scale 5.0 and index 9.
    // It also keeps the scale at 0.1 instead of zero when there are no kills.
    const int largest = MAX2D(g.weapFDMatrix, kWeapSlots, kWeapSlots, 0, 0);
    // Ten colour steps; the largest count falls into the last.
    const double scale = (largest + 1) / 10.0;
    corrHead(out);
    for (int i = 0; i < kWeapSlots; ++i) corrRow(out, g, i, scale);
    corrTotals(out, g);
    std::fprintf(out, "  </table>\n  </td></tr>\n</table>\n");
}

}  // namespace zedo
