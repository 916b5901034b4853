// Statistics: global tallies and map periods, player tallies, orderings and
// the ranking.
#pragma once

#include "model/records.h"

namespace zedo {

// How the tallies split their work over threads: at most `threads` parts
// that run at the same time, each of at least `minLines` frag lines. The
// results are the same for every split; Workers{} works on the calling
// thread alone.
struct Workers {
    int threads = 1;
    int minLines = 1;
    // The split of a run that works with `threads` threads: parts of at
    // least 32,768 frag lines.
    static Workers forRun(int threads);
    // The number of parts for `lines` frag lines: 1 to `threads`.
    int partsFor(long long lines) const;
};

// ---- global tallies ----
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

// ---- player tallies (the array is in player-number order) ----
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

// ---- orderings ----
// The orderings of plInfoSort: the key and the players sorted.
enum SortMode : int {
    kSortActivity = 0,          // incSum, most active first; all players
    kSortName = 1,              // name; all players
    kSortNetto = 2,             // netto, best first; all players
    kSortStatPlayersNetto = 3,  // netto; the first statPlayers
    kSortRankedActivity = 4,    // incSum; the first rankCount
    kSortStatPlayersName = 5,   // name; the first statPlayers
};
// Sorts (a part of) the player array by the SortMode `mode`; another mode
// gets the console's out-of-range message and changes nothing.
void plInfoSort(glblInfo& g, PlayerList& players, int mode);

// ---- ranking ----
// Chooses the ranked players (rankCount): of the most active, those with the
// best netto, at most kMaxRanked, put first in the array by activity.
void DetermineRealRankingPlayers(glblInfo& g, PlayerList& players);
// Counts the kills among the ranked players into rankMatrix ([killer][victim];
// suicides, and kills without a weapon on either side, count down the diagonal).
void FillMatrixWithPlayerData(glblInfo& g, PlayerList& players);
// The scores and places (rankScore, rankPos) of the ranked players; keeps
// them, in this order, in g.rankedPlayers for the ranking tables.
void CalcRank(glblInfo& g, PlayerList& players);

}  // namespace zedo
