// HTML table writers. Each takes the open page first, then the records it
// reads, then the mode chosen by the template keyword. Every writer but the
// two player lists only reads the records; a writer that has nothing to show
// (an unknown mode, no player at curPlayer) writes nothing.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// The modes of the writers, as the template keywords choose them.
// TableGlobalWeapons: which count per weapon.
enum WeaponCountMode : int { kWeaponFrags = 0, kWeaponDeaths = 1 };
// TableGlobalWeaponsFD: which two series stand side by side.
enum TwoSidedMode : int {
    kGlobalFragsDeaths = 0,     // frags and deaths per weapon, all players
    kGlobalSuicidesDamage = 1,  // suicides and incidents per damage type, all players
    kPlayerSuicidesDamage = 2,  // the same for the player at curPlayer
};
// The player page tables, the per-map tables: the normal or the alternate view.
enum PlayerTableMode : int {
    kPrimaryFire = 0,  // TablePlayerWeaponUsage/FragsDeaths: the weapons' normal fire
    kAltFire = 1,      // ... their alternate fire
};
enum PerMapMode : int { kPerMapGlobal = 0, kPerMapPlayer = 1 };
// TablePlayerOverview: the list's order.
enum PlayerListType : int { kListByName = 1, kListByNetto = 2 };
// TableRankingMatrix: frags or kill balances, plain or coloured.
enum RankMatrixMode : int {
    kRankFrags = 0,
    kRankDifference = 1,
    kRankIntensityFrags = 2,
    kRankIntensityDifference = 3,
};
// TableRankingPlayerList: the number shown beside a name.
enum RankListMode : int {
    kRankListByPosition = 0,  // the matrix position
    kRankListByPlace = 1,     // the ranking place
};

// ---- global summary (main page) ----
// Miscellaneous global information: players, frag lines, kinds of death, times.
void TableGlobalMisc(std::FILE* out, const glblInfo& g);
// The frag inventory: frags, deaths and suicides of all players.
void TableGlobalFragInv(std::FILE* out, const glblInfo& g);

// ---- global weapons ----
// A bar chart of the frags or deaths (WeaponCountMode) per weapon.
void TableGlobalWeapons(std::FILE* out, const glblInfo& g, int mode);
// Two bar charts side by side around the row names (TwoSidedMode).
void TableGlobalWeaponsFD(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode);
// A bar chart of the suicides per damage type.
void TableGlobalSuicides(std::FILE* out, const glblInfo& g);
// Kills by the killer's weapon against the victim's weapon, coloured by share.
void TableGlobalCorrWFD(std::FILE* out, const glblInfo& g);

// ---- player page (the player at curPlayer) ----
// Frags, deaths and suicides per weapon with shares, totals and the netto
// balance (PlayerTableMode).
void TablePlayerFragsDeaths(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode);
// Bars of frags and deaths per weapon and of the suicides (PlayerTableMode).
void TablePlayerWeaponUsage(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode);

// ---- player lists (names and netto pages) ----
// The first statPlayers players in three columns with links to their pages
// (PlayerListType). Changes state: re-sorts the array (by name or by netto)
// and sets plLink of every listed player.
void TablePlayerOverview(std::FILE* out, pathSet& paths, glblInfo& g, PlayerList& players, int type);
// One column of a list: positions start .. start + count - 1, filler rows past
// statPlayers. Changes state: sets plLink of every listed player.
void TablePlayerQuickFinder(std::FILE* out, int start, int count, pathSet& paths, glblInfo& g, PlayerList& players,
                            int linkMode);

// ---- per map ----
// The bar chart of the players of each map period, or of the player's net
// frags per hour on each map (PerMapMode); the last 50 entries at most.
void TableGlobalPlPerMap(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode);
// The companion list of map names with begin, duration and a rate (PerMapMode).
void TableGlobalMNPlPerMap(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, int mode);

// ---- ranking (the ranked players as the ranking left them) ----
// The head-to-head matrix of the ranked players (RankMatrixMode).
void TableRankingMatrix(std::FILE* out, const glblInfo& g, const PlayerList& players, int mode);
// The legend of numbers and names, in name order (RankListMode).
void TableRankingPlayerList(std::FILE* out, const glblInfo& g, const PlayerList& players, int mode);
// One row per place with score, contacts, incidents and shares, and the averages.
void TableRankingSummery(std::FILE* out, const glblInfo& g, const PlayerList& players);

// ---- player link data ----
// A JSON object from the name of each player with a page (the first
// statPlayers of the array, in its order) to that page's link, in a script
// element that no name can end.
void PlayerLinkData(std::FILE* out, const pathSet& paths, const glblInfo& g, const PlayerList& players);

}  // namespace zedo
