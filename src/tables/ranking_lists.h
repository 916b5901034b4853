// The ranking page's lists of the ranked players, as the ranking left them:
// the legend of the matrix and the summary of the places.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// TableRankingPlayerList: the number shown beside a name.
enum RankListMode : int {
    kRankListByPosition = 0,  // the matrix position
    kRankListByPlace = 1,     // the ranking place
};

// The legend of numbers and names, in name order (RankListMode).
void TableRankingPlayerList(std::FILE* out, const glblInfo& g, const PlayerList& players, int mode);
// One row per place with score, contacts, incidents and shares, and the averages.
void TableRankingSummery(std::FILE* out, const glblInfo& g, const PlayerList& players);

}  // namespace zedo
