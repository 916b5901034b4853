// Placeholder: replaced by the real implementation.
#include "zedo/tabls.h"

namespace zedo {

void TableRankingPlayerList(std::FILE*, glblInfo&, PlayerList&, int) {}
void TableRankingSummery(std::FILE*, glblInfo&, PlayerList&) {}

}  // namespace zedo
