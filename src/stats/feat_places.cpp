// The places of the players: by activity, who has a page of their own, and
// the ranking places. The player pages are written before the ranking, so
// the ranking is worked out here beforehand on copies of the players, by the
// ranking's own steps and in the order of sorts of a standard run (the
// activity order, then the player lists by name and by netto).
#include <algorithm>
#include <vector>

#include "stats/feats.h"
#include "stats/stats.h"

namespace zedo {

namespace {

// The weapon of the most frags, the lower number among equals; -1 without
// frags.
int favouriteWeapon(const plyrInfo& p) {
    int best = -1;
    for (int w = 0; w < kWeapSlots; ++w) {
        if (p.frags[static_cast<size_t>(w)] > (best < 0 ? 0 : p.frags[static_cast<size_t>(best)])) best = w;
    }
    return best;
}

// The ranking's head-to-head counts of the first `n` players of `list`.
void fillRankMatrix(const glblInfo& g, const PlayerList& list, int n, std::vector<std::vector<int>>& m) {
    m.assign(static_cast<size_t>(n), std::vector<int>(static_cast<size_t>(n), 0));
    std::vector<int> positionOf(static_cast<size_t>(std::max(g.plCount, 0)), -1);
    for (int p = n - 1; p >= 0; --p) {
        const int number = list[static_cast<size_t>(p)]->index;
        if (number >= 0 && static_cast<size_t>(number) < positionOf.size()) positionOf[static_cast<size_t>(number)] = p;
    }
    auto position = [&](int number) {
        return number >= 0 && static_cast<size_t>(number) < positionOf.size() ? positionOf[static_cast<size_t>(number)]
                                                                              : -1;
    };
    const size_t lines = std::min(g.fragLines.size(), static_cast<size_t>(std::max(g.fragLineCount, 0)));
    for (size_t l = 0; l < lines; ++l) {
        const fragLine& line = g.fragLines[l];
        const int v = position(line.victim);
        const int k = position(line.killer);
        if (v < 0 || k < 0) continue;
        const auto vs = static_cast<size_t>(v);
        const auto ks = static_cast<size_t>(k);
        if (line.victim == line.killer) {
            m[vs][vs] -= 1;
        } else {
            m[ks][vs] += 1;
            if (line.victimWeap == kWeapNone || line.killerWeap == kWeapNone) m[ks][ks] -= 1;
        }
    }
}

}  // namespace

void placeFeats(const glblInfo& g, const PlayerList& players, Feats& f) {
    const size_t n = f.players.size();
    std::vector<plyrInfo> copies(n);
    for (size_t i = 0; i < n; ++i) copies[i].index = static_cast<int>(i);
    for (const plyrInfo* p : players) {
        if (!p || p->index < 0 || static_cast<size_t>(p->index) >= n) continue;
        plyrInfo& c = copies[static_cast<size_t>(p->index)];
        c.name = p->name;
        c.incSum = p->incSum;
        c.netto = p->netto;
        f.players[static_cast<size_t>(p->index)].favouriteWeapon = favouriteWeapon(*p);
    }
    PlayerList list;
    list.reserve(n);
    for (plyrInfo& c : copies) list.push_back(&c);

    glblInfo scratch;
    scratch.plCount = static_cast<int>(n);
    scratch.statPlayers = std::clamp(g.statPlayers, 0, static_cast<int>(n));
    plInfoSort(scratch, list, kSortActivity);
    for (size_t pos = 0; pos < n; ++pos) {
        PlayerFeats& pf = f.players[static_cast<size_t>(list[pos]->index)];
        pf.activityPlace = static_cast<int>(pos) + 1;
        pf.hasPage = pos < static_cast<size_t>(scratch.statPlayers);
    }

    plInfoSort(scratch, list, kSortStatPlayersName);
    plInfoSort(scratch, list, kSortStatPlayersNetto);
    DetermineRealRankingPlayers(scratch, list);
    fillRankMatrix(g, list, scratch.rankCount, scratch.rankMatrix);
    CalcRank(scratch, list);
    f.rankCount = scratch.rankCount;
    for (int j = 0; j < scratch.rankCount; ++j) {
        const plyrInfo& c = *list[static_cast<size_t>(j)];
        PlayerFeats& pf = f.players[static_cast<size_t>(c.index)];
        pf.rankPlace = c.rankPos + 1;
        pf.rankScore = c.rankScore;
    }
}

}  // namespace zedo
