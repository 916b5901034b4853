// The two small tables of the main page: miscellaneous global information and
// the frag inventory.
#include "tables/global_summary.h"

#include "model/records.h"
#include "tables/writer_checks.h"

namespace zedo {

namespace {

// Writes two nested HTML tables straight to the output stream from figures already gathered in
// glblInfo; nothing is stored or changed here. The helpers write fragments, not whole tables:
// miscCounts gives only rows, while miscTimes opens its own inner table and then closes the outer
// one too. TableGlobalMisc must therefore call them in this order, between the tags it writes
// itself. The frag inventory is written by one function on its own.
void miscCounts(std::FILE* out, const glblInfo& g) {
    std::fprintf(out,
                 "    <tr><td align=right bgcolor=#581C3E><small>&nbsp;%d&nbsp;</small></td>"
                 "<td><small>Lines Processed in All</small></td></tr>\n",
                 g.totalLines);
    std::fprintf(out,
                 "    <tr><td align=right bgcolor=#581C3E><small>%d&nbsp;</small></td>"
                 "<td><small>Incident Lines (%4.1f%%)</small></td></tr>\n",
                 g.fragLineCount, percentOf(g.fragLineCount, g.totalLines));
    // \xb0 is the degree sign as a single Latin-1 byte, so the page has to be served in a matching
    // one-byte character set. A hex escape takes in every hex digit that follows it, so the next
    // character in the literal must not be one.
    std::fprintf(out,
                 "    <tr><td align=right bgcolor=#581C3E><small>%d&nbsp;</small></td>"
                 "<td><small>Total N\xb0 of Players Served</small></td></tr>\n",
                 g.plServed);
    std::fprintf(out,
                 "    <tr><td align=right bgcolor=#581C3E><small>%d&nbsp;</small></td>"
                 "<td><small>Unique Player Names</small></td></tr>\n",
                 g.plCount);
    std::fprintf(out,
                 "    <tr><td align=right bgcolor=#581C3E><small>%d&nbsp;</small></td>"
                 "<td><small>Level Changes</small></td></tr>\n",
                 g.mapChangeCount);
}

// The three times arrive as finished text and are printed as they are.
void miscTimes(std::FILE* out, const glblInfo& g) {
    std::fprintf(out, "  <table cellpadding=1 border=0 align=left>\n");
    std::fprintf(out, "    <tr><td nowrap><small>First Frag</small></td>\n");
    std::fprintf(out, "        <td align=right bgcolor=#581C3E nowrap><small>%s</small></td></tr>\n",
                 g.firstFrag.c_str());
    std::fprintf(out, "    <tr><td><small>Last Frag</small></td>\n");
    std::fprintf(out, "        <td align=right bgcolor=#581C3E><small>%s</small></td></tr>\n", g.lastFrag.c_str());
    std::fprintf(out, "    <tr><td><small>Up Time</small></td>\n");
    std::fprintf(out, "        <td align=right bgcolor=#581C3E><small>%s</small></td></tr>\n", g.upTime.c_str());
    // Closes the inner table, then the cell, row and outer table that TableGlobalMisc opened;
    // nothing may be written into that table afterwards.
    std::fprintf(out, "  </table>\n</td></tr>\n</table>\n\n");
}

}  // namespace

void TableGlobalMisc(std::FILE* out, const glblInfo& g) {
    std::fprintf(out, "<table border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center nowrap><small><strong>\n");
    std::fprintf(out, "         &nbsp;&nbsp;%s&nbsp;&nbsp;</strong></small></td></tr>\n", g.sysDateShort.c_str());
    std::fprintf(out, "  <tr><td nowrap>\n");
    std::fprintf(out, "  <table cellpadding=1 border=0 align=right>\n");
    std::fprintf(out, "    <tr bgcolor=#581C3E><td align=center><small>N\xb0</small></td>\n");
    std::fprintf(out, "                        <td><small>&nbsp;Misc Global Info</small></td></tr>\n");
    // Needs the right-aligned inner table to be open, as miscCounts writes bare rows.
    miscCounts(out, g);
    // Ends the cell of the counts and opens a second row, whose cell miscTimes fills and closes.
    std::fprintf(out, "  </table></td></tr><tr><td>\n");
    miscTimes(out, g);
}

void TableGlobalFragInv(std::FILE* out, const glblInfo& g) {
    // Every death here is either a frag or a suicide, so their sum is both the base of the
    // percentages and the total in the last row. With 90 frags and 10 suicides the total is 100
    // and the rows show 90.0% and 10.0%.
    const int total = g.totalFrags + g.totalSuis;
    std::fprintf(out, "<table border=1 cellpadding=1 cellspacing=0>\n");
    std::fprintf(out, "  <tr bgcolor=#581C3E><td align=center><strong>Frag Inventory</strong></td></tr>\n");
    std::fprintf(out, "  <tr><td nowrap>\n  <table cellpadding=1 border=0 align=center>\n");
    std::fprintf(out, "    <tr><td align=right bgcolor=#581C3E nowrap>%% of <font color=#FF8000>%d</font></td>\n",
                 total);
    std::fprintf(out, "        <td align=center bgcolor=#581C3E>N\xb0</td><td></td></tr>\n");
    std::fprintf(out, "    <tr><td align=right>%4.1f%%</td><td align=center bgcolor=#581C3E>%d</td>\n",
                 percentOf(g.totalFrags, total), g.totalFrags);
    // The link jumps to an anchor that this function does not write, so it works only on a page
    // that has one of that name.
    std::fprintf(out, "        <td nowrap>Weapon <a href=#gWeaponFrags>related</a> Frags</td></tr>\n");
    std::fprintf(out, "    <tr><td align=right>%4.1f%%</td><td align=center bgcolor=#581C3E>%d</td>\n",
                 percentOf(g.totalSuis, total), g.totalSuis);
    std::fprintf(out, "        <td>Suicides</td></tr>\n");
    // The percentage cell stays empty, since this row is the whole that the two shares above add
    // up to.
    std::fprintf(out, "    <tr><td></td><td align=right bgcolor=#581C3E><font color=#FF8000><b>%d</b></font></td>\n",
                 total);
    std::fprintf(out, "        <td bgcolor=#581C3E  nowrap>Total N\xb0 of Deaths</td></tr>\n");
    std::fprintf(out, "  </table>\n  </td></tr>\n</table>\n");
}

}  // namespace zedo
