// The links of the player pages as data for the site's script.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// A JSON object from the name of each player with a page (the first
// statPlayers of the array, in its order) to that page's link, in a script
// element that no name can end.
void PlayerLinkData(std::FILE* out, const pathSet& paths, const glblInfo& g, const PlayerList& players);

}  // namespace zedo
