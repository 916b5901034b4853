// The rivals of the rating: every opponent a player met, kills on them and
// deaths by them.
#pragma once

#include <vector>

#include "model/records.h"
#include "stats/rating.h"
#include "stats/workers.h"

namespace zedo {

// Every opponent player `player` met in the frag lines of g (a frag of one
// by the other, not a suicide), by opponent number: from r when it holds
// them, otherwise counted now in one pass.
std::vector<Rival> rivalsOf(const glblInfo& g, const Ratings& r, int player);
// The opponents of the players foreseen with a page of their own (the first
// statPlayers + compactPlayers of g's activity order) into r.rivals and
// r.rivalSlot, counted in one pass over the lines split as `w` splits them
// (the same for any).
void countRivals(const glblInfo& g, Ratings& r, const Workers& w = Workers{});

}  // namespace zedo
