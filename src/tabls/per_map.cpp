// Placeholder: replaced by the real implementation.
#include "zedo/tabls.h"

namespace zedo {

void TableGlobalPlPerMap(std::FILE*, glblInfo&, PlayerList&, int) {}
void TableGlobalMNPlPerMap(std::FILE*, glblInfo&, PlayerList&, int) {}

}  // namespace zedo
