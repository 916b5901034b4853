// The bar charts per weapon and per damage type, of all players or of the
// player at curPlayer.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// TableGlobalWeapons: which count per weapon.
enum WeaponCountMode : int { kWeaponFrags = 0, kWeaponDeaths = 1 };
// TableGlobalWeaponsFD: which two series stand side by side.
enum TwoSidedMode : int {
    kGlobalFragsDeaths = 0,     // frags and deaths per weapon, all players
    kGlobalSuicidesDamage = 1,  // suicides and incidents per damage type, all players
    kPlayerSuicidesDamage = 2,  // the same for the player at curPlayer
};

// A bar chart of the frags or deaths (WeaponCountMode) per weapon.
void TableGlobalWeapons(std::FILE* out, const glblInfo& g, int mode);
// Two bar charts side by side around the row names (TwoSidedMode).
void TableGlobalWeaponsFD(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode);
// A bar chart of the suicides per damage type.
void TableGlobalSuicides(std::FILE* out, const glblInfo& g);

}  // namespace zedo
