// The checks that the table writers share: the current player, shares in
// per cent.
#include "tables/writer_checks.h"
#include "model/records.h"

namespace zedo {

namespace {

thread_local int threadPlayer = -1;  // the position a PagePlayer names, or -1

}  // namespace

const plyrInfo* currentPlayer(const glblInfo& g, const PlayerList& players) {
    const int at = threadPlayer >= 0 ? threadPlayer : g.curPlayer;
    if (at < 0 || static_cast<size_t>(at) >= players.size()) return nullptr;
    return players[static_cast<size_t>(at)];
}

PagePlayer::PagePlayer(int position) : saved_(threadPlayer) { threadPlayer = position; }

PagePlayer::~PagePlayer() { threadPlayer = saved_; }

double percentOf(int part, int whole) { return whole == 0 ? 0.0 : 100.0 * part / whole; }

}  // namespace zedo
