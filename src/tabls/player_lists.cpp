// Placeholder: replaced by the real implementation.
#include "zedo/tabls.h"

namespace zedo {

void TablePlayerOverview(std::FILE*, pathSet&, glblInfo&, PlayerList&, int) {}
void TablePlayerQuickFinder(std::FILE*, int, int, pathSet&, glblInfo&, PlayerList&, int) {}

}  // namespace zedo
