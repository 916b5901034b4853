// The rating's history as data (rating-history.json): every player's rating
// after each day they played, kept out of stats.json so that stats.js, which
// the pages load for their search, stays small.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "model/records.h"
#include "stats/rating.h"

namespace zedo {

// Writes the JSON text of the rating history of g.ratings, piece by piece,
// to `emit`: the last day of play, then every player of `players` in
// player-number order (the order of stats.json), one to a line, with
// [day, r, RD] for each day they played. No byte of the text is a control
// byte, < > or &; no line end after the last brace. The players' lines are
// formatted in blocks on up to `threads` threads, `emit` is called on the
// calling thread, and the text is the same for every number of threads.
void writeRatingHistory(const glblInfo& g, const PlayerList& players, const std::function<void(std::string_view)>& emit,
                        int threads = 1);
// Appends `value` with `decimals` places (no locale) to `out`.
void appendFixed(std::string& out, double value, int decimals);
// Appends the JSON object of a player's rating to `out`: {"r", "rd",
// "sigma", "place", "games", "day_change", "week_change"}.
void appendRatingObject(std::string& out, const PlayerRating& r);

}  // namespace zedo
