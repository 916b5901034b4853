// The player page's bars of the weapons used.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// Bars of frags and deaths per weapon and of the suicides of the player at
// curPlayer (PlayerTableMode).
void TablePlayerWeaponUsage(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode);

}  // namespace zedo
