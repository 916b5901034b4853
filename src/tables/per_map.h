// The per-map tables: the players of each map period, or the net frags per
// hour of the player at curPlayer on each map, and the list of the maps.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// The per-map tables: of all players or of the player at curPlayer.
enum PerMapMode : int { kPerMapGlobal = 0, kPerMapPlayer = 1 };

// The bar chart of the players of each map period, or of the player's net
// frags per hour on each map (PerMapMode); the last 50 entries at most.
void TableGlobalPlPerMap(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode);
// The companion list of map names with begin, duration and a rate (PerMapMode).
void TableGlobalMNPlPerMap(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode);

}  // namespace zedo
