// The per-map player tallies are counted in a side table while the frag
// lines are read, or (when players times maps is too large for that) in the
// records' own arrays. Both ways must give the counts of the rules: a frag
// counts for the victim's deaths and the killer's frags on the line's map, a
// suicide for the victim's suicides, a frag with weapon "None" for the
// killer's suicides and the victim's deaths.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "zedo/records.h"
#include "zedo/stats.h"
#include "zedo/subs.h"

using namespace zedo;

namespace {

void checkPerMapCounts(int players, int maps, int lines, unsigned seed) {
    std::mt19937 rng(seed);
    glblInfo g;
    g.plCount = players;
    g.mapCount = maps;
    for (int i = 0; i < lines; ++i) {
        fragLine f;
        f.date = 19981005;
        f.time = 120000 + i % 60;
        f.map = static_cast<int>(rng() % static_cast<unsigned>(maps));
        f.victim = static_cast<int>(rng() % static_cast<unsigned>(players));
        f.killer = rng() % 10 == 0 ? f.victim : static_cast<int>(rng() % static_cast<unsigned>(players));
        f.victimWeap = static_cast<int>(rng() % 12) - 1;  // -1 .. 10
        f.killerWeap = static_cast<int>(rng() % 12) - 1;
        f.dmgType = static_cast<int>(rng() % 14) - 1;
        g.fragLines.push_back(f);
    }
    g.fragLineCount = lines;
    MapChanges(g);
    PlayerTable table;
    plyrInfoInit(table, players);
    plFragsDeathsSuis(g, table.players);

    // [player, map] -> frags, deaths, suicides
    std::map<std::pair<int, int>, std::tuple<int, int, int>> want;
    for (const fragLine& f : g.fragLines) {
        if (f.victim == f.killer) {
            ++std::get<2>(want[{f.victim, f.map}]);
        } else if (f.victimWeap != kWeapNone && f.killerWeap != kWeapNone) {
            ++std::get<1>(want[{f.victim, f.map}]);
            ++std::get<0>(want[{f.killer, f.map}]);
        } else {
            ++std::get<2>(want[{f.killer, f.map}]);
            ++std::get<1>(want[{f.victim, f.map}]);
        }
    }
    for (const plyrInfo& p : table.records) {
        ASSERT_EQ(p.fragsPerMap.size(), static_cast<size_t>(maps));
        for (int m = 0; m < maps; ++m) {
            const auto it = want.find({p.index, m});
            const auto counts = it == want.end() ? std::tuple<int, int, int>{} : it->second;
            const auto got = std::tuple<int, int, int>{p.fragsPerMap[static_cast<size_t>(m)],
                                                       p.deathsPerMap[static_cast<size_t>(m)],
                                                       p.suisPerMap[static_cast<size_t>(m)]};
            ASSERT_EQ(got, counts) << players << " players, " << maps << " maps: player " << p.index << " map " << m;
        }
    }
}

TEST(PerfTallies, PerMapCountsInTheSideTable) { checkPerMapCounts(300, 25, 20000, 1); }

TEST(PerfTallies, PerMapCountsInTheRecordsWhenTooManyForTheSideTable) {
    // 5,600 players on 1,000 maps: 16.8 million counters, past the side table.
    checkPerMapCounts(5600, 1000, 20000, 2);
}

}  // namespace
