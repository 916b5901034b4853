// The checks that the table writers share.
#pragma once

#include "model/records.h"

namespace zedo {

// The player whose page is being written, players[curPlayer]; nullptr when
// curPlayer is outside the array (a log without frag lines).
const plyrInfo* currentPlayer(const glblInfo& g, const PlayerList& players);
// The share of `part` in `whole` in per cent; 0 when whole is 0.
double percentOf(int part, int whole);

}  // namespace zedo
