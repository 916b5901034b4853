// The card of the player page's player.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// The card of the player at curPlayer: ranking and activity places, frags,
// deaths, suicides, netto, favourite weapon, nemesis, favourite victim,
// spree, multi-kill, first bloods and the days played. `lean` (the compact
// page): the same rows in fewer bytes, their look from the style sheet.
void PlayerCard(std::FILE* out, const pathSet& paths, const glblInfo& g, const PlayerList& players, int curPlayer,
                bool lean = false);

}  // namespace zedo
