// The head-to-head matrix of the ranked players, as the ranking left them.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// TableRankingMatrix: frags or kill balances, plain or coloured.
enum RankMatrixMode : int {
    kRankFrags = 0,
    kRankDifference = 1,
    kRankIntensityFrags = 2,
    kRankIntensityDifference = 3,
};

// The head-to-head matrix of the ranked players (RankMatrixMode).
void TableRankingMatrix(std::FILE* out, const glblInfo& g, const PlayerList& players, int mode);

}  // namespace zedo
