// Placeholder: replaced by the real implementation.
#include "zedo/tabls.h"

namespace zedo {

void TableGlobalWeapons(std::FILE*, glblInfo&, int) {}
void TableGlobalWeaponsFD(std::FILE*, glblInfo&, PlayerList&, int) {}
void TableGlobalSuicides(std::FILE*, glblInfo&) {}

}  // namespace zedo
