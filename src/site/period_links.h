// The links between the sites of one run: the whole log's and each period's.
#pragma once

#include <cstdio>
#include <string>

#include "model/records.h"
#include "stats/workers.h"

namespace zedo {

// The link from page `page` (a pagelist number) of the site being written to
// the same page of site `site` (a position in g.periods, -1: the whole log),
// relative to the folder of the site being written (`currentPeriod`, the
// same way): a period's site is the
// folder NAME/ below the whole log's. A player page (of player number
// `player`) links to the same player's page there when the pages are named
// after the players and the player has one there (g.sitePages), else to the
// main page, since a numbered player has another number in another site.
std::string periodLink(const pathSet& paths, const glblInfo& g, int currentPeriod, int page, int site, int player = -1);

// One line of links, one per period in zo.cfg order and "All time" for the
// whole log, the current site's marked aria-current="page"; nothing when no
// period is set.
void PeriodLinks(std::FILE* out, const pathSet& paths, const glblInfo& g, int currentPeriod, int page, int player = -1);

// Before any page is written, with the pages named after the players and
// periods set: the page names of the players with a page in each period's
// site (g.sitePages, the whole log's entry left for recordSitePages), as
// the period's site will choose them (its most active players, with the
// compact pages where the site has them; never a hidden player).
void findSitePages(glblInfo& g, const pathSet& paths, const Settings& settings, const Workers& workers);
// The page names of the players with a page in the site being made (the
// first g.statPlayers + g.compactPlayers of `players`, but the hidden
// ones), into its entry of g.sitePages.
void recordSitePages(glblInfo& g, const PlayerList& players, int currentPeriod);

}  // namespace zedo
