// Placeholder: replaced by the real implementation.
#include "zedo/stats.h"

namespace zedo {

void MapChanges(glblInfo&) {}
void PlayersPerMap(glblInfo&) {}
void FragsDeathsSuis(glblInfo&) {}
void FillweapFDMatrix(glblInfo&) {}

}  // namespace zedo
