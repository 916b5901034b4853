// Player tallies (the array is in player-number order): the periods each
// player took part in, frags, deaths and suicides by weapon and map, frags
// per hour and the netto percentage; the per-weapon details (damage types,
// alternate fire) of the players whose page shows them.
#pragma once

#include "model/records.h"
#include "stats/workers.h"

namespace zedo {

// Every player's name and the number of periods they took part in
// (connects); needs MapChanges.
void plSeenInMaps(glblInfo& g, PlayerList& players, const Workers& w = Workers{});
// Frags by weapon and the sums of frags, deaths and suicides (incSum), the
// time of every map (mapTime), and every player's perMap: one entry per map
// played, by map number. Needs MapChanges.
void plFragsDeathsSuis(glblInfo& g, PlayerList& players, const Workers& w = Workers{});
// Counts the per-weapon detail (plyrInfo::detail: deaths by weapon,
// suicides and incidents by damage type, alternate fire) of the first
// `count` players of `players` that have none yet, in one pass over the lines.
void plWeaponDetails(const glblInfo& g, const PlayerList& players, int count);
// The per-weapon detail of `p`, one of the players of g's frag lines:
// counted now (one pass over the lines) when plWeaponDetails did not count it.
const PageDetail& weaponDetail(const glblInfo& g, const plyrInfo& p);
// Net frags per hour on every map a player played; prints its progress line.
void plFPH(glblInfo& g, PlayerList& players);
// The sums and the netto percentage of every player; prints its progress line.
void plNettoPercent(glblInfo& g, PlayerList& players);

}  // namespace zedo
