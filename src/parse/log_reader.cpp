// Placeholder: replaced by the real implementation.
#include "zedo/parse.h"

namespace zedo {

void readLOGparse(pathSet&, glblInfo&) {}

}  // namespace zedo
