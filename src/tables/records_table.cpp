// The records of the server: the best spree, the best multi-kill and the
// most kills in one map period and in one day, each with its player, figure,
// map and the time of the kill that set it. A sortable table of five narrow
// columns.
#include "tables/records_table.h"

#include <cstdio>
#include <string>

#include "base/strings.h"
#include "tables/feat_names.h"

namespace zedo {

namespace {

std::string playerCell(const pathSet& paths, const glblInfo& g, int player) {
    const std::string name = htmlEscape(g.plNames[static_cast<size_t>(player)]);
    const std::string link = featPlayerLink(paths, g, player);
    return link.empty() ? name : "<a href=\"" + htmlEscape(link) + "\">" + name + "</a>";
}

}  // namespace

void TableRecords(std::FILE* out, const pathSet& paths, const glblInfo& g) {
    std::fprintf(out, "<table border=1 cellpadding=2 cellspacing=0 class=zs-records data-zs-sortable>\n");
    std::fprintf(out,
                 "  <tr bgcolor=#581C3E><td><small>Record</small></td><td><small>Player</small></td>"
                 "<td align=right><small>Kills</small></td><td><small>Map</small></td>"
                 "<td><small>When</small></td></tr>\n");
    bool any = false;
    for (int k = 0; k < kRecordKinds; ++k) {
        const auto kind = static_cast<RecordKind>(k);
        const FeatRecord& r = recordOf(g.feats, kind);
        if (r.player < 0 || static_cast<size_t>(r.player) >= g.plNames.size()) continue;
        any = true;
        const std::string map =
            r.map >= 0 && static_cast<size_t>(r.map) < g.mapNames.size() ? g.mapNames[static_cast<size_t>(r.map)] : "";
        std::fprintf(out,
                     "  <tr><td><small>%s</small></td><td><small>%s</small></td>"
                     "<td align=right><small>%d</small></td><td><small>%s</small></td>"
                     "<td><small>%s</small></td></tr>\n",
                     recordTitle(kind), playerCell(paths, g, r.player).c_str(), r.figure, htmlEscape(map).c_str(),
                     featStampText(r.date, r.time).c_str());
    }
    if (!any) std::fprintf(out, "  <tr><td colspan=5 align=center><small>No kills yet</small></td></tr>\n");
    std::fprintf(out, "</table>\n");
}

}  // namespace zedo
