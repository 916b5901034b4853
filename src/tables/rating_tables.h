// The tables and the chart of the skill rating (g.ratings): the rating list,
// its top and the day's climbers for the main page, the player's rating card
// and chart, and the player's rivals. Each writes nothing when the run has
// no ratings (or no player at curPlayer, for the player's tables).
#pragma once

#include <cstdio>
#include <string>

#include "model/records.h"

namespace zedo {

// The names of the rating page: its link relative to the main page, its file
// and its template, each the main page's with "Rating" before ".html" and
// before "Head.html" ("ZedoStatsRating.html", "headers/ZedoStatsRatingHead.html").
std::string ratingPageLink(const pathSet& paths);
std::string ratingPageFile(const pathSet& paths);
std::string ratingTemplate(const pathSet& paths);
// The page number the rating page is expanded as (after those of pagelist).
inline constexpr int kRatingPage = kPages;

// Every player by place (r - 2 RD, highest first), or the first `rows` of
// them when rows > 0: place, name (a link where the player has a page),
// r, 2 RD, games, the change over the last day of play and over the last 7
// days, and the provisional mark for RD above 110. The full list is
// sortable and carries the search's mark; its rows are formatted in blocks
// on up to `threads` threads, the same bytes for every number of them.
void TableRating(std::FILE* out, const pathSet& paths, const glblInfo& g, int rows, int threads = 1);
// The players who gained the most on the last day of play (at most 5, only
// gains), with their gain and their rating.
void TableRatingClimbers(std::FILE* out, const pathSet& paths, const glblInfo& g);
// The rating of the player at curPlayer: r +- 2 RD, place, games, the
// changes, provisional or not. `lean` (the compact page): the same rows in
// fewer bytes, their look from the style sheet.
void PlayerRatingCard(std::FILE* out, const pathSet& paths, const glblInfo& g, const PlayerList& players, int curPlayer,
                      bool lean = false);
// The rating of the player at curPlayer after each day they played (the
// last 120), with its band of +- 2 RD, as an SVG chart; `lean` as above.
void PlayerChartRating(std::FILE* out, const glblInfo& g, const PlayerList& players, int curPlayer, bool lean = false);
// Every opponent of the player at curPlayer, most games first: kills on
// them, deaths by them, the balance, the share of the games won beside the
// share the two ratings expect; the first 10 shown, the rest in a part that
// opens (without script too); when not `everyOpponent` (the compact page)
// the first 5, the others only counted, and no line of the two above. Nemesis and favourite victim are named above,
// linked to their pages where they have one.
void TablePlayerRivals(std::FILE* out, const pathSet& paths, const glblInfo& g, const PlayerList& players,
                       int curPlayer, bool everyOpponent = true);

}  // namespace zedo
