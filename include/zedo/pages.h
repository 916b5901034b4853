// Page writers: each opens its page, expands the page's template into it and
// replaces the old page only once the new one is complete.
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
