// Shared by the tests of a player page's tables: one player at position 1 of
// a two-player array, and the colours and names of the ten weapons.
#pragma once

#include <vector>

#include "model/records.h"

namespace zedo::test {

inline const char* const kColours[10] = {"#ea0000", "#ea8100", "#d9ca00", "#58ea00", "#00d000",
                                         "#00eaa4", "#00b6ea", "#003aea", "#c700ea", "#ea0093"};
inline const char* const kWeapons[10] = {"Minigun",   "DispersionPistol", "AutoMag",   "Stinger",     "ASMD",
                                         "Eightball", "FlakCannon",       "Razorjack", "GESBioRifle", "Rifle"};

// One player at position 1 of a two-player array (the page being written).
struct PlayerFixture {
    glblInfo g;
    std::vector<plyrInfo> records{2};
    PlayerList players{&records[0], &records[1]};
    plyrInfo& p = records[1];
    int cur = 1;  // the page's position
};

}  // namespace zedo::test
