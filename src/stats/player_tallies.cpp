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

// The counters of one player on one map.
struct MapCounters {
    int* frags;
    int* deaths;
    int* suis;
};

// The per-map counters of all players while they are counted: by player and
// map, three side by side, so that counting touches one place per player.
// Above a size they stay in the records' own arrays (more cache misses, no
// second copy).
class PerMap {
public:
    PerMap(const std::vector<plyrInfo*>& table, size_t maps) : table_(table), maps_(maps) {
        constexpr size_t kDenseMax = size_t{16} << 20;  // counters, 64 MiB
        if (maps > 0 && table.size() <= kDenseMax / 3 / maps) counts_.assign(table.size() * maps * 3, 0);
    }

    MapCounters at(int player, int map) {
        if (counts_.empty()) {
            plyrInfo& p = *table_[static_cast<size_t>(player)];
            const size_t m = static_cast<size_t>(map);
            return {&p.fragsPerMap[m], &p.deathsPerMap[m], &p.suisPerMap[m]};
        }
        int* c = block(player, map);
        return {c, c + 1, c + 2};
    }

    const void* address(int player, int map) const {
        return counts_.empty() ? nullptr : counts_.data() + index(player, map);
    }

    // Copies the counts into the records' arrays.
    void store() {
        if (counts_.empty()) return;
        for (size_t n = 0; n < table_.size(); ++n) {
            plyrInfo* p = table_[n];
            if (!p) continue;
            for (size_t m = 0; m < maps_; ++m) {
                const int* c = block(static_cast<int>(n), static_cast<int>(m));
                p->fragsPerMap[m] = c[0];
                p->deathsPerMap[m] = c[1];
                p->suisPerMap[m] = c[2];
            }
        }
    }

private:
    size_t index(int player, int map) const {
        return (static_cast<size_t>(player) * maps_ + static_cast<size_t>(map)) * 3;
    }
    int* block(int player, int map) { return counts_.data() + index(player, map); }

    const std::vector<plyrInfo*>& table_;
    size_t maps_;
    std::vector<int> counts_;
};

// A suicide, for `who` with its alternate-fire flag `alt`.
void countSuicide(plyrInfo& who, const MapCounters& c, const fragLine& f, int alt) {
    countDmg(who.suis, f.dmgType);
    ++*c.suis;
    if (alt != 0) countDmg(who.altSuis, f.dmgType);
}

void countDeath(plyrInfo& victim, const MapCounters& c, const fragLine& f) {
    countWeap(victim.deaths, f.victimWeap);
    ++*c.deaths;
    if (f.victimAlt != 0) countWeap(victim.altDeaths, f.victimWeap);
}

void countFrag(plyrInfo& killer, const MapCounters& c, const fragLine& f) {
    countWeap(killer.frags, f.killerWeap);
    ++*c.frags;
    if (f.killerAlt != 0) countWeap(killer.altFrags, f.killerWeap);
}

void countLine(plyrInfo& victim, plyrInfo& killer, const MapCounters& v, const MapCounters& k, const fragLine& f) {
    if (f.victim == f.killer) {
        countSuicide(victim, v, f, f.victimAlt);
    } else if (f.victimWeap != kWeapNone && f.killerWeap != kWeapNone) {
        countDeath(victim, v, f);
        countFrag(killer, k, f);
    } else {
        // A frag in which a player held no weapon counts as the killer's suicide.
        countSuicide(killer, k, f, f.killerAlt);
        countDeath(victim, v, f);
    }
    // Shot, decapitated and detonated belong to the killer, the rest to the victim.
    if (f.dmgType >= 10) {
        countDmg(killer.dmgTypes, f.dmgType);
    } else {
        countDmg(victim.dmgTypes, f.dmgType);
    }
}

// With many players the counters a frag line needs are seldom in the cache:
// they are fetched while earlier lines are counted.
void prefetchLine(const std::vector<plyrInfo*>& table, const PerMap& perMap, const fragLine& f) {
    const plyrInfo* v = table[static_cast<size_t>(f.victim)];
    const plyrInfo* k = table[static_cast<size_t>(f.killer)];
    if (!v || !k) return;
    __builtin_prefetch(&v->deaths, 1);
    __builtin_prefetch(&v->suis, 1);
    __builtin_prefetch(&v->dmgTypes, 1);
    __builtin_prefetch(&k->frags, 1);
    __builtin_prefetch(&k->dmgTypes, 1);
    if (const void* a = perMap.address(f.victim, f.map)) __builtin_prefetch(a, 1);
    if (const void* a = perMap.address(f.killer, f.map)) __builtin_prefetch(a, 1);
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
    // A player's mark holds the last period in which they were seen; the
    // periods are counted by player number and added to the records after.
    std::vector<int> mark(static_cast<size_t>(g.plCount), -1);
    std::vector<int> periods(static_cast<size_t>(g.plCount), 0);
    for (int n = 0; n < g.mapChangeCount; ++n) {
        for (int i = g.mapChangeIdx[static_cast<size_t>(n)]; i < g.mapChangeIdx[static_cast<size_t>(n) + 1]; ++i) {
            const fragLine& f = g.fragLines[static_cast<size_t>(i)];
            for (int p : {f.victim, f.killer}) {
                if (mark[static_cast<size_t>(p)] == n) continue;
                mark[static_cast<size_t>(p)] = n;
                ++periods[static_cast<size_t>(p)];
            }
        }
    }
    for (int n = 0; n < g.plCount; ++n) {
        if (table[static_cast<size_t>(n)]) table[static_cast<size_t>(n)]->connects += periods[static_cast<size_t>(n)];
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
    PerMap perMap(table, maps);
    constexpr int ahead = 16;  // lines
    const int lines = g.fragLineCount;
    for (int i = 0; i < lines; ++i) {
        if (i + ahead < lines) prefetchLine(table, perMap, g.fragLines[static_cast<size_t>(i + ahead)]);
        const fragLine& f = g.fragLines[static_cast<size_t>(i)];
        plyrInfo* victim = table[static_cast<size_t>(f.victim)];
        plyrInfo* killer = table[static_cast<size_t>(f.killer)];
        if (victim && killer) {
            countLine(*victim, *killer, perMap.at(f.victim, f.map), perMap.at(f.killer, f.map), f);
        }
    }
    perMap.store();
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
