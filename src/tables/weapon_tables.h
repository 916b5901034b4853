// The tables of the weapons (g.weaponBoards): the list of the weapons for
// the main page, and the weapon page's summary, leaderboard and records.
// Each writes nothing when the run has no boards or `weapon` is no weapon
// with a slot (0..9).
#pragma once

#include <cstdio>
#include <string>

#include "model/records.h"

namespace zedo {

// The template of the weapon pages, named from the main page's
// ("headers/ZedoStatsWeaponHead.html"). The pages sit in the folder
// "weapons/" below the site; their template sets the base of its links to
// the site's folder.
std::string weaponTemplate(const pathSet& paths);

// The rows of a weapon's leaderboard table; the players after them follow
// in a compact numbered list, up to kWeaponPlayersShown in all, so that the
// page stays light on a log of many players (every player of the
// leaderboard is in the statistics data).
inline constexpr int kWeaponRowsShown = 50;
inline constexpr int kWeaponPlayersShown = 1000;

// Every weapon with its page, its frags and deaths and its top player.
void TableWeaponList(std::FILE* out, const pathSet& paths, const glblInfo& g);
// The weapon's name and a line end.
void WeaponName(std::FILE* out, const glblInfo& g, int weapon);
// Frags with the weapon, its share of all weapon frags, deaths holding it,
// players who scored with it.
void TableWeaponSummary(std::FILE* out, const glblInfo& g, int weapon);
// Every player who scored with the weapon, most frags first: place, name
// (a link where the player has a page), frags with it and their share of
// the player's frags; the first kWeaponRowsShown in a table, the others up
// to kWeaponPlayersShown in a numbered list after it, then how many more
// scored with it.
void TableWeaponPlayers(std::FILE* out, const pathSet& paths, const glblInfo& g, int weapon);
// The weapon's records: most kills with it in one match and in one day.
void TableWeaponRecords(std::FILE* out, const pathSet& paths, const glblInfo& g, int weapon);

}  // namespace zedo
