// The table of the awards.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// The awards: one row each, with its winner and figure.
void TableAwards(std::FILE* out, const pathSet& paths, const glblInfo& g);

}  // namespace zedo
