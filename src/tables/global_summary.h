// The main page's summary tables: the global figures and the frag inventory.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// Miscellaneous global information: players, frag lines, kinds of death, times.
void TableGlobalMisc(std::FILE* out, const glblInfo& g);
// The frag inventory: frags, deaths and suicides of all players.
void TableGlobalFragInv(std::FILE* out, const glblInfo& g);

}  // namespace zedo
