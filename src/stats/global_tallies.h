// Global tallies: the map periods, the players of each period, frags and
// suicides by weapon and damage type, and the weapon-against-weapon matrix.
#pragma once

#include "model/records.h"
#include "stats/workers.h"

namespace zedo {

// Cuts the frag lines into map periods (mapChangeCount, mapChangeIdx); one
// console message for every period past the 1,022nd.
void MapChanges(glblInfo& g, const Workers& w = Workers{});
// The distinct players of every period (plPerMapChange) and their sum
// (plServed); needs MapChanges.
void PlayersPerMap(glblInfo& g, const Workers& w = Workers{});
// Frags and suicides in all, by weapon and by damage type.
void FragsDeathsSuis(glblInfo& g, const Workers& w = Workers{});
// Frags by the killer's weapon against the victim's (weapFDMatrix).
void FillweapFDMatrix(glblInfo& g, const Workers& w = Workers{});

}  // namespace zedo
