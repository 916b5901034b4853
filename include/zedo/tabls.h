// HTML table writers. Each takes the open page first, then the records it
// reads, then the mode chosen by the template keyword.
#pragma once

#include <cstdio>

#include "zedo/records.h"

namespace zedo {

// global summary
void TableGlobalMisc(std::FILE* out, glblInfo& g);
void TableGlobalFragInv(std::FILE* out, glblInfo& g);
// global weapons
void TableGlobalWeapons(std::FILE* out, glblInfo& g, int mode);
void TableGlobalWeaponsFD(std::FILE* out, glblInfo& g, PlayerList& players, int mode);
void TableGlobalSuicides(std::FILE* out, glblInfo& g);
// weapon correlation
void TableGlobalCorrWFD(std::FILE* out, glblInfo& g);
// player frags/deaths and weapon usage
void TablePlayerFragsDeaths(std::FILE* out, glblInfo& g, PlayerList& players, int mode);
void TablePlayerWeaponUsage(std::FILE* out, glblInfo& g, PlayerList& players, int mode);
// player lists
void TablePlayerOverview(std::FILE* out, pathSet& paths, glblInfo& g, PlayerList& players, int type);
void TablePlayerQuickFinder(std::FILE* out, int start, int count, pathSet& paths, glblInfo& g,
                            PlayerList& players, int linkMode);
// per map
void TableGlobalPlPerMap(std::FILE* out, glblInfo& g, PlayerList& players, int mode);
void TableGlobalMNPlPerMap(std::FILE* out, glblInfo& g, PlayerList& players, int mode);
// ranking
void TableRankingMatrix(std::FILE* out, glblInfo& g, PlayerList& players, int mode);
void TableRankingPlayerList(std::FILE* out, glblInfo& g, PlayerList& players, int mode);
void TableRankingSummery(std::FILE* out, glblInfo& g, PlayerList& players);
// player link data: a JSON object from the name of each player with a page
// (the first statPlayers of the array, in its order) to that page's link, in a
// script element that no name can end
void PlayerLinkData(std::FILE* out, const pathSet& paths, const glblInfo& g, const PlayerList& players);

}  // namespace zedo
