// Player tallies: the periods each player took part in, frags, deaths and
// suicides by weapon, damage type, alternate fire and map, the time of each
// map, frags per hour and the netto percentage. Each step is linear in the
// frag lines (or in players times maps).
#include <cstdio>

#include "zedo/stats.h"
#include "zedo/subs.h"

namespace zedo {

namespace {

bool isWeapon(int w) { return w >= 0 && w < kWeapSlots; }
bool isDmgType(int d) { return d >= 0 && d < kDmgSlots; }

// The records by player number: entry n is the record whose index is n.
std::vector<plyrInfo*> byNumber(const glblInfo& g, PlayerList& players) {
    std::vector<plyrInfo*> table(static_cast<size_t>(g.plCount), nullptr);
    for (plyrInfo* p : players) {
        if (p->index >= 0 && p->index < g.plCount) table[static_cast<size_t>(p->index)] = p;
    }
    return table;
}

void countWeap(WeapCounts& counts, int w) {
    if (isWeapon(w)) ++counts[static_cast<size_t>(w)];
}

void countDmg(DmgCounts& counts, int d) {
    if (isDmgType(d)) ++counts[static_cast<size_t>(d)];
}

// A suicide, for `who` with its alternate-fire flag `alt`.
void countSuicide(plyrInfo& who, const fragLine& f, int alt) {
    countDmg(who.suis, f.dmgType);
    ++who.suisPerMap[static_cast<size_t>(f.map)];
    if (alt != 0) countDmg(who.altSuis, f.dmgType);
}

void countDeath(plyrInfo& victim, const fragLine& f) {
    countWeap(victim.deaths, f.victimWeap);
    ++victim.deathsPerMap[static_cast<size_t>(f.map)];
    if (f.victimAlt != 0) countWeap(victim.altDeaths, f.victimWeap);
}

void countFrag(plyrInfo& killer, const fragLine& f) {
    countWeap(killer.frags, f.killerWeap);
    ++killer.fragsPerMap[static_cast<size_t>(f.map)];
    if (f.killerAlt != 0) countWeap(killer.altFrags, f.killerWeap);
}

void countLine(plyrInfo& victim, plyrInfo& killer, const fragLine& f) {
    if (f.victim == f.killer) {
        countSuicide(victim, f, f.victimAlt);
    } else if (f.victimWeap != kWeapNone && f.killerWeap != kWeapNone) {
        countDeath(victim, f);
        countFrag(killer, f);
    } else {
        // A frag in which a player held no weapon counts as the killer's suicide.
        countSuicide(killer, f, f.killerAlt);
        countDeath(victim, f);
    }
    // Shot, decapitated and detonated belong to the killer, the rest to the victim.
    if (f.dmgType >= 10) {
        countDmg(killer.dmgTypes, f.dmgType);
    } else {
        countDmg(victim.dmgTypes, f.dmgType);
    }
}

// Every map's time: the durations of all its periods, first to last line.
void fillMapTime(glblInfo& g) {
    g.mapTime.assign(static_cast<size_t>(g.mapCount), 0);
    for (int n = 0; n < g.mapChangeCount; ++n) {
        const int first = g.mapChangeIdx[static_cast<size_t>(n)];
        const int last = g.mapChangeIdx[static_cast<size_t>(n) + 1] - 1;
        if (last < first) continue;  // an empty period (no frag lines at all)
        const fragLine& a = g.fragLines[static_cast<size_t>(first)];
        const fragLine& b = g.fragLines[static_cast<size_t>(last)];
        // the sum saturates, like a single duration, on stamps centuries apart
        int& time = g.mapTime[static_cast<size_t>(a.map)];
        time = truncToInt(static_cast<double>(time) + stampDiff(a.date, a.time, b.date, b.time));
    }
}

template <size_t N>
int sumOf(const std::array<int, N>& a) {
    return SUM(a.data(), static_cast<int>(N));
}

}  // namespace

void plSeenInMaps(glblInfo& g, PlayerList& players) {
    const std::vector<plyrInfo*> table = byNumber(g, players);
    for (int n = 0; n < g.plCount; ++n) {
        if (table[static_cast<size_t>(n)]) table[static_cast<size_t>(n)]->name = g.plNames[static_cast<size_t>(n)];
    }
    // A player's mark holds the last period in which they were seen.
    std::vector<int> mark(static_cast<size_t>(g.plCount), -1);
    for (int n = 0; n < g.mapChangeCount; ++n) {
        for (int i = g.mapChangeIdx[static_cast<size_t>(n)]; i < g.mapChangeIdx[static_cast<size_t>(n) + 1]; ++i) {
            const fragLine& f = g.fragLines[static_cast<size_t>(i)];
            for (int p : {f.victim, f.killer}) {
                if (mark[static_cast<size_t>(p)] == n) continue;
                mark[static_cast<size_t>(p)] = n;
                if (table[static_cast<size_t>(p)]) ++table[static_cast<size_t>(p)]->connects;
            }
        }
    }
}

void plFragsDeathsSuis(glblInfo& g, PlayerList& players) {
    const size_t maps = static_cast<size_t>(g.mapCount);
    for (plyrInfo* p : players) {
        p->fragsPerMap.assign(maps, 0);
        p->deathsPerMap.assign(maps, 0);
        p->suisPerMap.assign(maps, 0);
    }
    fillMapTime(g);
    const std::vector<plyrInfo*> table = byNumber(g, players);
    for (int i = 0; i < g.fragLineCount; ++i) {
        const fragLine& f = g.fragLines[static_cast<size_t>(i)];
        plyrInfo* victim = table[static_cast<size_t>(f.victim)];
        plyrInfo* killer = table[static_cast<size_t>(f.killer)];
        if (victim && killer) countLine(*victim, *killer, f);
    }
}

void plFPH(glblInfo& g, PlayerList& players) {
    std::printf("        Frags Per Hour and Map\n");
    for (plyrInfo* p : players) {
        p->fphPerMap.assign(static_cast<size_t>(g.mapCount), 0);
        for (size_t j = 0; j < static_cast<size_t>(g.mapCount); ++j) {
            if (g.mapTime[j] == 0) continue;
            const int net = p->fragsPerMap[j] - p->deathsPerMap[j] - p->suisPerMap[j];
            p->fphPerMap[j] = truncToInt(net / (g.mapTime[j] / 3600.0));
        }
    }
}

void plNettoPercent(glblInfo&, PlayerList& players) {
    std::printf("        Netto Percent Calculation\n");
    for (plyrInfo* p : players) {
        p->fragSum = sumOf(p->frags);
        p->deathSum = sumOf(p->deaths);
        p->suiSum = sumOf(p->suis);
        p->incSum = p->fragSum + p->deathSum + p->suiSum;
        p->altFragSum = sumOf(p->altFrags);
        p->altDeathSum = sumOf(p->altDeaths);
        p->altSuiSum = sumOf(p->altSuis);
        p->altIncSum = p->altFragSum + p->altDeathSum + p->altSuiSum;
        // A player whose every incident went uncounted has no netto.
        p->netto = p->incSum == 0 ? 0.0 : (p->fragSum - p->deathSum - p->suiSum) * 100.0 / p->incSum;
    }
}

}  // namespace zedo
