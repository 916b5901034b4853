// Player tallies (the array is in player-number order): the periods each
// player took part in, frags, deaths and suicides by weapon, damage type,
// alternate fire and map, frags per hour and the netto percentage.
#pragma once

#include "model/records.h"
#include "stats/workers.h"

namespace zedo {

// Every player's name and the number of periods they took part in
// (connects); needs MapChanges.
void plSeenInMaps(glblInfo& g, PlayerList& players, const Workers& w = Workers{});
// Frags, deaths and suicides by weapon, damage type and alternate fire, the
// time of every map (mapTime), and every player's perMap: one entry per map
// played, by map number. Needs MapChanges.
void plFragsDeathsSuis(glblInfo& g, PlayerList& players, const Workers& w = Workers{});
// Net frags per hour on every map a player played; prints its progress line.
void plFPH(glblInfo& g, PlayerList& players);
// The sums and the netto percentage of every player; prints its progress line.
void plNettoPercent(glblInfo& g, PlayerList& players);

}  // namespace zedo
