// Placeholder: replaced by the real implementation.
#include "zedo/tabls.h"

namespace zedo {

void TableRankingMatrix(std::FILE*, glblInfo&, PlayerList&, int) {}

}  // namespace zedo
