// Placeholder: replaced by the real implementation.
#include "zedo/tabls.h"

namespace zedo {

void TablePlayerWeaponUsage(std::FILE*, glblInfo&, PlayerList&, int) {}

}  // namespace zedo
