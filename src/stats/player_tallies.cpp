// Player tallies: the periods each player took part in, frags, deaths and
// suicides by weapon and map, the time of each map, frags per hour and the
// netto percentage; the per-weapon details of the players whose page is
// written.
//
// The frag lines are counted in parts that run at the same time. With few
// players, the parts split the lines and each counts every player into
// counters of its own, added up afterwards. Where counters for every part
// would take too much memory, each part takes a slice of the players (blocks
// of player numbers in turn) and the lines go to the parts a window at a
// time: the parts find side by side which slices each line of their share of
// the window concerns and list the lines of every slice in log order, then
// each counts its own slice's lines, so each line is looked at a fixed number
// of times whatever the number of parts. Either way the counters of a part
// are small enough to stay in its core's cache. Per-map counts are kept only
// for the maps a player played: a part counts the players of a run of lines
// on one map side by side and then adds them to a table of (player, map)
// pairs. All counts are sums, so every split gives the same figures.
#include "stats/player_tallies.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <thread>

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

// The frag lines counted: those read, as far as the records hold them.
int linesOf(const glblInfo& g) { return std::max(0, std::min(g.fragLineCount, static_cast<int>(g.fragLines.size()))); }

constexpr std::uint8_t kNoSlice = 0xff;  // a player number without a record
// Players go to the slices in blocks of this many numbers, so that two
// parts' records seldom share a cache line.
constexpr int kBlock = 64;

// The slice of each player number (kNoSlice: no record); `slices` is 1 to 255.
std::vector<std::uint8_t> slicesOf(const std::vector<plyrInfo*>& table, int slices) {
    std::vector<std::uint8_t> slice(table.size(), kNoSlice);
    for (size_t p = 0; p < table.size(); ++p) {
        if (table[p]) slice[p] = static_cast<std::uint8_t>(p / kBlock % static_cast<size_t>(slices));
    }
    return slice;
}

// Hands the lines [0, lines) that concern the players of each slice to
// take(s, count, index): for slice s, `count` lines, the i-th of them
// index(i), in log order, in a few calls a window of lines. A line whose
// victim or killer has no record (a number out of range or without one)
// goes to no slice. Each part lists the lines of its share of a window by
// slice, then, once every part has listed its share, takes its own slice's
// lines of every share, while the next window is listed in the other set of
// lists.
template <class Take>
void sweepBySlice(const fragLine* f, int lines, const std::vector<std::uint8_t>& slice, int slices, Take&& take) {
    const auto known = static_cast<unsigned>(slice.size());
    const std::uint8_t* const sl = slice.data();
    if (slices <= 1) {
        take(0, lines, [](int i) { return i; });
        return;
    }
    constexpr int kWindow = 1 << 18;
    const auto n = static_cast<size_t>(slices);
    const int windows = (lines + kWindow - 1) / kWindow;
    // two sets (windows in turn) of lists [share * n + slice]
    std::array<std::vector<std::vector<std::int32_t>>, 2> listed{std::vector<std::vector<std::int32_t>>(n * n),
                                                                 std::vector<std::vector<std::int32_t>>(n * n)};
    auto list = [&](int w, int share) {
        const int from = w * kWindow;
        const auto [a, b] = stats::partRange(std::min(lines, from + kWindow) - from, slices, share);
        std::vector<std::int32_t>* const mine = &listed[static_cast<size_t>(w % 2)][static_cast<size_t>(share) * n];
        for (size_t s = 0; s < n; ++s) mine[s].clear();
        for (int i = from + a; i < from + b; ++i) {
            const auto v = static_cast<unsigned>(f[i].victim);
            const auto k = static_cast<unsigned>(f[i].killer);
            if (v >= known || k >= known || sl[v] == kNoSlice || sl[k] == kNoSlice) continue;
            mine[sl[v]].push_back(i);
            if (sl[k] != sl[v]) mine[sl[k]].push_back(i);
        }
    };
    auto takeSlice = [&](int w, int s) {
        for (size_t share = 0; share < n; ++share) {
            const std::vector<std::int32_t>& l = listed[static_cast<size_t>(w % 2)][share * n + static_cast<size_t>(s)];
            take(s, static_cast<int>(l.size()), [&l](int i) { return l[static_cast<size_t>(i)]; });
        }
    };
    std::barrier sync(slices);
    const bool together = stats::runTogether(slices, [&](int part) {
        try {
            for (int w = 0; w < windows; ++w) {
                list(w, part);
                sync.arrive_and_wait();
                takeSlice(w, part);
            }
        } catch (...) {
            sync.arrive_and_drop();  // the others go on; the run ends with the exception
            throw;
        }
    });
    if (together) return;
    for (int w = 0; w < windows; ++w) {
        for (int part = 0; part < slices; ++part) list(w, part);
        for (int part = 0; part < slices; ++part) takeSlice(w, part);
    }
}

// (In the counts below, alternate fire and the owner of a damage type are
// added as 0 or 1: they follow no pattern a branch could learn.)

// Shot, decapitated and detonated belong to the killer, the rest to the victim.
inline int killerOwnsDamage(int dmgType) { return dmgType >= 10; }

// The tallies of one slice: the figures of its players, line after line, in
// counters of the slice's own (small enough to stay in the core's cache,
// where the records are spread over the memory), and their per-map counts.
class SliceTally {
public:
    SliceTally(const std::vector<std::uint8_t>& slice, int part, int slices)
        : slice_(slice.data()),
          known_(static_cast<unsigned>(slice.size())),
          part_(static_cast<std::uint8_t>(part)),
          slices_(slices),
          counts_((slice.size() / kBlock / static_cast<size_t>(slices) + 1) * kBlock),
          run_(static_cast<int>(counts_.size())) {}

    void line(const fragLine& f) {
        const int v = f.victim;
        const int k = f.killer;
        // a line of a player without a record counts for neither
        if (static_cast<unsigned>(v) >= known_ || static_cast<unsigned>(k) >= known_ || slice_[v] == kNoSlice ||
            slice_[k] == kNoSlice)
            return;
        if (f.map != map_) {
            run_.flush(map_, pairs_);  // nothing before the first line
            map_ = f.map;
        }
        if (v == k) {
            const int s = slot(v);
            counts_[static_cast<size_t>(s)].suiSum += isDmgType(f.dmgType);
            ++run_.of(v, s).suis;
            return;
        }
        if (slice_[v] == part_) {
            const int s = slot(v);
            counts_[static_cast<size_t>(s)].deathSum += isWeapon(f.victimWeap);
            ++run_.of(v, s).deaths;
        }
        if (slice_[k] == part_) {
            const int s = slot(k);
            Counts& c = counts_[static_cast<size_t>(s)];
            if (f.victimWeap != kWeapNone && f.killerWeap != kWeapNone) {
                if (isWeapon(f.killerWeap)) ++c.frags[static_cast<size_t>(f.killerWeap)];
                ++run_.of(k, s).frags;
            } else {
                // A frag in which a player held no weapon counts as the killer's suicide.
                c.suiSum += isDmgType(f.dmgType);
                ++run_.of(k, s).suis;
            }
        }
    }

    // Adds the counts of the slice's players [from, end) to their records.
    void addTo(const std::vector<plyrInfo*>& table, size_t from, size_t end) const {
        for (size_t p = from; p < end; ++p) {
            if (slice_[p] != part_) continue;
            const Counts& c = counts_[static_cast<size_t>(slot(static_cast<int>(p)))];
            plyrInfo& r = *table[p];
            for (size_t w = 0; w < c.frags.size(); ++w) r.frags[w] += c.frags[w];
            r.deathSum += c.deathSum;
            r.suiSum += c.suiSum;
        }
    }

    // The (player, map) pairs of the slice's players, by player and map.
    std::vector<MapPair> pairs() {
        run_.flush(map_, pairs_);
        return pairs_.sorted();
    }

private:
    // A player's place among the players of the slice.
    int slot(int p) const { return p / kBlock / slices_ * kBlock + p % kBlock; }

    struct Counts {
        WeapCounts frags{};
        int deathSum = 0;
        int suiSum = 0;
    };
    const std::uint8_t* slice_;
    unsigned known_;
    std::uint8_t part_;
    int slices_;
    std::vector<Counts> counts_;  // by slot
    RunCounts run_;
    PairTable pairs_;
    int map_ = INT32_MIN;  // the map of the run of lines being counted
};

// Gives each player of `pairs` (one slice's, by player and map) its perMap.
void fillPerMap(const std::vector<plyrInfo*>& table, const std::vector<MapPair>& pairs) {
    for (size_t i = 0; i < pairs.size();) {
        size_t j = i;
        while (j < pairs.size() && pairs[j].player == pairs[i].player) ++j;
        plyrInfo* record = table[static_cast<size_t>(pairs[i].player)];
        record->perMap.reserve(j - i);
        for (; i < j; ++i) record->perMap.push_back({pairs[i].map, pairs[i].frags, pairs[i].deaths, pairs[i].suis, 0});
    }
}

// Counts the per-weapon details of line `f` into `victim` and `killer` (each
// null when that player's detail is not counted).
void countDetail(const fragLine& f, PageDetail* victim, PageDetail* killer) {
    const int d = f.dmgType;
    const bool dmgKnown = isDmgType(d);
    const auto ds = static_cast<size_t>(d);
    if (f.victim == f.killer) {
        if (victim && dmgKnown) {
            ++victim->suis[ds];
            victim->altSuis[ds] += f.victimAlt != 0;
            ++victim->dmgTypes[ds];
        }
        return;
    }
    if (victim) {
        const int w = f.victimWeap;
        if (isWeapon(w)) {
            ++victim->deaths[static_cast<size_t>(w)];
            victim->altDeaths[static_cast<size_t>(w)] += f.victimAlt != 0;
        }
        if (dmgKnown) victim->dmgTypes[ds] += 1 - killerOwnsDamage(d);
    }
    if (killer) {
        if (f.victimWeap != kWeapNone && f.killerWeap != kWeapNone) {
            if (isWeapon(f.killerWeap)) killer->altFrags[static_cast<size_t>(f.killerWeap)] += f.killerAlt != 0;
        } else if (dmgKnown) {
            ++killer->suis[ds];
            killer->altSuis[ds] += f.killerAlt != 0;
        }
        if (dmgKnown) killer->dmgTypes[ds] += killerOwnsDamage(d);
    }
}

template <size_t N>
int sumOf(const std::array<int, N>& a) {
    return SUM(a.data(), static_cast<int>(N));
}

void finishDetail(PageDetail& d) {
    d.altFragSum = sumOf(d.altFrags);
    d.altDeathSum = sumOf(d.altDeaths);
    d.altSuiSum = sumOf(d.altSuis);
    d.altIncSum = d.altFragSum + d.altDeathSum + d.altSuiSum;
}

// The bytes of the counters a part keeps for each player (its counts and
// the mark of its run of lines on one map), and the most that the parts of
// countByLines may keep together.
constexpr size_t kPartBytes = 56;
constexpr size_t kPartsBudget = size_t{16} << 20;

// With few players: the parts split the lines, each counting every player
// into counters of its own, added up player by player afterwards.
void countByLines(const std::vector<plyrInfo*>& table, const fragLine* f, int lines, int parts) {
    std::vector<std::uint8_t> everyone(table.size(), kNoSlice);
    for (size_t p = 0; p < table.size(); ++p) {
        if (table[p]) everyone[p] = 0;
    }
    std::vector<SliceTally> tallies;
    tallies.reserve(static_cast<size_t>(parts));
    for (int k = 0; k < parts; ++k) tallies.emplace_back(everyone, 0, 1);
    std::vector<std::vector<MapPair>> pairs(static_cast<size_t>(parts));
    stats::runParts(parts, [&](int k) {
        const auto [from, end] = stats::partRange(lines, parts, k);
        SliceTally& t = tallies[static_cast<size_t>(k)];
        for (int i = from; i < end; ++i) t.line(f[i]);
        pairs[static_cast<size_t>(k)] = t.pairs();
    });
    const int count = static_cast<int>(table.size());
    const int merges = std::min(parts, count / 1024 + 1);
    stats::runParts(merges, [&](int m) {
        const auto [from, end] = stats::partRange(count, merges, m);
        std::vector<size_t> cursor(pairs.size());
        for (size_t k = 0; k < pairs.size(); ++k) {
            const std::vector<MapPair>& mine = pairs[k];
            cursor[k] = static_cast<size_t>(
                std::lower_bound(mine.begin(), mine.end(), from, [](const MapPair& e, int p) { return e.player < p; }) -
                mine.begin());
            tallies[k].addTo(table, static_cast<size_t>(from), static_cast<size_t>(end));
        }
        std::vector<MapTally> scratch;
        for (int p = from; p < end; ++p) {
            scratch.clear();
            int sources = 0;
            for (size_t k = 0; k < pairs.size(); ++k) {
                const std::vector<MapPair>& mine = pairs[k];
                size_t& c = cursor[k];
                if (c >= mine.size() || mine[c].player != p) continue;
                ++sources;
                for (; c < mine.size() && mine[c].player == p; ++c)
                    scratch.push_back({mine[c].map, mine[c].frags, mine[c].deaths, mine[c].suis, 0});
            }
            if (scratch.empty()) continue;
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
            table[static_cast<size_t>(p)]->perMap.assign(scratch.begin(), scratch.end());
        }
    });
}

// With many players: the parts split the players into slices, each counting
// its own into counters of its own, from the lists of their lines.
void countBySlices(const std::vector<plyrInfo*>& table, const fragLine* f, int lines, int slices) {
    const std::vector<std::uint8_t> slice = slicesOf(table, slices);
    std::vector<SliceTally> tallies;
    tallies.reserve(static_cast<size_t>(slices));
    for (int s = 0; s < slices; ++s) tallies.emplace_back(slice, s, slices);
    sweepBySlice(f, lines, slice, slices, [&](int s, int n, auto index) {
        SliceTally& t = tallies[static_cast<size_t>(s)];
        for (int i = 0; i < n; ++i) t.line(f[index(i)]);
    });
    stats::runParts(slices, [&](int s) {
        SliceTally& t = tallies[static_cast<size_t>(s)];
        t.addTo(table, 0, table.size());
        fillPerMap(table, t.pairs());
    });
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
    const int lines = linesOf(g);
    const int count = static_cast<int>(table.size());
    const int parts = w.partsFor(lines);
    const fragLine* const f = g.fragLines.data();
    if (parts > 1 && static_cast<size_t>(parts) * table.size() * kPartBytes <= kPartsBudget) {
        countByLines(table, f, lines, parts);
    } else {
        countBySlices(table, f, lines, std::clamp(std::min(parts, (count + kBlock - 1) / kBlock), 1, 255));
    }
    for (plyrInfo* p : players) {
        p->fragSum = sumOf(p->frags);
        p->incSum = p->fragSum + p->deathSum + p->suiSum;
    }
}

void plWeaponDetails(const glblInfo& g, const PlayerList& players, int count) {
    count = std::clamp(count, 0, static_cast<int>(players.size()));
    std::vector<PageDetail*> detail(static_cast<size_t>(std::max(g.plCount, 0)), nullptr);
    for (int i = 0; i < count; ++i) {
        const plyrInfo* p = players[static_cast<size_t>(i)];
        if ((p->detail && p->detail->counted) || p->index < 0 || p->index >= g.plCount) continue;
        detail[static_cast<size_t>(p->index)] = &p->detail.extra();
    }
    const auto known = static_cast<unsigned>(detail.size());
    const int lines = linesOf(g);
    const fragLine* const f = g.fragLines.data();
    for (int i = 0; i < lines; ++i) {
        const auto v = static_cast<unsigned>(f[i].victim);
        const auto k = static_cast<unsigned>(f[i].killer);
        // a line of a player without a record counts for neither
        if (v >= known || k >= known || !(detail[v] || detail[k])) continue;
        countDetail(f[i], detail[v], v == k ? nullptr : detail[k]);
    }
    for (int i = 0; i < count; ++i) {
        const plyrInfo* p = players[static_cast<size_t>(i)];
        if (p->index >= 0 && p->index < g.plCount && detail[static_cast<size_t>(p->index)]) {
            finishDetail(*p->detail);
            p->detail->counted = true;
        }
    }
}

const PageDetail& weaponDetail(const glblInfo& g, const plyrInfo& p) {
    if (p.detail && p.detail->counted) return *p.detail;
    p.detail.extra();
    const unsigned n = static_cast<unsigned>(std::max(g.plCount, 0));
    const auto me = static_cast<unsigned>(p.index);
    if (me < n) {
        const int lines = linesOf(g);
        const fragLine* const f = g.fragLines.data();
        for (int i = 0; i < lines; ++i) {
            const auto v = static_cast<unsigned>(f[i].victim);
            const auto k = static_cast<unsigned>(f[i].killer);
            if ((v != me && k != me) || v >= n || k >= n) continue;
            countDetail(f[i], v == me ? p.detail.get() : nullptr, k == me && v != me ? p.detail.get() : nullptr);
        }
    }
    finishDetail(*p.detail);
    p.detail->counted = true;
    return *p.detail;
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
        p->incSum = p->fragSum + p->deathSum + p->suiSum;
        // A player whose every incident went uncounted has no netto.
        p->netto = p->incSum == 0 ? 0.0 : (p->fragSum - p->deathSum - p->suiSum) * 100.0 / p->incSum;
    }
}

}  // namespace zedo
