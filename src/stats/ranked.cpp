// The ranked players as the ranking left them.
#include "stats/ranked.h"

#include <algorithm>

namespace zedo {

// Bounds reads of the ranked list: the smallest of the rank count (0 if negative), the list's
// length and, on request, the matrix's rows and the width of each row inside the bound.
const PlayerList& rankedPlayers(const glblInfo& g, const PlayerList& players) {
    return g.rankedPlayers.empty() ? players : g.rankedPlayers;
}

int rankedShown(const glblInfo& g, const PlayerList& ranked, bool inMatrix) {
    size_t n = g.rankCount > 0 ? static_cast<size_t>(g.rankCount) : 0;
    n = std::min(n, ranked.size());
    if (inMatrix) {
        n = std::min(n, g.rankMatrix.size());
        // The bound shrinks as the loop runs: with 24 rows, the first 20 wide, n drops to 20 and
        // rows 20 to 23 are not looked at.
        for (size_t i = 0; i < n; ++i) n = std::min(n, g.rankMatrix[i].size());
    }
    return static_cast<int>(n);
}

}  // namespace zedo
