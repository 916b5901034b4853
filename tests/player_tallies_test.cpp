// Player tallies: connects, frags, deaths and suicides by weapon, damage type,
// alternate fire and map, the map times, frags per hour and netto.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <string>

#include "fixtures.h"
#include "model/records.h"
#include "reader/log_reader.h"
#include "stats/global_tallies.h"
#include "stats/player_tallies.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::numbered;

namespace {

// Tests fill this by position, so the order of the fields matters. Trailing fields that are left
// out are 0, and for dmg, vw and kw that is a real slot: {0, 1, 0} is a frag by player 0 on player
// 1, on map 0, with weapon 0 on both sides.
struct Line {
    int map = 0;
    int victim = 0;
    int killer = 0;
    int dmg = 0;
    int vw = 0;
    int kw = 0;
    int valt = 0;
    int kalt = 0;
    int sec = 0;  // seconds after midnight of 5 July 1998
};

// Builds a run's frag lines by hand and runs the global and player tallies.
struct Log {
    glblInfo g;
    PlayerTable table;

    Log& add(const Line& l) {
        fragLine f;
        f.date = 19980705;
        // Packs the second of the day as HHMMSS: 4300 gives 1 * 10000 + 11 * 100 + 40 = 11140,
        // that is 01:11:40.
        f.time = l.sec / 3600 * 10000 + l.sec / 60 % 60 * 100 + l.sec % 60;
        f.map = l.map;
        f.victim = l.victim;
        f.killer = l.killer;
        f.dmgType = l.dmg;
        f.victimWeap = l.vw;
        f.killerWeap = l.kw;
        f.victimAlt = l.valt != 0;
        f.killerAlt = l.kalt != 0;
        g.fragLines.push_back(f);
        g.fragLineCount = static_cast<int>(g.fragLines.size());
        // Player numbers index plNames, so the list grows until it covers both numbers. A log that
        // names only player 2 still gets P0, P1 and P2 and a plCount of 3.
        for (int p : {l.victim, l.killer}) {
            while (static_cast<int>(g.plNames.size()) <= p) g.plNames.push_back(numbered("P", g.plNames.size()));
        }
        while (static_cast<int>(g.mapNames.size()) <= l.map) g.mapNames.push_back(numbered("DM-", g.mapNames.size()));
        g.plCount = static_cast<int>(g.plNames.size());
        g.mapCount = static_cast<int>(g.mapNames.size());
        return *this;
    }

    // The players in player-number order, or in the order `order` gives.
    Log& tally(const std::vector<int>& order = {}) {
        // The global steps come first because the player steps read their results from g, such as
        // mapTime for plFPH. plFPH and plNettoPercent in turn work on the counts of
        // plFragsDeathsSuis, so they follow it.
        MapChanges(g);
        PlayersPerMap(g);
        FragsDeathsSuis(g);
        FillweapFDMatrix(g);
        plyrInfoInit(table, g.plCount);
        if (!order.empty()) {
            // Only the pointers are rearranged. The records keep the index of their player number,
            // so p(n) and d(n) find the same player whatever the order; order is meant to hold
            // every player number once.
            for (size_t i = 0; i < order.size(); ++i) table.players[i] = &table.records[order[i]];
        }
        // Captured, the headings that the steps print can be compared as text and do not mix with
        // the test runner's output.
        console = test::captureStdout([&] {
            plSeenInMaps(g, table.players);
            plFragsDeathsSuis(g, table.players);
            plFPH(g, table.players);
            plNettoPercent(g, table.players);
        });
        // With plCount as the limit the details are counted for every position. d() depends on
        // that, since it dereferences detail, which is null for a player whose details were not
        // counted.
        plWeaponDetails(g, table.players, g.plCount);
        return *this;
    }

    plyrInfo& p(int n) { return table.records[n]; }
    const PageDetail& d(int n) { return *table.records[n].detail; }
    std::string console;
};

int sum(const auto& a) { return std::accumulate(a.begin(), a.end(), 0); }

// One per-map figure of a player on maps 0..maps-1 (0 where they did not play).
std::vector<int> onMaps(const plyrInfo& p, int32_t MapTally::*field, int maps) {
    std::vector<int> out;
    for (int m = 0; m < maps; ++m) out.push_back(tallyOnMap(p, m).*field);
    return out;
}

// One per-map figure of a player summed over the maps they played.
int overMaps(const plyrInfo& p, int32_t MapTally::*field) {
    int total = 0;
    for (const MapTally& t : p.perMap) total += t.*field;
    return total;
}

// A random log of 12 players on up to 5 maps.
Log randomLog(unsigned seed, int lines) {
    Log log;
    // The same seed and line count must give the same log again: tests build two logs this way and
    // compare their tallies.
    log.g = test::randomRun(seed, lines, {.lastPlayer = 11, .lastMap = 4});
    return log;
}

}  // namespace

// Adds up the figures of all players and holds them against the run's global totals, which are
// counted separately from the same lines. The checks inside the loop tie each player's own sums to
// each other.
TEST(PlayerTallies, TalliesAgreeWithTheGlobalOnesOnRandomLogs) {
    Log log = randomLog(11, 3000);
    log.tally();
    const glblInfo& g = log.g;
    int connects = 0, fragSum = 0, dmgTypes = 0;
    int fragsPerMap = 0, deathsPerMap = 0, suisPerMap = 0;
    for (const plyrInfo& p : log.table.records) {
        connects += p.connects;
        fragSum += p.fragSum;
        const PageDetail& d = *p.detail;
        dmgTypes += sum(d.dmgTypes);
        fragsPerMap += overMaps(p, &MapTally::frags);
        deathsPerMap += overMaps(p, &MapTally::deaths);
        suisPerMap += overMaps(p, &MapTally::suis);
        // Every frag and suicide has a weapon slot or a damage type here.
        EXPECT_EQ(overMaps(p, &MapTally::frags), p.fragSum);
        EXPECT_EQ(overMaps(p, &MapTally::suis), p.suiSum);
        // Not an equality: a victim who held no weapon dies on the map but has no weapon slot, so
        // the sum over the maps can be larger.
        EXPECT_LE(p.deathSum, overMaps(p, &MapTally::deaths));
        // one entry for each map played, in map order
        for (size_t i = 0; i < p.perMap.size(); ++i) {
            const MapTally& t = p.perMap[i];
            // An entry exists only where something was counted, so a map the player never appeared
            // on has none.
            EXPECT_GT(t.frags + t.deaths + t.suis, 0);
            if (i > 0) {
                EXPECT_LT(p.perMap[i - 1].map, t.map);
            }
        }
        EXPECT_EQ(p.incSum, p.fragSum + p.deathSum + p.suiSum);
        EXPECT_EQ(d.altIncSum, d.altFragSum + d.altDeathSum + d.altSuiSum);
        EXPECT_LE(d.altFragSum, p.fragSum);
        EXPECT_LE(d.altDeathSum, p.deathSum);
        EXPECT_LE(d.altSuiSum, p.suiSum);
        EXPECT_EQ(sum(d.deaths), p.deathSum);
        EXPECT_EQ(sum(d.suis), p.suiSum);
        // Works only if each player has a counted incident in the 3000 lines. With incSum 0 the
        // expected value would be 0.0 / 0, a NaN, which equals nothing.
        EXPECT_DOUBLE_EQ(p.netto, (p.fragSum - p.deathSum - p.suiSum) * 100.0 / p.incSum);
    }
    int weaponlessFrags = 0;
    for (const fragLine& f : g.fragLines) {
        // Weapon number 10 stands for no weapon. Suicides are kept out here because totalSuis has
        // them already; only lines between two players change sides between frags and suicides.
        weaponlessFrags += f.victim != f.killer && (f.victimWeap == 10 || f.killerWeap == 10);
    }
    // Without such a line in the random log the two adjusted totals further down would prove
    // nothing about weaponless frags.
    ASSERT_GT(weaponlessFrags, 0);
    EXPECT_EQ(connects, g.plServed);
    EXPECT_EQ(fragSum, sum(g.fragsPerWeap));
    EXPECT_EQ(dmgTypes, g.fragLineCount);
    // Each frag line between two players is a death of its victim on the map, with or without
    // weapons, so this total needs no correction.
    EXPECT_EQ(deathsPerMap, g.totalFrags);
    // A frag in which either side held no weapon is booked as a suicide of the killer. The
    // players' frags are therefore lower than the global total by that number, and their suicides
    // higher by the same number.
    EXPECT_EQ(fragsPerMap, g.totalFrags - weaponlessFrags);
    EXPECT_EQ(suisPerMap, g.totalSuis + weaponlessFrags);
    EXPECT_EQ(log.console, "        Frags Per Hour and Map\n        Netto Percent Calculation\n");
}

TEST(PlayerTallies, TalliesFollowThePlayerNumberNotThePosition) {
    Log plain = randomLog(12, 500);
    plain.tally();
    Log shuffled = randomLog(12, 500);
    std::vector<int> order(static_cast<size_t>(shuffled.g.plCount));
    std::iota(order.begin(), order.end(), 0);
    // Turns 0, 1, ..., n-1 round, so that position 0 holds the last player number and a tally that
    // took the position for the number would land in the wrong record.
    std::reverse(order.begin(), order.end());
    shuffled.tally(order);
    for (int n = 0; n < plain.g.plCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(shuffled.p(n).name, plain.p(n).name);
        EXPECT_EQ(shuffled.p(n).connects, plain.p(n).connects);
        EXPECT_EQ(shuffled.p(n).frags, plain.p(n).frags);
        EXPECT_EQ(shuffled.d(n).suis, plain.d(n).suis);
        EXPECT_EQ(shuffled.p(n).perMap, plain.p(n).perMap);
        EXPECT_EQ(shuffled.p(n).netto, plain.p(n).netto);
    }
}

TEST(PlayerTallies, NamesAndConnects) {
    Log log;
    // Player 2 plays in periods 0 and 2 only, several lines each.
    log.add({0, 0, 2}).add({0, 2, 1}).add({0, 2, 2}).add({1, 0, 1}).add({2, 2, 0}).add({2, 1, 2});
    log.tally();
    EXPECT_EQ(log.p(0).name, "P0");
    EXPECT_EQ(log.p(2).name, "P2");
    // The six lines form three periods, on maps 0, 1 and 2. Player 0 is in all of them, as victim
    // or killer, and counts once per period, not once per line.
    EXPECT_EQ(log.p(0).connects, 3);
    EXPECT_EQ(log.p(1).connects, 3);
    EXPECT_EQ(log.p(2).connects, 2);
}

TEST(PlayerTallies, NettoPercent) {
    struct Case {
        int frags, deaths, suis;
        double netto;
    };
    const Case cases[] = {
        {3, 1, 0, 50.0}, {1, 3, 0, -50.0}, {2, 0, 0, 100.0}, {0, 0, 2, -100.0}, {1, 1, 1, -100.0 / 3}};
    // Player 0 is the one measured. {3, 1, 0} gives (3 - 1) * 100 / 4 = 50, and {1, 1, 1} gives (1
    // - 1 - 1) * 100 / 3. Deaths and suicides both count against the player.
    for (const Case& c : cases) {
        Log log;
        for (int i = 0; i < c.frags; ++i) log.add({0, 1, 0});
        for (int i = 0; i < c.deaths; ++i) log.add({0, 0, 1});
        for (int i = 0; i < c.suis; ++i) log.add({0, 0, 0});
        log.tally();
        EXPECT_EQ(log.p(0).incSum, c.frags + c.deaths + c.suis);
        EXPECT_DOUBLE_EQ(log.p(0).netto, c.netto) << c.frags << "/" << c.deaths << "/" << c.suis;
    }
}

TEST(PlayerTallies, NettoOfAPlayerWithoutCountedIncidentsIsZero) {
    Log log;
    // Unknown weapons and damage types leave nothing in the summed arrays.
    log.add({0, 0, 1, 0, -1, -1}).add({0, 1, 1, -1, 0, 0});
    log.tally();
    EXPECT_EQ(log.p(0).incSum, 0);
    EXPECT_EQ(log.p(1).incSum, 0);
    // The percentage divides by incSum, so a sum of 0 has to be caught; the result is then a plain
    // 0 and not NaN.
    EXPECT_EQ(log.p(0).netto, 0.0);
    EXPECT_EQ(log.p(1).netto, 0.0);
    // The per-map counts are still made.
    EXPECT_EQ(tallyOnMap(log.p(1), 0).frags, 1);
    EXPECT_EQ(tallyOnMap(log.p(1), 0).suis, 1);
}

TEST(PlayerTallies, FragWithBothWeaponsAndAlternateFire) {
    Log log;
    // Player 1 kills player 0 twice. First the killer fires weapon 4 in alternate mode while the
    // victim holds 3; then the killer uses 6 and the victim holds 5 in alternate mode.
    log.add({0, 0, 1, 2, 3, 4, 0, 1});
    log.add({1, 0, 1, 2, 5, 6, 1, 0});
    log.tally();
    const plyrInfo& v = log.p(0);
    const plyrInfo& k = log.p(1);
    EXPECT_EQ(k.frags[4], 1);
    EXPECT_EQ(k.frags[6], 1);
    EXPECT_EQ(k.detail->altFrags[4], 1);
    EXPECT_EQ(k.detail->altFragSum, 1);
    // Deaths go by the weapon the victim held, 3 and 5, not by the one that killed, 4 and 6. The
    // alternate flags follow the same split: each side's flag touches only that side's tallies.
    EXPECT_EQ(v.detail->deaths[3], 1);
    EXPECT_EQ(v.detail->deaths[5], 1);
    EXPECT_EQ(v.detail->altDeaths[5], 1);
    EXPECT_EQ(v.detail->altDeathSum, 1);
    EXPECT_EQ(v.detail->altFragSum + v.detail->altSuiSum + k.detail->altDeathSum + k.detail->altSuiSum, 0);
    EXPECT_EQ(onMaps(k, &MapTally::frags, 2), (std::vector<int>{1, 1}));
    EXPECT_EQ(onMaps(v, &MapTally::deaths, 2), (std::vector<int>{1, 1}));
    EXPECT_EQ(k.suiSum + v.suiSum, 0);
}

TEST(PlayerTallies, IncidentsWithoutAWeapon) {
    Log log;
    // killer held no weapon, both flags set
    log.add({0, 0, 1, 4, 3, 10, 1, 1});
    log.tally();
    // The killer has no weapon slot to credit, so the line becomes a suicide of the killer, filed
    // under damage type 4.
    EXPECT_EQ(log.d(1).suis[4], 1);
    EXPECT_EQ(tallyOnMap(log.p(1), 0).suis, 1);
    EXPECT_EQ(log.d(1).altSuis[4], 1);
    EXPECT_EQ(log.p(1).fragSum, 0);
    EXPECT_EQ(tallyOnMap(log.p(1), 0).frags, 0);
    // The victim's side is unaffected by the change: the death is still filed under the weapon
    // held, 3, along with its own alternate flag.
    EXPECT_EQ(log.d(0).deaths[3], 1);
    EXPECT_EQ(log.d(0).altDeaths[3], 1);
    EXPECT_EQ(tallyOnMap(log.p(0), 0).deaths, 1);

    // victim held no weapon: a death on the map but in no weapon slot
    Log log2;
    log2.add({0, 0, 1, 4, 10, 3, 1, 0});
    log2.tally();
    // One side without a weapon is enough to turn the frag into a suicide of the killer, even
    // though the killer held weapon 3 here.
    EXPECT_EQ(log2.d(1).suis[4], 1);
    // The alternate count of such a suicide comes from the killer's flag, which is 0. The victim's
    // flag is 1 but has no death slot to go with, so it is not counted either.
    EXPECT_EQ(log2.d(1).altSuiSum, 0);
    EXPECT_EQ(log2.p(1).fragSum, 0);
    EXPECT_EQ(log2.p(0).deathSum, 0);
    EXPECT_EQ(log2.d(0).altDeathSum, 0);
    EXPECT_EQ(tallyOnMap(log2.p(0), 0).deaths, 1);

    // suicide without a weapon, alternate fire
    Log log3;
    log3.add({0, 0, 0, 6, 10, 10, 1, 0});
    log3.tally();
    EXPECT_EQ(log3.d(0).suis[6], 1);
    // In a real suicide the victim's flag decides: it is 1 here while the killer's is 0.
    EXPECT_EQ(log3.d(0).altSuis[6], 1);
    EXPECT_EQ(tallyOnMap(log3.p(0), 0).suis, 1);
    EXPECT_EQ(log3.p(0).incSum, 1);
}

TEST(PlayerTallies, UnknownNumbersCountNowhereButTheRestCounts) {
    Log log;
    log.add({0, 0, 1, 4, 3, -1, 0, 1});  // unknown killer weapon
    log.add({0, 0, 1, -1, 3, 2});        // unknown damage type
    log.tally();
    EXPECT_EQ(log.p(1).fragSum, 1);
    EXPECT_EQ(log.p(1).frags[2], 1);
    // The flag of the first line is set, but without a known weapon there is no slot for it, so
    // the alternate sum stays at 0.
    EXPECT_EQ(log.d(1).altFragSum, 0);
    // The map counts do not look at the weapon number, so both frags count here while fragSum has
    // only the one with weapon 2.
    EXPECT_EQ(tallyOnMap(log.p(1), 0).frags, 2);
    EXPECT_EQ(log.d(0).deaths[3], 2);
    EXPECT_EQ(sum(log.d(0).dmgTypes), 1);
    EXPECT_EQ(log.d(0).dmgTypes[4], 1);
}

TEST(PlayerTallies, DamageTypesOfShotsBelongToTheKiller) {
    Log log;
    // Type 10 comes from a suicide, where both sides are the same player. Of the other lines,
    // types 11 and 12 are credited to the killer, and types 2 and 9 to the victim.
    log.add({0, 0, 0, 10}).add({0, 0, 1, 2}).add({0, 0, 1, 11}).add({0, 1, 0, 12}).add({0, 1, 0, 9});
    log.tally();
    EXPECT_EQ(log.d(0).dmgTypes[10], 1);
    EXPECT_EQ(log.d(0).dmgTypes[2], 1);
    EXPECT_EQ(log.d(1).dmgTypes[11], 1);
    EXPECT_EQ(log.d(0).dmgTypes[12], 1);
    EXPECT_EQ(log.d(1).dmgTypes[9], 1);
    // Types 10, 2 and 12 for player 0, types 11 and 9 for player 1: five lines, five counts, so no
    // line is booked to both sides.
    EXPECT_EQ(sum(log.d(0).dmgTypes), 3);
    EXPECT_EQ(sum(log.d(1).dmgTypes), 2);
}

TEST(PlayerTallies, DetailsOnlyForThePlayersAskedAndTheSameWhenCountedOnDemand) {
    Log all = randomLog(13, 2000);
    all.tally();  // every player's detail
    Log some = randomLog(13, 2000);
    // The reduced run leaves out the other global steps and the hourly and netto figures; the sums
    // and details compared below must come out the same without them.
    MapChanges(some.g);
    plyrInfoInit(some.table, some.g.plCount);
    test::captureStdout([&] { plFragsDeathsSuis(some.g, some.table.players); });
    // The limit of plWeaponDetails counts positions from the front of the array. Reversed, the
    // first three positions hold the player numbers n-1, n-2 and n-3.
    std::reverse(some.table.players.begin(), some.table.players.end());
    plWeaponDetails(some.g, some.table.players, 3);  // the last three player numbers
    const int n = some.g.plCount;
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const plyrInfo& p = some.p(i);
        // Checked before weaponDetail is called, so that counting on demand cannot hide which
        // details plWeaponDetails made.
        EXPECT_EQ(p.detail.get() != nullptr, i >= n - 3);
        const PageDetail& d = weaponDetail(some.g, p);  // counted now for the others
        const PageDetail& want = all.d(i);
        EXPECT_EQ(d.deaths, want.deaths);
        EXPECT_EQ(d.suis, want.suis);
        EXPECT_EQ(d.dmgTypes, want.dmgTypes);
        EXPECT_EQ(d.altFrags, want.altFrags);
        EXPECT_EQ(d.altDeaths, want.altDeaths);
        EXPECT_EQ(d.altSuis, want.altSuis);
        EXPECT_EQ(d.altIncSum, want.altIncSum);
        EXPECT_EQ(p.frags, all.p(i).frags);
        EXPECT_EQ(p.incSum, all.p(i).incSum);
    }
}

TEST(PlayerTallies, MapTimeSumsEveryPeriodOfAMap) {
    Log log;
    log.add({0, 0, 1, 0, 0, 0, 0, 0, 3600}).add({0, 0, 1, 0, 0, 0, 0, 0, 4200});  // A: 600 s
    log.add({1, 0, 1, 0, 0, 0, 0, 0, 4300}).add({1, 0, 1, 0, 0, 0, 0, 0, 4600});  // B: 300 s
    log.add({2, 0, 1, 0, 0, 0, 0, 0, 4700});                                      // C: one line
    log.add({0, 0, 1, 0, 0, 0, 0, 0, 4800}).add({0, 0, 1, 0, 0, 0, 0, 0, 5100});  // A again: 300 s
    log.add({1, 1, 0, 0, 0, 0, 0, 0, 5200}).add({1, 1, 0, 0, 0, 0, 0, 0, 5200});  // B again: same stamp
    log.tally();
    EXPECT_EQ(log.g.mapChangeCount, 5);
    // A period lasts from its first line to its last, so the 100 s between A and B belong to no
    // map. A has 600 + 300 s, B has 300 + 0 s, and C with its single line has 0.
    EXPECT_EQ(log.g.mapTime, (std::vector<int>{900, 300, 0}));
    // 4 frags of player 1 on A in 900 s: 16 an hour; B: 2 - 2 = 0 net.
    EXPECT_EQ(onMaps(log.p(1), &MapTally::fph, 3), (std::vector<int>{16, 0, 0}));
    // The same lines seen from the other side: 4 deaths in 900 s are -16 an hour. On C the time is
    // 0 and the rate is set to 0, not divided.
    EXPECT_EQ(onMaps(log.p(0), &MapTally::fph, 3), (std::vector<int>{-16, 0, 0}));
}

TEST(PlayerTallies, MapTimesMatchThePeriodsOnRandomLogs) {
    Log log = randomLog(13, 2000);
    log.tally();
    const glblInfo& g = log.g;
    int periods = 0;
    for (int n = 0; n < g.mapChangeCount; ++n) {
        // Period n runs from mapChangeIdx[n] to the line before mapChangeIdx[n + 1], so the index
        // list needs a closing entry behind the last period.
        const fragLine& a = g.fragLines[g.mapChangeIdx[n]];
        const fragLine& b = g.fragLines[g.mapChangeIdx[n + 1] - 1];
        // Unpacks HHMMSS: 11140 gives 1 * 3600 + 11 * 60 + 40 = 4300. The date is ignored, so the
        // difference is right only for a period that starts and ends on the same day.
        auto secs = [](const fragLine& f) { return f.time / 10000 * 3600 + f.time / 100 % 100 * 60 + f.time % 100; };
        periods += secs(b) - secs(a);
    }
    EXPECT_GT(periods, 0);
    EXPECT_EQ(sum(g.mapTime), periods);
}

TEST(PlayerTallies, FragsPerHour) {
    struct Case {
        int net;
        int seconds;
        int fph;
    };
    // The rate is net * 3600 / seconds, cut to a whole number: 3 in 1800 s give 6, and 1 in 7200 s
    // is 0.5 and gives 0. No playing time gives 0 whatever the net is.
    const Case cases[] = {{3, 1800, 6}, {1, 7200, 0}, {-1, 900, -4}, {5, 0, 0}, {-7, 3600, -7}};
    glblInfo g;
    g.mapCount = static_cast<int>(std::size(cases));
    PlayerTable table;
    plyrInfoInit(table, 1);
    plyrInfo& p = table.records[0];
    for (size_t j = 0; j < std::size(cases); ++j) {
        // Entry j of mapTime belongs to map j. The fields are map, frags, deaths, suicides and
        // rate; the rate starts at 99 so that a case in which plFPH writes nothing is noticed,
        // above all the one with 0 seconds.
        g.mapTime.push_back(cases[j].seconds);
        // net = frags - deaths - suicides, with some of each
        p.perMap.push_back({static_cast<int32_t>(j), cases[j].net + 3, 2, 1, 99});
    }
    const std::string out = test::captureStdout([&] { plFPH(g, table.players); });
    EXPECT_EQ(out, "        Frags Per Hour and Map\n");
    for (size_t j = 0; j < std::size(cases); ++j) EXPECT_EQ(p.perMap[j].fph, cases[j].fph) << j;
}

// ---------------------------------------------------------------- found by fuzzing

// Inputs that the fuzz targets found to break the program, each kept as a
// test of the behaviour it should have had.
using namespace zedo;
using zedo::test::captureStdout;
using zedo::test::TempDir;
using zedo::test::writeFile;

namespace {

// Fixes the damage type and both weapons, as these tests vary only the stamp, the map and the two
// players.
std::string frag(const std::string& stamp, const std::string& map, const std::string& victim,
                 const std::string& killer) {
    return zedo::test::frag(stamp, map, victim, killer, "Shot", "Minigun", "FlakCannon");
}

// Owned by the test, so the results can still be read after statistics() returns. The pointers in
// table.players refer to the records of the same table.
struct StatsRun {
    pathSet paths;
    glblInfo g;
    PlayerTable table;
};

// The log reader and every statistics step of a run, in the run's order.
void statistics(StatsRun& r, const std::string& log) {
    // The name is relative, so a test creates its TempDir before it calls this.
    writeFile("fuzz.log", log);
    r.paths.logFile = "fuzz.log";
    // Must come before the reader, which fills g from the log; the later steps work on the lines
    // and counts it leaves there.
    glblInfoInit(r.g);
    captureStdout([&] {
        readLOGparse(r.paths, r.g);
        MapChanges(r.g);
        PlayersPerMap(r.g);
        FragsDeathsSuis(r.g);
        FillweapFDMatrix(r.g);
        plyrInfoInit(r.table, r.g.plCount);
        plSeenInMaps(r.g, r.table.players);
        plFragsDeathsSuis(r.g, r.table.players);
        plFPH(r.g, r.table.players);
        plNettoPercent(r.g, r.table.players);
    });
}

// A map played in several periods whose durations add up past the 32-bit
// range (a bogus stamp makes one period last centuries): its time stays at the
// limit instead of overflowing, in both directions.
TEST(GlobalTalliesRegress, MapTimeOfReturningMapsSaturates) {
    TempDir dir;
    StatsRun r;
    // The first Deck16 period runs from year 999 to 1998, far above the 68 years that fit into 31
    // bits of seconds, and its second period adds 900 s more. Back goes the other way: its first
    // period ends in year 999, and the second subtracts 600 s.
    statistics(r, frag("09990503597410", "DM-Deck16", "A", "B") + frag("19981007194829", "DM-Deck16", "A", "B") +
                      frag("19981007195000", "DM-Morpheus", "B", "A") + frag("19981007195100", "DM-Deck16", "A", "B") +
                      frag("19981007200600", "DM-Deck16", "B", "A") + frag("19981007200700", "DM-Back", "A", "B") +
                      frag("09990503597410", "DM-Back", "B", "A") + frag("19981007200900", "DM-Morpheus", "A", "B") +
                      frag("19981007201000", "DM-Back", "A", "B") + frag("19981007200000", "DM-Back", "B", "A"));
    ASSERT_EQ(r.g.mapCount, 3);
    ASSERT_EQ(r.g.mapTime.size(), 3u);
    // Maps are numbered as they first appear, so Deck16 is 0 and Back is 2. An addition that
    // wrapped would flip the sign here once the later period was added.
    EXPECT_EQ(r.g.mapTime[0], INT_MAX);
    EXPECT_EQ(r.g.mapTime[2], INT_MIN);
}

}  // namespace
