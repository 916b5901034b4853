// The ranking: the choice of the ranked players, their head-to-head frag
// matrix, and every ranked player's score and place.
#pragma once

#include "model/records.h"
#include "stats/workers.h"

namespace zedo {

// Chooses the ranked players (rankCount): of the most active, those with the
// best netto, at most kMaxRanked, put first in the array by activity.
void DetermineRealRankingPlayers(glblInfo& g, PlayerList& players);
// Counts the kills among the ranked players into rankMatrix ([killer][victim];
// suicides, and kills without a weapon on either side, count down the diagonal).
void FillMatrixWithPlayerData(glblInfo& g, PlayerList& players, const Workers& w = Workers{});
// The scores and places (rankScore, rankPos) of the ranked players; keeps
// them, in this order, in g.rankedPlayers for the ranking tables.
void CalcRank(glblInfo& g, PlayerList& players);

}  // namespace zedo
