// Page writers: each checks that its page can be written, announces it,
// expands the page's template into a temporary file next to the page and
// stages it; commitPages (site_files.h) puts the staged pages in place at the
// end of the run. A page that cannot be written ends the run with its open
// error, a line on standard error and Fatal{1}.
#pragma once

#include "model/records.h"

namespace zedo {

// The main page (page kPageMain) from its template.
void StatsPage(pathSet& paths, glblInfo& g, PlayerList& players);
// The player list sorted by name (kPagePlayerNames); re-sorts the players.
void PlayerNamesPage(pathSet& paths, glblInfo& g, PlayerList& players);
// The player list sorted by netto (kPagePlayerNetto); re-sorts the players.
void PlayerNettoPage(pathSet& paths, glblInfo& g, PlayerList& players);
// One page for each of the first statPlayers players, in array order, from
// the player template; sets curPlayer to each in turn.
void PlayerStatsPages(pathSet& paths, glblInfo& g, PlayerList& players);
// The ranking page (kPageRanking).
void RankingPage(pathSet& paths, glblInfo& g, PlayerList& players);
// The difference matrix page (kPageDiffMatrix).
void RankingDiffMatrixPage(pathSet& paths, glblInfo& g, PlayerList& players);
// The frag matrix page (kPageFragMatrix).
void RankingFragMatrixPage(pathSet& paths, glblInfo& g, PlayerList& players);
// The rating page beside the main page (the main page's name with "Rating"
// before ".html"), from the template named so beside the main page's; only
// when that template is there, so a site without it gets no page and no
// console line.
void RatingPage(pathSet& paths, glblInfo& g, PlayerList& players);
// The statistics data beside the main page, stats.json and stats.js (see
// site/stats_json.h), staged like the pages and put in place with them, and
// with the rating page the rating's history (rating-history.json).
// Writes nothing on the console; a file that cannot be written ends the run
// with a line on standard error and Fatal{1}.
void StatsDataFiles(pathSet& paths, glblInfo& g, PlayerList& players);

}  // namespace zedo
