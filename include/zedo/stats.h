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
// Mode 0: incSum, all; 1: name, all; 2: netto, all; 3: netto, first
// statPlayers; 4: incSum, first rankCount; 5: name, first statPlayers.
void plInfoSort(glblInfo& g, PlayerList& players, int mode);

// ---- ranking ----
void DetermineRealRankingPlayers(glblInfo& g, PlayerList& players);
void FillMatrixWithPlayerData(glblInfo& g, PlayerList& players);
void CalcRank(glblInfo& g, PlayerList& players);

}  // namespace zedo
