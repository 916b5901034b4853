// The ranked players as the ranking left them, and how many of them can be
// read safely.
#pragma once

#include "model/records.h"

namespace zedo {

// The ranked players as the ranking left them; `players` itself when no
// ranking step ran (records made by hand).
const PlayerList& rankedPlayers(const glblInfo& g, const PlayerList& players);
// How many ranked positions can be read safely: rankCount, within what
// `ranked` holds and, with `inMatrix`, what the ranking matrix holds.
int rankedShown(const glblInfo& g, const PlayerList& ranked, bool inMatrix);

}  // namespace zedo
