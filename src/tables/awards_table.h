// The table of the awards.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// The awards: one row each, with its winner and figure; "Most frags with X"
// links to the weapon's page where the site has the weapon pages.
void TableAwards(std::FILE* out, const pathSet& paths, const glblInfo& g);

}  // namespace zedo
