// The checks that the table writers share: the current player, the ranked
// players that can be read, shares in per cent.
#include <algorithm>

#include "zedo/subs.h"

namespace zedo {

const plyrInfo* currentPlayer(const glblInfo& g, const PlayerList& players) {
    if (g.curPlayer < 0 || static_cast<size_t>(g.curPlayer) >= players.size()) return nullptr;
    return players[static_cast<size_t>(g.curPlayer)];
}

const PlayerList& rankedPlayers(const glblInfo& g, const PlayerList& players) {
    return g.rankedPlayers.empty() ? players : g.rankedPlayers;
}

int rankedShown(const glblInfo& g, const PlayerList& ranked, bool inMatrix) {
    size_t n = g.rankCount > 0 ? static_cast<size_t>(g.rankCount) : 0;
    n = std::min(n, ranked.size());
    if (inMatrix) {
        n = std::min(n, g.rankMatrix.size());
        for (size_t i = 0; i < n; ++i) n = std::min(n, g.rankMatrix[i].size());
    }
    return static_cast<int>(n);
}

double percentOf(int part, int whole) { return whole == 0 ? 0.0 : 100.0 * part / whole; }

}  // namespace zedo
