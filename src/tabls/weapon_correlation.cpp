// Placeholder: replaced by the real implementation.
#include "zedo/tabls.h"

namespace zedo {

void TableGlobalCorrWFD(std::FILE*, glblInfo&) {}

}  // namespace zedo
