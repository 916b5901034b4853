// Statistics: global tallies and map periods, player tallies, orderings and
// the ranking.
#pragma once

#include "zedo/records.h"

namespace zedo {

// ---- global tallies ----
void MapChanges(glblInfo& g);
void PlayersPerMap(glblInfo& g);
void FragsDeathsSuis(glblInfo& g);
void FillweapFDMatrix(glblInfo& g);

// ---- player tallies (the array is in player-number order) ----
void plSeenInMaps(glblInfo& g, PlayerList& players);
void plFragsDeathsSuis(glblInfo& g, PlayerList& players);
void plFPH(glblInfo& g, PlayerList& players);
void plNettoPercent(glblInfo& g, PlayerList& players);

// ---- orderings ----
// The orderings of plInfoSort: the key and the players sorted.
enum SortMode : int {
    kSortActivity = 0,          // incSum, most active first; all players
    kSortName = 1,              // name; all players
    kSortNetto = 2,             // netto, best first; all players
    kSortStatPlayersNetto = 3,  // netto; the first statPlayers
    kSortRankedActivity = 4,    // incSum; the first rankCount
    kSortStatPlayersName = 5,   // name; the first statPlayers
};
// Sorts (a part of) the player array by the SortMode `mode`; another mode
// gets the console's out-of-range message and changes nothing.
void plInfoSort(glblInfo& g, PlayerList& players, int mode);

// ---- ranking ----
void DetermineRealRankingPlayers(glblInfo& g, PlayerList& players);
void FillMatrixWithPlayerData(glblInfo& g, PlayerList& players);
void CalcRank(glblInfo& g, PlayerList& players);

}  // namespace zedo
