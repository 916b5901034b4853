// The player page's table of frags, deaths and suicides per weapon.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// Frags, deaths and suicides per weapon of the player at curPlayer, with
// shares, totals and the netto balance (PlayerTableMode).
void TablePlayerFragsDeaths(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode);

}  // namespace zedo
