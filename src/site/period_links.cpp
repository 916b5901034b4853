// The links between the whole log's site and the periods' sites.
#include "site/period_links.h"

#include "base/percent_encoding.h"
#include "model/vocabulary.h"
#include "tables/history_tables.h"
#include "tables/match_tables.h"
#include "tables/rating_tables.h"

namespace zedo {

std::string periodLink(const pathSet& paths, const glblInfo& g, int currentPeriod, int page, int site) {
    const int target = page == kPagePlayerStats || page < 0 || page >= kPages ? kPageMain : page;
    std::string link = currentPeriod >= 0 ? "../" : "";
    if (site >= 0) link += g.periods[static_cast<size_t>(site)].name + "/";
    if (page == kRatingPage) return link + ratingPageLink(paths);
    if (page == kHistoryPageNo) return link + kHistoryPage;
    if (page == kMatchesPage) return link + matchesPageLink(paths);
    return link + paths.pageLink[static_cast<size_t>(target)];
}

void PeriodLinks(std::FILE* out, const pathSet& paths, const glblInfo& g, int currentPeriod, int page) {
    if (g.periods.empty()) return;
    std::fprintf(out, "<nav class=\"periods\" aria-label=\"Periods\">");
    const int sites = static_cast<int>(g.periods.size());
    for (int site = 0; site <= sites; ++site) {
        const int which = site < sites ? site : -1;  // the whole log last
        // every byte that could end the attribute or change the link as %XX
        const std::string href = percentEncode(periodLink(paths, g, currentPeriod, page, which), urlPathByte);
        std::fprintf(out, "%s<a href=\"%s\"", site > 0 ? " " : "", href.c_str());
        if (which == currentPeriod) std::fprintf(out, " aria-current=\"page\"");
        if (which < 0) {
            std::fprintf(out, " title=\"The whole log\">All time</a>");
        } else {
            const PeriodOfPlay& p = g.periods[static_cast<size_t>(which)];
            if (p.days == 1)
                std::fprintf(out, " title=\"The last day\">%s</a>", p.name.c_str());
            else
                std::fprintf(out, " title=\"The last %d days\">%s</a>", p.days, p.name.c_str());
        }
    }
    std::fprintf(out, "</nav>\n");
}

}  // namespace zedo
