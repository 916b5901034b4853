// The feats of a run: sprees, multi-kills, first bloods, rivals, days of play,
// places, the records and the awards. Computed from the frag lines and the
// player tallies alone, so every set of records (a whole log or a part of
// it) gets its own.
#pragma once

#include "model/records.h"
#include "stats/workers.h"

namespace zedo {

// A kill of the killer: a frag of another player with a weapon ("None" is
// none) on both sides.
inline bool isKill(const fragLine& line) {
    return line.killer != line.victim && line.killerWeap != kWeapNone && line.victimWeap != kWeapNone;
}

// Every player's feats, the records and the awards of `g`'s frag lines, for
// the players of `players` (any order; the tallies and statPlayers set).
// Reads only; one pass over the frag lines, its work split as `w` says (the
// results are the same for every split).
Feats computeFeats(const glblInfo& g, const Settings& settings, const PlayerList& players,
                   const Workers& w = Workers{});

// Puts `players` in the order of activity that g.feats found (the order
// plInfoSort by activity gives from player-number order) when the array is
// still in player-number order, and returns true; otherwise changes nothing
// and returns false.
bool adoptActivityOrder(const glblInfo& g, PlayerList& players);

// Marks, in g.feats, the players with a page of their own as the run wrote
// them: the first statPlayers of `players` (the array as the player pages
// took it). The same as foreseen unless a template re-sorted the players
// before the activity order was taken.
void markPlayerPages(glblInfo& g, const PlayerList& players);

// ---- the parts of computeFeats ----
// The per-player feats and the four records from one pass over the frag
// lines: `f.players` gets plCount entries.
void tallyFeats(const glblInfo& g, const Settings& settings, Feats& f, const Workers& w = Workers{});
// Favourite weapons, activity places, who has a page and the ranking places
// the run's ranking will give (for the pages written before it).
void placeFeats(const glblInfo& g, const PlayerList& players, Feats& f);
// The awards, from the tallies and the feats.
void chooseAwards(const PlayerList& players, Feats& f);

}  // namespace zedo
