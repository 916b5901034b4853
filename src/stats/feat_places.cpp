// The places of the players: by activity, who has a page of their own, and
// the ranking places. The player pages are written before the ranking, so
// the ranking is worked out here beforehand, by the ranking's own steps on a
// list of its own and in the order of sorts of a standard run (the activity
// order, then the player lists by name and by netto).
#include <algorithm>
#include <vector>

#include "stats/feats.h"
#include "stats/player_sort.h"
#include "stats/ranking.h"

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
    // The records in player-number order; the sorts reorder this list, never
    // the records.
    PlayerList list(n, nullptr);
    for (plyrInfo* p : players) {
        if (!p || p->index < 0 || static_cast<size_t>(p->index) >= n) continue;
        list[static_cast<size_t>(p->index)] = p;
        f.players[static_cast<size_t>(p->index)].favouriteWeapon = favouriteWeapon(*p);
    }
    if (std::find(list.begin(), list.end(), nullptr) != list.end()) return;  // not every player has a record

    glblInfo scratch;
    scratch.plCount = static_cast<int>(n);
    scratch.statPlayers = std::clamp(g.statPlayers, 0, static_cast<int>(n));
    plInfoSort(scratch, list, kSortActivity);
    f.activityOrder.resize(n);
    for (size_t pos = 0; pos < n; ++pos) {
        f.activityOrder[pos] = list[pos]->index;
        PlayerFeats& pf = f.players[static_cast<size_t>(list[pos]->index)];
        pf.activityPlace = static_cast<int>(pos) + 1;
        const bool hidden = isHiddenPlayer(g, list[pos]->index);
        pf.hasPage = !hidden && pos < static_cast<size_t>(scratch.statPlayers);
        pf.hasCompactPage =
            !hidden && !pf.hasPage &&
            pos < static_cast<size_t>(scratch.statPlayers) + static_cast<size_t>(std::max(g.compactPlayers, 0));
    }

    plInfoSort(scratch, list, kSortStatPlayersName);
    plInfoSort(scratch, list, kSortStatPlayersNetto);
    DetermineRealRankingPlayers(scratch, list);
    // The scores are set on copies of the ranked players, so the records
    // stay as they are.
    const int ranked = scratch.rankCount;
    std::vector<plyrInfo> copies(static_cast<size_t>(ranked));
    PlayerList rankedList;
    for (int j = 0; j < ranked; ++j) {
        const plyrInfo& p = *list[static_cast<size_t>(j)];
        plyrInfo& c = copies[static_cast<size_t>(j)];
        c.index = p.index;
        c.incSum = p.incSum;
        c.netto = p.netto;
        rankedList.push_back(&c);
    }
    fillRankMatrix(g, rankedList, ranked, scratch.rankMatrix);
    CalcRank(scratch, rankedList);
    f.rankCount = ranked;
    for (const plyrInfo& c : copies) {
        PlayerFeats& pf = f.players[static_cast<size_t>(c.index)];
        pf.rankPlace = c.rankPos + 1;
        pf.rankScore = c.rankScore;
    }
}

}  // namespace zedo

namespace zedo {

bool adoptActivityOrder(const glblInfo& g, PlayerList& players) {
    const std::vector<int>& order = g.feats.activityOrder;
    if (order.size() != players.size() || static_cast<int>(players.size()) != g.plCount) return false;
    for (size_t i = 0; i < players.size(); ++i) {
        if (!players[i] || players[i]->index != static_cast<int>(i)) return false;
    }
    const PlayerList byNumber = players;
    for (size_t i = 0; i < order.size(); ++i) players[i] = byNumber[static_cast<size_t>(order[i])];
    return true;
}

void markPlayerPages(glblInfo& g, const PlayerList& players) {
    std::vector<PlayerFeats>& feats = g.feats.players;
    for (PlayerFeats& pf : feats) pf.hasPage = false;
    const size_t pages = std::min(players.size(), static_cast<size_t>(std::max(g.statPlayers, 0)));
    for (size_t i = 0; i < pages; ++i) {
        const plyrInfo* p = players[i];
        if (p && p->index >= 0 && static_cast<size_t>(p->index) < feats.size() && !isHiddenPlayer(g, p->index))
            feats[static_cast<size_t>(p->index)].hasPage = true;
    }
}

}  // namespace zedo
