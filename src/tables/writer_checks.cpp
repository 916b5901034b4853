// The checks that the table writers share: the current player, shares in
// per cent.
#include "tables/writer_checks.h"
#include "model/records.h"

namespace zedo {

const plyrInfo* currentPlayer(const PlayerList& players, int curPlayer) {
    if (curPlayer < 0 || static_cast<size_t>(curPlayer) >= players.size()) return nullptr;
    return players[static_cast<size_t>(curPlayer)];
}

double percentOf(int part, int whole) { return whole == 0 ? 0.0 : 100.0 * part / whole; }

}  // namespace zedo
