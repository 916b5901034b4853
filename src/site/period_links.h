// The links between the sites of one run: the whole log's and each period's.
#pragma once

#include <cstdio>
#include <string>

#include "model/records.h"

namespace zedo {

// The link from page `page` (a pagelist number) of the site being written to
// the same page of site `site` (a position in g.periods, -1: the whole log),
// relative to the folder of the site being written (`currentPeriod`, the
// same way): a period's site is the
// folder NAME/ below the whole log's. A player page links to the main page,
// since its player has another number, or no page, in another site.
std::string periodLink(const pathSet& paths, const glblInfo& g, int currentPeriod, int page, int site);

// One line of links, one per period in zo.cfg order and "All time" for the
// whole log, the current site's marked aria-current="page"; nothing when no
// period is set.
void PeriodLinks(std::FILE* out, const pathSet& paths, const glblInfo& g, int currentPeriod, int page);

}  // namespace zedo
