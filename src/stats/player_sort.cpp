#include <cstdio>
#include <utility>

#include "zedo/stats.h"

namespace zedo {

namespace {

// Names compare byte by byte as unsigned values; a prefix comes first.
// (std::string compares its bytes as unsigned char.)
bool nameGreater(const std::string& a, const std::string& b) { return a.compare(b) > 0; }

// The exchange procedure: for i, and inside for j > i, exchange i and j when
// entry j belongs strictly before entry i.
template <class Before>
void exchangeSort(PlayerList& players, int count, Before before) {
    if (count > static_cast<int>(players.size())) count = static_cast<int>(players.size());
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (before(*players[static_cast<size_t>(j)], *players[static_cast<size_t>(i)])) {
                std::swap(players[static_cast<size_t>(i)], players[static_cast<size_t>(j)]);
            }
        }
    }
}

}  // namespace

void plInfoSort(glblInfo& g, PlayerList& players, int mode) {
    auto byIncidents = [](const plyrInfo& j, const plyrInfo& i) { return j.incSum > i.incSum; };
    auto byNetto = [](const plyrInfo& j, const plyrInfo& i) { return j.netto > i.netto; };
    auto byName = [](const plyrInfo& j, const plyrInfo& i) { return nameGreater(i.name, j.name); };
    switch (mode) {
        case 0: exchangeSort(players, g.plCount, byIncidents); break;
        case 1: exchangeSort(players, g.plCount, byName); break;
        case 2: exchangeSort(players, g.plCount, byNetto); break;
        case 3: exchangeSort(players, g.statPlayers, byNetto); break;
        case 4: exchangeSort(players, g.rankCount, byIncidents); break;
        case 5: exchangeSort(players, g.statPlayers, byName); break;
        default:
            std::printf("Step 4-Err: Player struct sorting mode is out of range: %d\n", mode);
    }
}

}  // namespace zedo
