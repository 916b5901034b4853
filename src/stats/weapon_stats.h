// The weapons of a run, one board each: every player who scored with the
// weapon (the frags of their per-weapon tallies, so a board sums to the
// weapon's frags), the deaths of players who held it, and its records: the
// most kills with it in one match and in one day of play.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/records.h"

namespace zedo {

struct WeaponPlayer {
    int32_t player = -1;
    int32_t frags = 0;    // frags with the weapon
    int32_t fragSum = 0;  // the player's frags with every weapon
    bool operator==(const WeaponPlayer&) const = default;
};

struct WeaponBoard {
    int weapon = 0;
    int frags = 0;                      // frags with it (glblInfo::fragsPerWeap)
    int deaths = 0;                     // deaths of players holding it (glblInfo::deathsPerWeap)
    std::vector<WeaponPlayer> players;  // most frags first, then the lower player number
    FeatRecord matchKills;              // the most kills with it in one match
    FeatRecord dayKills;                // the most kills with it in one day of play
};

struct WeaponBoards {
    std::array<WeaponBoard, kWeapSlots> weapons;
};

// The boards of weapons 0..9: the leaderboards from the tallies of
// `players`, the records from one pass over `g`'s frag lines, cut into
// matches at `matchStarts` (the first frag line of each, ascending) and
// into days of play as settings.dayStartsAt says. A day's kills count over
// its lines in a row (a clock that steps back into a day starts it anew).
WeaponBoards computeWeaponBoards(const glblInfo& g, const Settings& settings, const PlayerList& players,
                                 const std::vector<int>& matchStarts);

// The site-relative page name of weapon `weapon` (0..9): "weapons/NAME.html"
// with its name of weaplist.
std::string weaponPageName(int weapon);

}  // namespace zedo
