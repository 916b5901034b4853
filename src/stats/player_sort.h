// The orderings of the player array: by activity, netto or name.
#pragma once

#include "model/records.h"

namespace zedo {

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

}  // namespace zedo
