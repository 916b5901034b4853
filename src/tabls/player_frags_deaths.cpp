// Placeholder: replaced by the real implementation.
#include "zedo/tabls.h"

namespace zedo {

void TablePlayerFragsDeaths(std::FILE*, glblInfo&, PlayerList&, int) {}

}  // namespace zedo
