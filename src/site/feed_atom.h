// The feed of the evenings of play (feed.atom, Atom): one entry per day of
// play, the latest first, whose id never changes (dayTagId); its title the
// day's frags and winner, its content the best three, the records set on
// the day and its matches.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"
#include "stats/day_results.h"

namespace zedo {

// The days a feed holds.
inline constexpr int kFeedDays = 50;

// The feed's text (UTF-8) for the days `days` (latest first), with the
// site's address `settings.siteUrl` (not empty). Needs the feats (g.feats)
// and the player pages marked (hasPage) for the links to them.
std::string feedAtom(const pathSet& paths, const Settings& settings, const glblInfo& g,
                     const std::vector<DayResult>& days);

// The feed's link for the head of a page: <link rel="alternate"
// type="application/atom+xml" ...> with its absolute address and the site's
// title, and a line end.
std::string feedHeadLink(const Settings& settings);

}  // namespace zedo
