// The matches as data: the list that stats.json carries, and each match's
// scoreboard in a file of its own beside its page.
#pragma once

#include <string>

#include "model/records.h"
#include "stats/matches.h"

namespace zedo {

// The JSON array of the matches of g.matches, one to a line: each with its
// `map`, `start` and `end` (stamps as the rest of stats.json writes them),
// `incidents`, `page` and `scoreboard` (site-relative names). No byte of
// the text is a control byte, < > or &.
std::string matchesJson(const glblInfo& g);
// The JSON text of match `m`'s scoreboard file: its map, start and end and
// its `players` in the scoreboard's order, each with `name`, `frags` (kills
// of other players), `deaths` (killed by another player) and `suicides`;
// with a line end.
std::string matchScoreboardJson(const glblInfo& g, const Match& m);

}  // namespace zedo
