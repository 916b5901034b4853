// Global tallies: map periods, players per period, frags and suicides by
// weapon and damage type, the weapon-against-weapon matrix.
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "fixtures.h"
#include "stats/global_tallies.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::numbered;

namespace {

// Builds a run's frag lines by hand; players and maps get names on first use.
struct Log {
    glblInfo g;

    // Appends one line and keeps the counts in step with the vectors. Names are filled up to the
    // highest index used, so a single line with player 2 alone makes three names and plCount 3.
    // Weapons and damage type default to 0, which is a real slot and so gets counted. Returning
    // *this lets calls be chained.
    Log& add(int map, int victim, int killer, int dmg = 0, int vw = 0, int kw = 0) {
        fragLine f;
        f.date = 19980705;
        f.map = map;
        f.victim = victim;
        f.killer = killer;
        f.dmgType = dmg;
        f.victimWeap = vw;
        f.killerWeap = kw;
        g.fragLines.push_back(f);
        g.fragLineCount = static_cast<int>(g.fragLines.size());
        for (int p : {victim, killer}) {
            while (static_cast<int>(g.plNames.size()) <= p) g.plNames.push_back(numbered("P", g.plNames.size()));
        }
        while (static_cast<int>(g.mapNames.size()) <= map) g.mapNames.push_back(numbered("DM-", g.mapNames.size()));
        g.plCount = static_cast<int>(g.plNames.size());
        g.mapCount = static_cast<int>(g.mapNames.size());
        return *this;
    }

    // PlayersPerMap counts within the periods that MapChanges records, so it has to come after it.
    glblInfo& tally() {
        MapChanges(g);
        PlayersPerMap(g);
        FragsDeathsSuis(g);
        FillweapFDMatrix(g);
        return g;
    }
};

// A random log of 15 players on up to 6 maps.
Log randomLog(unsigned seed, int lines) {
    Log log;
    log.g = test::randomRun(seed, lines, {.lastPlayer = 14, .lastMap = 5});
    return log;
}

// Works for arrays and vectors alike. The start value 0 makes the sum an int.
int sum(const auto& a) { return std::accumulate(a.begin(), a.end(), 0); }

}  // namespace

// A line is either a frag or a suicide, and a weapon's frags are its matrix row, its deaths its
// column. The row and column checks need random lines without unknown weapons: a weapon of -1 on
// one side is still counted on the other side but gets no matrix cell, as the slot cases below
// show.
TEST(GlobalTallies, InvariantsHoldOnRandomLogs) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Log log = randomLog(seed, 3000);
        const glblInfo& g = log.tally();
        SCOPED_TRACE(seed);
        EXPECT_EQ(g.totalFrags + g.totalSuis, g.fragLineCount);
        EXPECT_EQ(sum(g.incPerDmg), g.fragLineCount);
        EXPECT_EQ(sum(g.suisPerDmg), g.totalSuis);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(sum(g.weapFDMatrix[k]), g.fragsPerWeap[k]) << "row " << k;
            int column = 0;
            for (int r = 0; r < 10; ++r) column += g.weapFDMatrix[r][k];
            EXPECT_EQ(column, g.deathsPerWeap[k]) << "column " << k;
        }
        // Frags with weapon 10 on a side are frags without a weapon count.
        EXPECT_LT(sum(g.fragsPerWeap), g.totalFrags);
        EXPECT_EQ(sum(g.fragsPerWeap), sum(g.deathsPerWeap));
    }
}

TEST(GlobalTallies, PeriodsAndTheirPlayersOnRandomLogs) {
    for (unsigned seed : {4u, 5u}) {
        Log log = randomLog(seed, 3000);
        const glblInfo& g = log.tally();
        SCOPED_TRACE(seed);
        ASSERT_GT(g.mapChangeCount, 20);
        // mapChangeIdx holds the first line of each period plus a closing entry equal to the line
        // count, so period n runs from entry n up to, but not including, entry n + 1. The sizes
        // are asserted because the loop below indexes by them.
        ASSERT_EQ(g.mapChangeIdx.size(), static_cast<size_t>(g.mapChangeCount) + 1);
        ASSERT_EQ(g.plPerMapChange.size(), static_cast<size_t>(g.mapChangeCount));
        EXPECT_EQ(g.mapChangeIdx.front(), 0);
        EXPECT_EQ(g.mapChangeIdx.back(), g.fragLineCount);
        int served = 0;
        for (int n = 0; n < g.mapChangeCount; ++n) {
            const int first = g.mapChangeIdx[n];
            const int end = g.mapChangeIdx[n + 1];
            ASSERT_LT(first, end);
            std::set<int> seen;
            for (int i = first; i < end; ++i) {
                EXPECT_EQ(g.fragLines[i].map, g.fragLines[first].map);
                seen.insert(g.fragLines[i].victim);
                seen.insert(g.fragLines[i].killer);
            }
            // The first period has no line before it; first - 1 would be -1.
            if (n > 0) {
                EXPECT_NE(g.fragLines[first].map, g.fragLines[first - 1].map);
            }
            // The set holds a player once per period, whether met as victim, as killer or as both.
            EXPECT_EQ(g.plPerMapChange[n], static_cast<int>(seen.size())) << "period " << n;
            served += static_cast<int>(seen.size());
        }
        EXPECT_EQ(g.plServed, served);
        // Maps come back, so there are more periods than maps.
        EXPECT_GT(g.mapChangeCount, g.mapCount);
    }
}

TEST(GlobalTallies, MapPeriodsAndThePlayersTheyServed) {
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> lines;  // map, victim, killer
        std::vector<int> idx;                   // mapChangeIdx
        std::vector<int> players;               // plPerMapChange
        int served, maps, names;
    };
    const Case cases[] = {
        {"one map", {{0, 0, 1}, {0, 1, 0}, {0, 2, 2}}, {0, 3}, {3}, 3, 1, 3},
        // A lone suicide counts one player, the other periods two.
        {"A, B, A: three periods on two maps",
         {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {0, 2, 3, 5},
         {2, 1, 2},
         5,
         2,
         2},
        {"players served count once per period",
         {{0, 0, 1}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {2, 0, 1}, {2, 0, 1}},
         {0, 3, 4, 6},
         {2, 2, 2},
         6,
         3,
         2},
        {"an empty log is one empty period", {}, {0, 0}, {0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log log;
        for (const auto& [map, victim, killer] : c.lines) log.add(map, victim, killer);
        const glblInfo& g = log.tally();
        EXPECT_EQ(g.mapChangeCount, static_cast<int>(c.idx.size()) - 1);
        EXPECT_EQ(g.mapChangeIdx, c.idx);
        EXPECT_EQ(g.plPerMapChange, c.players);
        EXPECT_EQ(g.plServed, c.served);
        EXPECT_EQ(g.mapCount, c.maps);
        EXPECT_EQ(g.plCount, c.names);
        EXPECT_EQ(g.totalFrags + g.totalSuis, static_cast<int>(c.lines.size()));
    }
}

TEST(GlobalTallies, ManyMapChangesAreAllRecordedAndReported) {
    const std::string warning = "Step 4-Err: MapChangesAndPlayerCount() too many map changes >=1022.\n";
    // periods -> messages: one for every change met with 1022 or more periods recorded
    const std::vector<std::pair<int, int>> cases = {{1022, 0}, {1023, 1}, {1030, 8}};
    // 1030 periods print 1030 - 1022 = 8 lines and are still recorded in full: the warning does
    // not stop the recording.
    for (auto [periods, messages] : cases) {
        Log log;
        for (int n = 0; n < periods; ++n) log.add(n % 2, 0, 1).add(n % 2, 1, 0);
        const std::string out = test::captureStdout([&] { MapChanges(log.g); });
        std::string expected;
        for (int k = 0; k < messages; ++k) expected += warning;
        EXPECT_EQ(out, expected) << periods;
        EXPECT_EQ(log.g.mapChangeCount, periods);
        ASSERT_EQ(log.g.mapChangeIdx.size(), static_cast<size_t>(periods) + 1);
        EXPECT_EQ(log.g.mapChangeIdx[periods - 1], 2 * (periods - 1));
        EXPECT_EQ(log.g.mapChangeIdx[periods], 2 * periods);
        PlayersPerMap(log.g);
        EXPECT_EQ(log.g.plServed, 2 * periods);
    }
}

TEST(GlobalTallies, WeaponAndDamageSlots) {
    struct Case {
        const char* what;
        int victim, killer, dmg, vw, kw;
        int frags, suis;    // totalFrags, totalSuis
        int fragW, deathW;  // fragsPerWeap[kw], deathsPerWeap[vw] where they have a slot
        int inc, suiDmg;    // incPerDmg[dmg], suisPerDmg[dmg] where dmg has a slot
        int cell;           // weapFDMatrix[kw][vw] where both have a slot
    };
    // Weapon 10 on either side keeps a frag out of both weapon counts and the matrix. Weapon -1
    // drops just its own side: with killer weapon -1 the victim's weapon 2 still gets its death. A
    // suicide counts for no weapon, and damage type -1 leaves both damage counts alone, though the
    // frag or suicide total still rises.
    const Case cases[] = {
        {"plain frag", 0, 1, 3, 2, 4, 1, 0, 1, 1, 1, 0, 1},
        {"killer held no weapon", 0, 1, 3, 2, 10, 1, 0, 0, 0, 1, 0, 0},
        {"victim held no weapon", 0, 1, 3, 10, 4, 1, 0, 0, 0, 1, 0, 0},
        {"suicide with weapons", 0, 0, 3, 2, 4, 0, 1, 0, 0, 1, 1, 0},
        {"suicide without weapon", 0, 0, 3, 10, 10, 0, 1, 0, 0, 1, 1, 0},
        {"unknown killer weapon", 0, 1, 3, 2, -1, 1, 0, 0, 1, 1, 0, 0},
        {"unknown victim weapon", 0, 1, 3, -1, 4, 1, 0, 1, 0, 1, 0, 0},
        {"unknown damage type", 0, 1, -1, 2, 4, 1, 0, 1, 1, 0, 0, 1},
        {"unknown damage suicide", 0, 0, -1, 2, 4, 0, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log log;
        log.add(0, c.victim, c.killer, c.dmg, c.vw, c.kw);
        const glblInfo& g = log.tally();
        EXPECT_EQ(g.totalFrags, c.frags);
        EXPECT_EQ(g.totalSuis, c.suis);
        const bool kwSlot = c.kw >= 0 && c.kw < 10;
        const bool vwSlot = c.vw >= 0 && c.vw < 10;
        const bool dmgSlot = c.dmg >= 0;
        // The sums catch a count put in a wrong slot. The single slots are read just where the
        // index is in range, since 10 and -1 have none.
        EXPECT_EQ(sum(g.fragsPerWeap), c.fragW);
        EXPECT_EQ(sum(g.deathsPerWeap), c.deathW);
        if (kwSlot) {
            EXPECT_EQ(g.fragsPerWeap[c.kw], c.fragW);
        }
        if (vwSlot) {
            EXPECT_EQ(g.deathsPerWeap[c.vw], c.deathW);
        }
        EXPECT_EQ(sum(g.incPerDmg), c.inc);
        EXPECT_EQ(sum(g.suisPerDmg), c.suiDmg);
        if (dmgSlot) {
            EXPECT_EQ(g.incPerDmg[c.dmg], c.inc);
            EXPECT_EQ(g.suisPerDmg[c.dmg], c.suiDmg);
        }
        int cells = 0;
        for (const auto& row : g.weapFDMatrix) cells += sum(row);
        EXPECT_EQ(cells, c.cell);
        if (kwSlot && vwSlot) {
            EXPECT_EQ(g.weapFDMatrix[c.kw][c.vw], c.cell);
        }
    }
}

TEST(GlobalTallies, MatrixIsKillerWeaponByVictimWeapon) {
    Log log;
    // The last two arguments are the victim's weapon and then the killer's, while the matrix is
    // indexed the other way round. Two frags of 7 against 2 fill cell [7][2], one of 2 against 7
    // fills [2][7], and the suicide with weapon 3 leaves [3][3] at 0.
    log.add(0, 0, 1, 0, 2, 7).add(0, 1, 0, 0, 2, 7).add(0, 1, 0, 0, 7, 2).add(0, 2, 2, 0, 3, 3);
    const glblInfo& g = log.tally();
    EXPECT_EQ(g.weapFDMatrix[7][2], 2);
    EXPECT_EQ(g.weapFDMatrix[2][7], 1);
    EXPECT_EQ(g.weapFDMatrix[3][3], 0);
    EXPECT_EQ(g.fragsPerWeap[7], 2);
    EXPECT_EQ(g.deathsPerWeap[2], 2);
}
