// The table of the server's records.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// The records of the server: player, figure, map and time of each.
void TableRecords(std::FILE* out, const pathSet& paths, const glblInfo& g);

}  // namespace zedo
