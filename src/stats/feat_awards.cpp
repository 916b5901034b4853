// The awards: for each, the player with the highest figure; among equals the
// one who appeared first in the log (the lower player number). An award that
// nobody has earned (no figure above 0, no player with enough incidents for
// the netto) has no row.
#include <array>
#include <vector>

#include "stats/feats.h"

namespace zedo {

namespace {

constexpr int kNettoIncidents = 20;  // the incidents a player needs for the netto award

// The players by number, null where the list has no record.
std::vector<const plyrInfo*> byNumber(const PlayerList& players, size_t n) {
    std::vector<const plyrInfo*> out(n, nullptr);
    for (const plyrInfo* p : players) {
        if (p && p->index >= 0 && static_cast<size_t>(p->index) < n) out[static_cast<size_t>(p->index)] = p;
    }
    return out;
}

// One award being chosen: the best figure so far and its player.
struct Contest {
    Award best;
    // Takes player `i`'s figure `value` when it is higher than the best so far.
    void offer(int i, double value) {
        if (best.player < 0 || value > best.figure) {
            best.player = i;
            best.figure = value;
        }
    }
};

}  // namespace

void chooseAwards(const PlayerList& players, Feats& f) {
    f.awards.clear();
    const std::vector<const plyrInfo*> numbered = byNumber(players, f.players.size());
    // Every award in one pass over the players, in the order the table shows them.
    enum : size_t { kFrags, kNetto, kWeapons, kSpree = kWeapons + kWeapSlots, kMulti, kBloods, kSuis, kDeaths, kAll };
    std::array<Contest, kAll> contests{};
    contests[kFrags].best.kind = AwardKind::kMostFrags;
    contests[kNetto].best.kind = AwardKind::kBestNetto;
    for (int w = 0; w < kWeapSlots; ++w) {
        contests[kWeapons + static_cast<size_t>(w)].best.kind = AwardKind::kWeaponFrags;
        contests[kWeapons + static_cast<size_t>(w)].best.weapon = w;
    }
    contests[kSpree].best.kind = AwardKind::kBestSpree;
    contests[kMulti].best.kind = AwardKind::kBestMulti;
    contests[kBloods].best.kind = AwardKind::kFirstBloods;
    contests[kSuis].best.kind = AwardKind::kSuicides;
    contests[kDeaths].best.kind = AwardKind::kDeaths;
    for (size_t i = 0; i < numbered.size(); ++i) {
        const plyrInfo* p = numbered[i];
        if (!p) continue;
        const PlayerFeats& pf = f.players[i];
        const int n = static_cast<int>(i);
        contests[kFrags].offer(n, p->fragSum);
        if (p->incSum >= kNettoIncidents) contests[kNetto].offer(n, p->netto);
        for (size_t w = 0; w < kWeapSlots; ++w) contests[kWeapons + w].offer(n, p->frags[w]);
        contests[kSpree].offer(n, pf.bestSpree);
        contests[kMulti].offer(n, pf.bestMulti);
        contests[kBloods].offer(n, pf.firstBloods);
        contests[kSuis].offer(n, p->suiSum);
        contests[kDeaths].offer(n, p->deathSum);
    }
    for (size_t c = 0; c < kAll; ++c) {
        const Award& best = contests[c].best;
        // the netto award goes to any figure; the others need one above 0
        if (best.player >= 0 && (c == kNetto || best.figure > 0)) f.awards.push_back(best);
    }
}

}  // namespace zedo
