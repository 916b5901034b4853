// The links between the whole log's site and the periods' sites.
#include "site/period_links.h"

#include <algorithm>

#include "base/percent_encoding.h"
#include "model/vocabulary.h"
#include "site/player_pages.h"
#include "stats/periods_of_play.h"
#include "stats/player_sort.h"
#include "stats/player_tallies.h"
#include "tables/history_tables.h"
#include "tables/match_tables.h"
#include "tables/rating_tables.h"

namespace zedo {

namespace {

// Whether player `player` of the site being written has a page in site
// `site` (a position in g.periods, -1: the whole log).
bool hasPageIn(const glblInfo& g, int site, int player) {
    if (player < 0 || static_cast<size_t>(player) >= g.plPages.size() || g.sitePages.size() != g.periods.size() + 1)
        return false;
    const std::vector<std::string>& pages = g.sitePages[site >= 0 ? static_cast<size_t>(site) : g.periods.size()];
    return std::binary_search(pages.begin(), pages.end(), g.plPages[static_cast<size_t>(player)]);
}

}  // namespace

std::string periodLink(const pathSet& paths, const glblInfo& g, int currentPeriod, int page, int site, int player) {
    const int target = page == kPagePlayerStats || page < 0 || page >= kPages ? kPageMain : page;
    std::string link = currentPeriod >= 0 ? "../" : "";
    if (site >= 0) link += g.periods[static_cast<size_t>(site)].name + "/";
    if (page == kPagePlayerStats && hasPageIn(g, site, player))
        return link + playerPageName(g, paths.plLinkBase, player);
    if (page == kRatingPage) return link + ratingPageLink(paths);
    if (page == kHistoryPageNo) return link + kHistoryPage;
    if (page == kMatchesPage) return link + matchesPageLink(paths);
    return link + paths.pageLink[static_cast<size_t>(target)];
}

void PeriodLinks(std::FILE* out, const pathSet& paths, const glblInfo& g, int currentPeriod, int page, int player) {
    if (g.periods.empty()) return;
    std::fprintf(out, "<nav class=\"periods\" aria-label=\"Periods\">");
    const int sites = static_cast<int>(g.periods.size());
    for (int site = 0; site <= sites; ++site) {
        const int which = site < sites ? site : -1;  // the whole log last
        // every byte that could end the attribute or change the link as %XX
        const std::string href = percentEncode(periodLink(paths, g, currentPeriod, page, which, player), urlPathByte);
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

namespace {

// The sorted page names of the players of `players` with a page, full or
// compact (the first g.statPlayers + g.compactPlayers), but the hidden ones:
// those `hidden` says of a player number.
template <typename Hidden>
std::vector<std::string> pagesOf(const glblInfo& g, const PlayerList& players, const Hidden& hidden) {
    std::vector<std::string> pages;
    const size_t n = std::min(players.size(), static_cast<size_t>(std::max(g.statPlayers + g.compactPlayers, 0)));
    for (size_t i = 0; i < n; ++i) {
        const int index = players[i]->index;
        if (index >= 0 && static_cast<size_t>(index) < g.plPages.size() && !hidden(index))
            pages.push_back(g.plPages[static_cast<size_t>(index)]);
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

}  // namespace

void findSitePages(glblInfo& g, const pathSet& paths, const Settings& settings, const Workers& workers) {
    g.sitePages.clear();
    if (g.plPages.empty() || g.periods.empty()) return;
    g.sitePages.resize(g.periods.size() + 1);
    const bool compact = compactPagesOn(paths, settings);
    for (size_t k = 0; k < g.periods.size(); ++k) {
        // The period's players tallied as its site tallies them, and sorted
        // by activity as its site sorts them before its player pages; the
        // map periods are not needed for the incidents, so none are cut.
        glblInfo site;
        periodRecords(g, static_cast<int>(k), site);
        PlayerTable table;
        plyrInfoInit(table, site.plCount);
        plFragsDeathsSuis(site, table.players, workers);  // the sums that order the players
        site.statPlayers = std::min(site.plCount, settings.maxStatPlayers);
        site.compactPlayers = compact ? site.plCount - site.statPlayers : 0;
        plInfoSort(site, table.players, kSortActivity);
        g.sitePages[k] = pagesOf(site, table.players, [&](int player) {
            return settings.hiddenNames.hides(site.plNames[static_cast<size_t>(player)]);
        });
        periodDone(g, site);
    }
}

void recordSitePages(glblInfo& g, const PlayerList& players, int currentPeriod) {
    if (g.sitePages.size() != g.periods.size() + 1) return;
    const size_t at = currentPeriod >= 0 ? static_cast<size_t>(currentPeriod) : g.periods.size();
    g.sitePages[at] = pagesOf(g, players, [&](int player) { return isHiddenPlayer(g, player); });
}

}  // namespace zedo
