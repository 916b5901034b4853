// Placeholder: replaced by the real implementation.
#include "zedo/stats.h"

namespace zedo {

void plSeenInMaps(glblInfo&, PlayerList&) {}
void plFragsDeathsSuis(glblInfo&, PlayerList&) {}
void plFPH(glblInfo&, PlayerList&) {}
void plNettoPercent(glblInfo&, PlayerList&) {}

}  // namespace zedo
