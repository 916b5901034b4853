// The player lists of the names and netto pages.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// TablePlayerOverview: the list's order.
enum PlayerListType : int { kListByName = 1, kListByNetto = 2 };

// The first statPlayers players in three columns with links to their pages
// (PlayerListType). Changes state: re-sorts the array (by name or by netto)
// and sets plLink of every listed player.
void TablePlayerOverview(std::FILE* out, pathSet& paths, glblInfo& g, PlayerList& players, int type);
// One column of a list: positions start .. start + count - 1, filler rows past
// statPlayers. Changes state: sets plLink of every listed player.
void TablePlayerQuickFinder(std::FILE* out, int start, int count, pathSet& paths, glblInfo& g, PlayerList& players,
                            int linkMode);

}  // namespace zedo
