// The table of kills by the killer's weapon against the victim's.
#pragma once

#include <cstdio>

#include "model/records.h"

namespace zedo {

// Kills by the killer's weapon against the victim's weapon, coloured by share.
void TableGlobalCorrWFD(std::FILE* out, const glblInfo& g);

}  // namespace zedo
