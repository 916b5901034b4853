// The checks that the table writers share.
#pragma once

#include "model/records.h"

namespace zedo {

// The player whose page is being written, players[curPlayer] (or the
// position that a PagePlayer of the calling thread names); nullptr when that
// is outside the array (a log without frag lines).
const plyrInfo* currentPlayer(const glblInfo& g, const PlayerList& players);

// While it lives, the page that the calling thread writes is the page of the
// player at `position` of the array, whatever curPlayer says: for player
// pages written on several threads at once.
class PagePlayer {
public:
    explicit PagePlayer(int position);
    ~PagePlayer();
    PagePlayer(const PagePlayer&) = delete;
    PagePlayer& operator=(const PagePlayer&) = delete;

private:
    int saved_;
};
// The share of `part` in `whole` in per cent; 0 when whole is 0.
double percentOf(int part, int whole);

}  // namespace zedo
