// The links between the whole log's site and the periods' sites.
#include "site/period_links.h"

#include "model/vocabulary.h"
#include "tables/rating_tables.h"

namespace zedo {

namespace {

// A link as an attribute value: every byte but letters, digits and -._~/
// written as %XX, so that no name can end the attribute or change the link.
std::string urlPath(const std::string& link) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : link) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string periodLink(const pathSet& paths, const glblInfo& g, int page, int site) {
    const int target = page == kPagePlayerStats || page < 0 || page >= kPages ? kPageMain : page;
    std::string link = g.currentPeriod >= 0 ? "../" : "";
    if (site >= 0) link += g.periods[static_cast<size_t>(site)].name + "/";
    if (page == kRatingPage) return link + ratingPageLink(paths);
    return link + paths.pageLink[static_cast<size_t>(target)];
}

void PeriodLinks(std::FILE* out, const pathSet& paths, const glblInfo& g, int page) {
    if (g.periods.empty()) return;
    std::fprintf(out, "<nav class=\"periods\" aria-label=\"Periods\">");
    const int sites = static_cast<int>(g.periods.size());
    for (int site = 0; site <= sites; ++site) {
        const int which = site < sites ? site : -1;  // the whole log last
        const std::string href = urlPath(periodLink(paths, g, page, which));
        std::fprintf(out, "%s<a href=\"%s\"", site > 0 ? " " : "", href.c_str());
        if (which == g.currentPeriod) std::fprintf(out, " aria-current=\"page\"");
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
