// Placeholder: replaced by the real implementation.
#include "zedo/pages.h"

namespace zedo {

void StatsPage(pathSet&, glblInfo&, PlayerList&) {}
void PlayerNamesPage(pathSet&, glblInfo&, PlayerList&) {}
void PlayerNettoPage(pathSet&, glblInfo&, PlayerList&) {}
void PlayerStatsPages(pathSet&, glblInfo&, PlayerList&) {}
void RankingPage(pathSet&, glblInfo&, PlayerList&) {}
void RankingDiffMatrixPage(pathSet&, glblInfo&, PlayerList&) {}
void RankingFragMatrixPage(pathSet&, glblInfo&, PlayerList&) {}

}  // namespace zedo
