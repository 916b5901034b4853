// Global tallies: the map periods, the players of each period, frags and
// suicides by weapon and damage type, and the weapon-against-weapon matrix.
// Each step reads the frag lines once, in log order.
#include <cstdio>

#include "zedo/stats.h"
#include "zedo/subs.h"

namespace zedo {

namespace {

// From this many recorded periods on, every further map change is reported.
constexpr int kMapChangeWarn = 1022;

bool isWeapon(int w) { return w >= 0 && w < kWeapSlots; }
bool isDmgType(int d) { return d >= 0 && d < kDmgSlots; }

// Counts the distinct players of the lines [first, end): each player's mark
// is stamped with the period number, so no list is searched.
int countPeriodPlayers(const glblInfo& g, int first, int end, int period, std::vector<int>& mark) {
    int count = 0;
    auto see = [&](int p) {
        if (mark[static_cast<size_t>(p)] != period) {
            mark[static_cast<size_t>(p)] = period;
            ++count;
        }
    };
    for (int i = first; i < end; ++i) {
        const fragLine& f = g.fragLines[static_cast<size_t>(i)];
        see(f.victim);
        see(f.killer);
    }
    return count;
}

}  // namespace

void MapChanges(glblInfo& g) {
    std::vector<int> starts{0};
    for (int i = 1; i < g.fragLineCount; ++i) {
        if (g.fragLines[static_cast<size_t>(i)].map == g.fragLines[static_cast<size_t>(i) - 1].map) continue;
        if (static_cast<int>(starts.size()) >= kMapChangeWarn) {
            std::printf("Step 4-Err: MapChangesAndPlayerCount() too many map changes >=%d.\n", kMapChangeWarn);
        }
        starts.push_back(i);
    }
    g.mapChangeCount = static_cast<int>(starts.size());
    starts.push_back(g.fragLineCount);
    g.mapChangeIdx = std::move(starts);
}

void PlayersPerMap(glblInfo& g) {
    std::vector<int> mark(static_cast<size_t>(g.plCount), -1);
    g.plPerMapChange.assign(static_cast<size_t>(g.mapChangeCount), 0);
    for (int n = 0; n < g.mapChangeCount; ++n) {
        g.plPerMapChange[static_cast<size_t>(n)] =
            countPeriodPlayers(g, g.mapChangeIdx[static_cast<size_t>(n)],
                               g.mapChangeIdx[static_cast<size_t>(n) + 1], n, mark);
    }
    g.plServed = SUM(g.plPerMapChange.data(), g.mapChangeCount);
}

void FragsDeathsSuis(glblInfo& g) {
    g.totalFrags = 0;
    g.totalSuis = 0;
    g.suisPerDmg.fill(0);
    g.incPerDmg.fill(0);
    g.fragsPerWeap.fill(0);
    g.deathsPerWeap.fill(0);
    for (int i = 0; i < g.fragLineCount; ++i) {
        const fragLine& f = g.fragLines[static_cast<size_t>(i)];
        const bool dmgKnown = isDmgType(f.dmgType);
        if (f.victim == f.killer) {
            ++g.totalSuis;
            if (dmgKnown) ++g.suisPerDmg[static_cast<size_t>(f.dmgType)];
        } else {
            ++g.totalFrags;
            // A frag in which a player held no weapon has no per-weapon count.
            if (f.victimWeap != kWeapNone && f.killerWeap != kWeapNone) {
                if (isWeapon(f.killerWeap)) ++g.fragsPerWeap[static_cast<size_t>(f.killerWeap)];
                if (isWeapon(f.victimWeap)) ++g.deathsPerWeap[static_cast<size_t>(f.victimWeap)];
            }
        }
        if (dmgKnown) ++g.incPerDmg[static_cast<size_t>(f.dmgType)];
    }
}

void FillweapFDMatrix(glblInfo& g) {
    for (auto& row : g.weapFDMatrix) row.fill(0);
    for (int i = 0; i < g.fragLineCount; ++i) {
        const fragLine& f = g.fragLines[static_cast<size_t>(i)];
        if (f.victim == f.killer || !isWeapon(f.killerWeap) || !isWeapon(f.victimWeap)) continue;
        ++g.weapFDMatrix[static_cast<size_t>(f.killerWeap)][static_cast<size_t>(f.victimWeap)];
    }
}

}  // namespace zedo
