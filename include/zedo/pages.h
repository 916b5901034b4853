// Page writers: each checks that its page can be written, announces it,
// expands the page's template into a temporary file next to the page and
// stages it; commitPages (site_files.h) puts the staged pages in place at the
// end of the run. A page that cannot be written ends the run with its open
// error, a line on standard error and Fatal{1}.
#pragma once

#include "zedo/records.h"

namespace zedo {

void StatsPage(pathSet& paths, glblInfo& g, PlayerList& players);
void PlayerNamesPage(pathSet& paths, glblInfo& g, PlayerList& players);
void PlayerNettoPage(pathSet& paths, glblInfo& g, PlayerList& players);
void PlayerStatsPages(pathSet& paths, glblInfo& g, PlayerList& players);
void RankingPage(pathSet& paths, glblInfo& g, PlayerList& players);
void RankingDiffMatrixPage(pathSet& paths, glblInfo& g, PlayerList& players);
void RankingFragMatrixPage(pathSet& paths, glblInfo& g, PlayerList& players);

}  // namespace zedo
