// The checks that the table writers share.
#pragma once

#include "model/records.h"

namespace zedo {

// The player whose page is being written, players[curPlayer] (the page
// cursor's); nullptr when that is outside the array (a log without frag
// lines).
const plyrInfo* currentPlayer(const PlayerList& players, int curPlayer);
// The share of `part` in `whole` in per cent; 0 when whole is 0.
double percentOf(int part, int whole);

}  // namespace zedo
