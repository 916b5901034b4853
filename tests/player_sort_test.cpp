// Player ordering: the exchange sort by activity, netto or name, over all
// players or their leading part.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/records.h"
#include "stats/player_sort.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::numbered;

namespace {

struct Players {
    glblInfo g;
    PlayerTable table;

    explicit Players(int count) {
        plyrInfoInit(table, count);
        g.plCount = count;
        g.statPlayers = count;
        g.rankCount = count;
        for (plyrInfo& p : table.records) p.name = numbered("P", p.index);
    }
    plyrInfo& rec(int n) { return table.records[n]; }
    // The player numbers in array order.
    std::vector<int> order() const {
        std::vector<int> out;
        for (const plyrInfo* p : table.players) out.push_back(p->index);
        return out;
    }
    std::string sort(int mode) {
        return test::captureStdout([&] { plInfoSort(g, table.players, mode); });
    }
};

}  // namespace

TEST(PlayerSort, TiesFollowTheExchangeProcedure) {
    // A, B, C with 0, 0, 1: C comes first and moves A behind B.
    for (int mode : {0, 4}) {
        Players ps(3);
        ps.rec(2).incSum = 1;
        ps.sort(mode);
        EXPECT_EQ(ps.order(), (std::vector<int>{2, 1, 0})) << mode;
    }
    for (int mode : {2, 3}) {
        Players ps(3);
        ps.rec(2).netto = 1.0;
        ps.sort(mode);
        EXPECT_EQ(ps.order(), (std::vector<int>{2, 1, 0})) << mode;
    }
    // Equal keys that no third entry passes keep their order.
    Players keep(4);
    keep.rec(0).netto = 50.0;
    keep.rec(1).netto = 50.0;
    keep.rec(2).netto = -10.0;
    keep.rec(3).netto = -10.0;
    keep.sort(2);
    EXPECT_EQ(keep.order(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(PlayerSort, EachModeSortsItsLeadingPartOnly) {
    struct Case {
        int mode;
        int sorted;  // leading entries that end up in order
    };
    // plCount 8, statPlayers 5, rankCount 3
    const Case cases[] = {{0, 8}, {1, 8}, {2, 8}, {3, 5}, {4, 3}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Players ps(8);
        ps.g.statPlayers = 5;
        ps.g.rankCount = 3;
        // Every key puts the players in reverse number order.
        for (int n = 0; n < 8; ++n) {
            ps.rec(n).incSum = n;
            ps.rec(n).netto = n * 10.0 - 35.0;
            ps.rec(n).name = std::string(1, static_cast<char>('h' - n));
        }
        EXPECT_EQ(ps.sort(c.mode), "");
        std::vector<int> expected;
        for (int k = 0; k < c.sorted; ++k) expected.push_back(c.sorted - 1 - k);
        for (int k = c.sorted; k < 8; ++k) expected.push_back(k);
        EXPECT_EQ(ps.order(), expected);
    }
}

TEST(PlayerSort, NinetyOfManyPlayersByName) {
    Players ps(120);
    ps.g.statPlayers = 90;
    for (int n = 0; n < 120; ++n) ps.rec(n).name = numbered("N", 2000 - n);
    ps.sort(5);
    const std::vector<int> order = ps.order();
    for (int k = 0; k < 90; ++k) EXPECT_EQ(order[k], 89 - k);
    for (int k = 90; k < 120; ++k) EXPECT_EQ(order[k], k);
}

TEST(PlayerSort, NamesCompareAsUnsignedBytes) {
    const std::vector<std::string> names = {"ann", "\xe9mile", "Tom", "Anna", "zed", "Ann", "T"};
    Players ps(static_cast<int>(names.size()));
    for (size_t n = 0; n < names.size(); ++n) ps.rec(static_cast<int>(n)).name = names[n];
    ps.sort(1);
    std::vector<std::string> sorted;
    for (const plyrInfo* p : ps.table.players) sorted.push_back(p->name);
    EXPECT_EQ(sorted, (std::vector<std::string>{"Ann", "Anna", "T", "Tom", "ann", "zed", "\xe9mile"}));
}

TEST(PlayerSort, SmallAndEmptyRanges) {
    Players one(1);
    one.sort(0);
    EXPECT_EQ(one.order(), (std::vector<int>{0}));
    Players none(3);
    none.rec(2).incSum = 5;
    none.g.plCount = 0;
    none.g.rankCount = 1;
    none.sort(0);
    none.sort(4);
    EXPECT_EQ(none.order(), (std::vector<int>{0, 1, 2}));
}

TEST(PlayerSort, ModeOutOfRange) {
    for (int mode : {-1, 6}) {
        Players ps(3);
        ps.rec(2).incSum = 1;
        ps.rec(2).netto = 1.0;
        ps.rec(0).name = std::string(1, 'z');
        const std::string out = ps.sort(mode);
        EXPECT_EQ(out, numbered("Step 4-Err: Player struct sorting mode is out of range: ", mode) + "\n");
        EXPECT_EQ(ps.order(), (std::vector<int>{0, 1, 2}));
    }
}

TEST(PlayerSort, RankingSequenceLeavesActivityThenNetto) {
    std::mt19937 rng(7);
    Players ps(40);
    for (plyrInfo& p : ps.table.records) {
        p.incSum = std::uniform_int_distribution<int>(0, 30)(rng);
        p.netto = std::uniform_int_distribution<int>(-20, 20)(rng) * 5.0;
    }
    ps.g.statPlayers = 20;
    ps.sort(0);
    int leastActive = ps.table.players[19]->incSum;
    ps.sort(3);
    ps.g.rankCount = 8;
    ps.sort(4);
    const PlayerList& a = ps.table.players;
    for (int k = 0; k < 20; ++k) EXPECT_GE(a[k]->incSum, leastActive) << k;
    for (int k = 20; k < 40; ++k) EXPECT_LE(a[k]->incSum, leastActive) << k;
    for (int k = 1; k < 8; ++k) EXPECT_GE(a[k - 1]->incSum, a[k]->incSum) << k;
    for (int k = 9; k < 20; ++k) EXPECT_GE(a[k - 1]->netto, a[k]->netto) << k;
    // The ranked ones are the best netto of the players with statistics.
    double worstRanked = 100.0;
    for (int k = 0; k < 8; ++k) worstRanked = std::min(worstRanked, a[k]->netto);
    EXPECT_GE(worstRanked, a[8]->netto);
}
