// Placeholder: replaced by the real implementation.
#include "zedo/tabls.h"

namespace zedo {

void TableGlobalMisc(std::FILE*, glblInfo&) {}
void TableGlobalFragInv(std::FILE*, glblInfo&) {}

}  // namespace zedo
