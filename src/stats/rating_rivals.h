// The rivals of the rating: every opponent a player met, kills on them and
// deaths by them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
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
// statPlayers + compactPlayers of g's activity order), summed from the games
// of the rating's days as the parts gather them: a table per part, added up
// at the end (the same for any split).
class RivalSums {
public:
    // Watches the players foreseen with a page among g's `players`, for `parts` parts.
    RivalSums(const glblInfo& g, size_t players, int parts);
    // Whether `player` is watched.
    bool watches(int32_t player) const { return slot_[static_cast<size_t>(player)] >= 0; }
    // Adds a watched player's wins and losses against `opponent` on one day, on part `part`.
    void add(int part, int32_t player, int32_t opponent, int wins, int losses) {
        Rival& r =
            tables_[static_cast<size_t>(part)][static_cast<size_t>(slot_[static_cast<size_t>(player)])][opponent];
        r.kills += wins;
        r.deaths += losses;
    }
    // The sums into r.rivals (each by opponent number) and r.rivalSlot.
    void into(Ratings& r);

private:
    std::vector<int> slot_;
    size_t slots_ = 0;
    // by part, by slot: the opponents by number
    std::vector<std::vector<std::unordered_map<int, Rival>>> tables_;
};

}  // namespace zedo
