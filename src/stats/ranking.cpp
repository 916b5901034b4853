// Placeholder: replaced by the real implementation.
#include "zedo/stats.h"

namespace zedo {

void DetermineRealRankingPlayers(glblInfo&, PlayerList&) {}
void FillMatrixWithPlayerData(glblInfo&, PlayerList&) {}
void CalcRank(glblInfo&, PlayerList&) {}

}  // namespace zedo
