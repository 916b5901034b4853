// Player tallies: the periods each player took part in, frags, deaths and
// suicides by weapon, damage type, alternate fire and map, the time of each
// map, frags per hour and the netto percentage.
//
// The frag lines are counted in parts that run at the same time. A part
// takes a range of the lines and a range of the player numbers (a slice) and
// counts only the players of its slice: with few players every part has all
// of them and its own counters, added up afterwards; where counters for every
// part would take too much memory, the parts split the players instead and
// count straight into the records. Per-map counts are kept only for the maps
// a player played: a part counts the players of a run of lines on one map
// side by side and then adds them to a table of (player, map) pairs, and the
// pairs of all parts are merged player by player. All counts are sums, so
// every split gives the same figures.
#include "stats/player_tallies.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "base/dates.h"
#include "base/strings.h"
#include "model/records.h"
#include "stats/map_pairs.h"
#include "stats/map_periods.h"
#include "stats/parallel.h"
#include "stats/workers.h"

namespace zedo {

namespace {

using stats::MapPair;
using stats::PairTable;
using stats::RunCounts;

// The records by player number: entry n is the record whose index is n.
std::vector<plyrInfo*> byNumber(const glblInfo& g, const PlayerList& players) {
    std::vector<plyrInfo*> table(static_cast<size_t>(std::max(g.plCount, 0)), nullptr);
    for (plyrInfo* p : players) {
        if (p->index >= 0 && p->index < g.plCount) table[static_cast<size_t>(p->index)] = p;
    }
    return table;
}

// The counters of one player that the tally of a line touches, but the
// per-map ones; named as in the record, so that one routine counts into both.
struct PlayerCounts {
    WeapCounts frags{};
    WeapCounts deaths{};
    DmgCounts suis{};
    DmgCounts dmgTypes{};
    WeapCounts altFrags{};
    WeapCounts altDeaths{};
    DmgCounts altSuis{};
};

template <size_t N>
void addInto(std::array<int, N>& to, const std::array<int, N>& from) {
    for (size_t i = 0; i < N; ++i) to[i] += from[i];
}

void addInto(plyrInfo& p, const PlayerCounts& c) {
    addInto(p.frags, c.frags);
    addInto(p.deaths, c.deaths);
    addInto(p.suis, c.suis);
    addInto(p.dmgTypes, c.dmgTypes);
    addInto(p.altFrags, c.altFrags);
    addInto(p.altDeaths, c.altDeaths);
    addInto(p.altSuis, c.altSuis);
}

// How the lines and the players are split: `chunks` ranges of lines times
// `slices` ranges of player numbers, one part each. The parts of the first
// chunk count straight into the records, the others into counters of their
// own.
struct Split {
    int chunks = 1;
    int slices = 1;
    int parts() const { return chunks * slices; }
    bool direct() const { return chunks == 1; }
};

Split splitFor(int parts, int players) {
    // the counters of every part together
    constexpr size_t kBudget = size_t{16} << 20;
    const size_t perChunk = static_cast<size_t>(std::max(players, 1)) * sizeof(PlayerCounts);
    const int chunks = static_cast<int>(std::min<size_t>(static_cast<size_t>(parts), 1 + kBudget / perChunk));
    if (chunks <= 1) return {1, parts};
    return {chunks, parts / chunks};
}

// What a part leaves: its counters (unless it counted into the records) and
// its (player, map) pairs by player and map.
struct PartTally {
    std::vector<PlayerCounts> counts;
    std::vector<MapPair> pairs;
};

// The counters of player p: in the records, or in a part's own table.
struct InRecords {
    plyrInfo* const* table;
    plyrInfo& operator()(int p) const { return *table[p]; }
};

struct InPart {
    PlayerCounts* counts;
    int lo;
    PlayerCounts& operator()(int p) const { return counts[p - lo]; }
};

// Fetches the counters that the line `n`, a few lines ahead, will touch,
// while earlier lines are counted.
template <class At, class Mine>
[[gnu::always_inline]] inline void prefetchCounters(const fragLine& n, const At& at, const RunCounts& run, Mine mine) {
    if (mine(n.victim)) {
        auto& c = at(n.victim);
        __builtin_prefetch(&c.deaths, 1);
        __builtin_prefetch(&c.suis, 1);
        __builtin_prefetch(&c.dmgTypes, 1);
        __builtin_prefetch(run.address(n.victim), 1);
    }
    if (mine(n.killer)) {
        auto& c = at(n.killer);
        __builtin_prefetch(&c.frags, 1);
        __builtin_prefetch(&c.dmgTypes, 1);
        __builtin_prefetch(run.address(n.killer), 1);
    }
}

// (In the three counts below, alternate fire and the owner of a damage type
// are added as 0 or 1: they follow no pattern a branch could learn.)

// A suicide: the player's counters by damage type, and the map's.
template <class Counts>
[[gnu::always_inline]] inline void countSuicide(Counts& c, const fragLine& f, RunCounts& run) {
    const int d = f.dmgType;
    if (isDmgType(d)) {
        ++c.suis[static_cast<size_t>(d)];
        c.altSuis[static_cast<size_t>(d)] += f.victimAlt != 0;
        ++c.dmgTypes[static_cast<size_t>(d)];
    }
    ++run.of(f.victim).suis;
}

// Shot, decapitated and detonated belong to the killer, the rest to the victim.
inline int killerOwnsDamage(int dmgType) { return dmgType >= 10; }

// The victim's side of a frag.
template <class Counts>
[[gnu::always_inline]] inline void countDeath(Counts& c, const fragLine& f, RunCounts& run) {
    const int d = f.dmgType;
    const int w = f.victimWeap;
    if (isWeapon(w)) {
        ++c.deaths[static_cast<size_t>(w)];
        c.altDeaths[static_cast<size_t>(w)] += f.victimAlt != 0;
    }
    if (isDmgType(d)) c.dmgTypes[static_cast<size_t>(d)] += 1 - killerOwnsDamage(d);
    ++run.of(f.victim).deaths;
}

// The killer's side of a frag.
template <class Counts>
[[gnu::always_inline]] inline void countKill(Counts& c, const fragLine& f, RunCounts& run) {
    const int d = f.dmgType;
    const bool dmgKnown = isDmgType(d);
    if (f.victimWeap != kWeapNone && f.killerWeap != kWeapNone) {
        const int w = f.killerWeap;
        if (isWeapon(w)) {
            ++c.frags[static_cast<size_t>(w)];
            c.altFrags[static_cast<size_t>(w)] += f.killerAlt != 0;
        }
        ++run.of(f.killer).frags;
    } else {
        // A frag in which a player held no weapon counts as the killer's suicide.
        if (dmgKnown) {
            ++c.suis[static_cast<size_t>(d)];
            c.altSuis[static_cast<size_t>(d)] += f.killerAlt != 0;
        }
        ++run.of(f.killer).suis;
    }
    if (dmgKnown) c.dmgTypes[static_cast<size_t>(d)] += killerOwnsDamage(d);
}

// Counts the lines [from, end) for the players [lo, hi) into at(p).
template <class At>
void countPart(const glblInfo& g, const std::vector<plyrInfo*>& records, bool everyRecord, int from, int end, int lo,
               int hi, At at, PairTable& pairs) {
    const fragLine* const lines = g.fragLines.data();
    plyrInfo* const* const table = records.data();
    const unsigned players = static_cast<unsigned>(records.size());
    const unsigned width = static_cast<unsigned>(hi - lo);
    auto mine = [lo, width](int p) { return static_cast<unsigned>(p - lo) < width; };
    RunCounts run(lo, hi - lo);
    int map = from < end ? lines[from].map : 0;
    // The lines of the slice's players are picked out a batch at a time
    // without a branch (with the players split, most lines are another
    // slice's, in no pattern a branch could learn), then counted.
    constexpr int kBatch = 256;
    std::array<int, kBatch> picked{};
    constexpr int ahead = 16;  // lines: their counters are fetched while earlier lines are counted
    for (int first = from; first < end; first += kBatch) {
        const int last = std::min(end, first + kBatch);
        int count = 0;
        for (int i = first; i < last; ++i) {
            picked[static_cast<size_t>(count)] = i;
            count += static_cast<int>(mine(lines[i].victim) | mine(lines[i].killer));
        }
        for (int j = 0; j < count; ++j) {
            if (everyRecord && j + ahead < count)
                prefetchCounters(lines[picked[static_cast<size_t>(j + ahead)]], at, run, mine);
            const fragLine& f = lines[picked[static_cast<size_t>(j)]];
            const int v = f.victim;
            const int k = f.killer;
            // a line of a player without a record counts for neither
            if (static_cast<unsigned>(v) >= players || static_cast<unsigned>(k) >= players) continue;
            if (!everyRecord && (!table[v] || !table[k])) continue;
            if (f.map != map) {
                run.flush(map, pairs);
                map = f.map;
            }
            if (v == k) {
                countSuicide(at(v), f, run);
                continue;
            }
            if (mine(v)) countDeath(at(v), f, run);
            if (mine(k)) countKill(at(k), f, run);
        }
    }
    run.flush(map, pairs);
}

// Merges the parts' pairs (and counters) of the players [from, end) into
// their records.
void mergePlayers(const std::vector<plyrInfo*>& table, const Split& split, const std::vector<PartTally>& parts,
                  int from, int end) {
    const int players = static_cast<int>(table.size());
    std::vector<size_t> cursor(parts.size());
    for (size_t k = 0; k < parts.size(); ++k) {
        const std::vector<MapPair>& pairs = parts[k].pairs;
        cursor[k] = static_cast<size_t>(
            std::lower_bound(pairs.begin(), pairs.end(), from, [](const MapPair& e, int p) { return e.player < p; }) -
            pairs.begin());
    }
    std::vector<MapTally> scratch;
    int slice = 0;
    auto sliceEnd = [&](int s) { return stats::partRange(players, split.slices, s).second; };
    for (int p = from; p < end; ++p) {
        while (p >= sliceEnd(slice)) ++slice;
        plyrInfo* record = table[static_cast<size_t>(p)];
        scratch.clear();
        int sources = 0;
        for (size_t k = 0; k < parts.size(); ++k) {
            const std::vector<MapPair>& pairs = parts[k].pairs;
            size_t& c = cursor[k];
            if (c >= pairs.size() || pairs[c].player != p) continue;
            ++sources;
            for (; c < pairs.size() && pairs[c].player == p; ++c) {
                scratch.push_back({pairs[c].map, pairs[c].frags, pairs[c].deaths, pairs[c].suis, 0});
            }
        }
        if (!record) continue;
        if (sources > 1) {
            std::sort(scratch.begin(), scratch.end(),
                      [](const MapTally& a, const MapTally& b) { return a.map < b.map; });
            size_t out = 0;
            for (size_t i = 0; i < scratch.size(); ++i) {
                if (out > 0 && scratch[out - 1].map == scratch[i].map) {
                    scratch[out - 1].frags += scratch[i].frags;
                    scratch[out - 1].deaths += scratch[i].deaths;
                    scratch[out - 1].suis += scratch[i].suis;
                } else {
                    scratch[out++] = scratch[i];
                }
            }
            scratch.resize(out);
        }
        record->perMap.assign(scratch.begin(), scratch.end());
        if (split.direct()) continue;
        const int lo = stats::partRange(players, split.slices, slice).first;
        for (int c = 0; c < split.chunks; ++c) {
            const PartTally& t = parts[static_cast<size_t>(c * split.slices + slice)];
            if (!t.counts.empty()) addInto(*record, t.counts[static_cast<size_t>(p - lo)]);
        }
    }
}

// Every map's time: the durations of all its periods, first to last line.
void fillMapTime(glblInfo& g) {
    g.mapTime.assign(static_cast<size_t>(std::max(g.mapCount, 0)), 0);
    for (int n = 0; n < g.mapChangeCount; ++n) {
        const int first = g.mapChangeIdx[static_cast<size_t>(n)];
        const int last = g.mapChangeIdx[static_cast<size_t>(n) + 1] - 1;
        if (last < first) continue;  // an empty period (no frag lines at all)
        const fragLine& a = g.fragLines[static_cast<size_t>(first)];
        const fragLine& b = g.fragLines[static_cast<size_t>(last)];
        if (a.map < 0 || a.map >= g.mapCount) continue;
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

void plSeenInMaps(glblInfo& g, PlayerList& players, const Workers& w) {
    const std::vector<plyrInfo*> table = byNumber(g, players);
    std::vector<int> periods;
    stats::periodPlayers(g, w, nullptr, &periods);
    for (int n = 0; n < g.plCount; ++n) {
        plyrInfo* p = table[static_cast<size_t>(n)];
        if (!p) continue;
        p->name = g.plNames[static_cast<size_t>(n)];
        p->connects += periods[static_cast<size_t>(n)];
    }
}

void plFragsDeathsSuis(glblInfo& g, PlayerList& players, const Workers& w) {
    for (plyrInfo* p : players) p->perMap.clear();
    fillMapTime(g);
    const std::vector<plyrInfo*> table = byNumber(g, players);
    const bool everyRecord = std::find(table.begin(), table.end(), nullptr) == table.end();
    const int lines = std::max(0, std::min(g.fragLineCount, static_cast<int>(g.fragLines.size())));
    const int count = static_cast<int>(table.size());
    const Split split = splitFor(w.partsFor(lines), count);
    std::vector<PartTally> parts(static_cast<size_t>(split.parts()));
    stats::runParts(split.parts(), [&](int k) {
        const int chunk = k / split.slices;
        const int slice = k % split.slices;
        const auto [from, end] = stats::partRange(lines, split.chunks, chunk);
        const auto [lo, hi] = stats::partRange(count, split.slices, slice);
        PartTally& t = parts[static_cast<size_t>(k)];
        PairTable pairs;
        if (chunk == 0) {
            countPart(g, table, everyRecord, from, end, lo, hi, InRecords{table.data()}, pairs);
        } else {
            t.counts.assign(static_cast<size_t>(hi - lo), PlayerCounts{});
            countPart(g, table, everyRecord, from, end, lo, hi, InPart{t.counts.data(), lo}, pairs);
        }
        t.pairs = pairs.sorted();
    });
    const int merges = std::min(split.parts(), count / 1024 + 1);
    stats::runParts(merges, [&](int k) {
        const auto [from, end] = stats::partRange(count, merges, k);
        mergePlayers(table, split, parts, from, end);
    });
}

void plFPH(glblInfo& g, PlayerList& players) {
    std::printf("        Frags Per Hour and Map\n");
    for (plyrInfo* p : players) {
        for (MapTally& t : p->perMap) {
            t.fph = 0;
            if (t.map < 0 || t.map >= static_cast<int>(g.mapTime.size())) continue;
            const int time = g.mapTime[static_cast<size_t>(t.map)];
            if (time != 0) t.fph = truncToInt(t.net() / (time / 3600.0));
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
