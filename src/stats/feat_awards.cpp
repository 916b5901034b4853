// The awards: for each, the player with the highest figure; among equals the
// one who appeared first in the log (the lower player number). An award that
// nobody has earned (no figure above 0, no player with enough incidents for
// the netto) has no row.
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

// The award for the highest figure(p) among the players that `counts`;
// added when `earned` holds for the best figure.
template <class Figure, class Counts, class Earned>
void award(Feats& f, const std::vector<const plyrInfo*>& numbered, AwardKind kind, int weapon, Figure figure,
           Counts counts, Earned earned) {
    Award best{kind, weapon, -1, 0.0};
    for (size_t i = 0; i < numbered.size(); ++i) {
        const plyrInfo* p = numbered[i];
        if (!p || !counts(*p, f.players[i])) continue;
        const double value = figure(*p, f.players[i]);
        if (best.player < 0 || value > best.figure) {
            best.player = static_cast<int>(i);
            best.figure = value;
        }
    }
    if (best.player >= 0 && earned(best.figure)) f.awards.push_back(best);
}

}  // namespace

void chooseAwards(const PlayerList& players, Feats& f) {
    f.awards.clear();
    const std::vector<const plyrInfo*> numbered = byNumber(players, f.players.size());
    auto everyone = [](const plyrInfo&, const PlayerFeats&) { return true; };
    auto aboveZero = [](double v) { return v > 0; };
    auto anyFigure = [](double) { return true; };
    award(
        f, numbered, AwardKind::kMostFrags, -1, [](const plyrInfo& p, const PlayerFeats&) { return p.fragSum; },
        everyone, aboveZero);
    award(
        f, numbered, AwardKind::kBestNetto, -1, [](const plyrInfo& p, const PlayerFeats&) { return p.netto; },
        [](const plyrInfo& p, const PlayerFeats&) { return p.incSum >= kNettoIncidents; }, anyFigure);
    for (int w = 0; w < kWeapSlots; ++w) {
        award(
            f, numbered, AwardKind::kWeaponFrags, w,
            [w](const plyrInfo& p, const PlayerFeats&) { return p.frags[static_cast<size_t>(w)]; }, everyone,
            aboveZero);
    }
    award(
        f, numbered, AwardKind::kBestSpree, -1, [](const plyrInfo&, const PlayerFeats& pf) { return pf.bestSpree; },
        everyone, aboveZero);
    award(
        f, numbered, AwardKind::kBestMulti, -1, [](const plyrInfo&, const PlayerFeats& pf) { return pf.bestMulti; },
        everyone, aboveZero);
    award(
        f, numbered, AwardKind::kFirstBloods, -1, [](const plyrInfo&, const PlayerFeats& pf) { return pf.firstBloods; },
        everyone, aboveZero);
    award(
        f, numbered, AwardKind::kSuicides, -1, [](const plyrInfo& p, const PlayerFeats&) { return p.suiSum; }, everyone,
        aboveZero);
    award(
        f, numbered, AwardKind::kDeaths, -1, [](const plyrInfo& p, const PlayerFeats&) { return p.deathSum; }, everyone,
        aboveZero);
}

}  // namespace zedo
