// The player page's chart of the days the player played, drawn as the
// server's charts are (charts_server.h).
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// The frags, deaths, suicides and net frags of the player at curPlayer on
// each day they played, the last 60 such days at most. Nothing without a
// player there. `lean` (the compact page) draws the same chart in fewer
// bytes, its look from the style sheet.
void PlayerChartDays(std::FILE* out, const glblInfo& g, const Settings& settings, const PlayerList& players,
                     int curPlayer, bool lean = false);

}  // namespace zedo
