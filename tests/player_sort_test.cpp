// Player ordering: the exchange sort by activity, netto or name, over all
// players or their leading part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/records.h"
#include "stats/player_sort.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::numbered;

namespace {

// The sort moves the pointers in table.players and leaves table.records alone, so rec(n) finds
// player n before and after it. The three counts start at the full size; tests lower them to
// shorten a range.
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
        // At position 0, B does not pass A, then C does and swaps with it, giving C, B, A; at
        // position 1, A equals B and stays. A stable sort would give 2, 0, 1 instead.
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
    // An exchange needs a strictly greater key, so neither pair of ties moves.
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
        // With 3 sorted entries of 8 the result is 2, 1, 0, 3, 4, 5, 6, 7: the leading part is
        // reversed and the rest stays, although its keys belong further forward.
        for (int k = 0; k < c.sorted; ++k) expected.push_back(c.sorted - 1 - k);
        for (int k = c.sorted; k < 8; ++k) expected.push_back(k);
        EXPECT_EQ(ps.order(), expected);
    }
}

TEST(PlayerSort, NinetyOfManyPlayersByName) {
    Players ps(120);
    ps.g.statPlayers = 90;
    // Names count down from 2000 to 1881, all with four digits, so byte order agrees with number
    // order. Players from 90 on have the smallest names and would lead if the sort went past
    // statPlayers.
    for (int n = 0; n < 120; ++n) ps.rec(n).name = numbered("N", 2000 - n);
    ps.sort(5);
    const std::vector<int> order = ps.order();
    for (int k = 0; k < 90; ++k) EXPECT_EQ(order[k], 89 - k);
    for (int k = 90; k < 120; ++k) EXPECT_EQ(order[k], k);
}

TEST(PlayerSort, NamesCompareAsUnsignedBytes) {
    // As a signed char the byte e9 is negative and would sort first; unsigned it is 233 and comes
    // last. A name that is a prefix of another goes before it.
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
    // Player 2 would move to the front if the range reached it; a count of 0 or 1 leaves nothing
    // to exchange.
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
    // Position 19 now holds the lowest activity among the players with statistics. The later sorts
    // stay within the first 20, so this value bounds both sides.
    int leastActive = ps.table.players[19]->incSum;
    ps.sort(3);
    ps.g.rankCount = 8;
    ps.sort(4);
    const PlayerList& a = ps.table.players;
    for (int k = 0; k < 20; ++k) EXPECT_GE(a[k]->incSum, leastActive) << k;
    for (int k = 20; k < 40; ++k) EXPECT_LE(a[k]->incSum, leastActive) << k;
    for (int k = 1; k < 8; ++k) EXPECT_GE(a[k - 1]->incSum, a[k]->incSum) << k;
    // Starts at 9 because the last sort put the first 8 in activity order; netto order survives
    // from position 8 on.
    for (int k = 9; k < 20; ++k) EXPECT_GE(a[k - 1]->netto, a[k]->netto) << k;
    // The ranked ones are the best netto of the players with statistics.
    double worstRanked = 100.0;
    // Activity order hides which ranked player has the lowest netto, so all 8 are searched; no
    // netto drawn above exceeds 100.0.
    for (int k = 0; k < 8; ++k) worstRanked = std::min(worstRanked, a[k]->netto);
    EXPECT_GE(worstRanked, a[8]->netto);
}

// ---------------------------------------------------------------- equivalence

// The fast player sort against the exchange procedure written out plainly:
// for i, and inside for j > i, exchange i and j when j belongs strictly
// before i. The order of equal keys must come out the same, for every mode,
// on many random arrays full of ties, and through chained sorts.
namespace zedo::detail {
// The core of the fast sort (src/stats/player_sort.cpp): dense ranks, a
// greater rank first.
void exchangeSortRanks(const std::vector<std::int32_t>& ranks, std::vector<plyrInfo*>& items, int distinct);
}  // namespace zedo::detail

using namespace zedo;

namespace {

// The plain exchange sort (every later entry swapped in when it goes before),
// over the first `count` entries: the order the fast sorts must reproduce.
template <class Before>
void referenceSort(PlayerList& players, int count, Before before) {
    if (count > static_cast<int>(players.size())) count = static_cast<int>(players.size());
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (before(*players[static_cast<size_t>(j)], *players[static_cast<size_t>(i)])) {
                std::swap(players[static_cast<size_t>(i)], players[static_cast<size_t>(j)]);
            }
        }
    }
}

void referencePlInfoSort(const glblInfo& g, PlayerList& players, int mode) {
    auto inc = [](const plyrInfo& j, const plyrInfo& i) { return j.incSum > i.incSum; };
    auto net = [](const plyrInfo& j, const plyrInfo& i) { return j.netto > i.netto; };
    auto name = [](const plyrInfo& j, const plyrInfo& i) { return i.name.compare(j.name) > 0; };
    switch (mode) {
        case 0: referenceSort(players, g.plCount, inc); break;
        case 1: referenceSort(players, g.plCount, name); break;
        case 2: referenceSort(players, g.plCount, net); break;
        case 3: referenceSort(players, g.statPlayers, net); break;
        case 4: referenceSort(players, g.rankCount, inc); break;
        case 5: referenceSort(players, g.statPlayers, name); break;
        default: break;
    }
}

// Random players whose keys come from small pools, so that ties abound.
struct Crowd {
    glblInfo g;
    PlayerTable table;

    Crowd(std::mt19937& rng, int count, int incValues, int nettoValues, int nameLetters) {
        plyrInfoInit(table, count);
        g.plCount = count;
        g.statPlayers = count <= 89 ? count : 90;
        g.rankCount = g.statPlayers < 24 ? g.statPlayers : 24;
        const std::string letters = std::string("aAbB\xe9Z", 6);
        for (plyrInfo& p : table.records) {
            p.incSum = static_cast<int>(rng() % static_cast<unsigned>(incValues)) - incValues / 4;
            p.netto = (static_cast<double>(rng() % static_cast<unsigned>(nettoValues)) - nettoValues / 2) * 12.5;
            if (p.netto == 0.0 && rng() % 2) p.netto = -0.0;  // equal to 0.0
            const size_t len = rng() % 4;
            for (size_t k = 0; k < len; ++k) {
                p.name += letters[rng() % static_cast<unsigned>(nameLetters < 6 ? nameLetters : 6)];
            }
        }
    }
};

std::vector<int> numbers(const PlayerList& players) {
    std::vector<int> out;
    for (const plyrInfo* p : players) out.push_back(p->index);
    return out;
}

void expectSameAsReference(Crowd& c, int mode, const std::string& what) {
    PlayerList expected = c.table.players;
    referencePlInfoSort(c.g, expected, mode);
    plInfoSort(c.g, c.table.players, mode);
    ASSERT_EQ(numbers(c.table.players), numbers(expected)) << what << " mode " << mode;
}

TEST(PlayerSortEquivalence, EveryModeMatchesTheProcedureOnRandomTies) {
    std::mt19937 rng(20240601);
    const int sizes[] = {0, 1, 2, 3, 5, 17, 24, 25, 89, 90, 91, 150, 400, 1500};
    const int pools[] = {1, 2, 3, 7, 40, 300, 100000};
    for (const int n : sizes) {
        for (const int pool : pools) {
            for (int mode = 0; mode <= 5; ++mode) {
                Crowd c(rng, n, pool, pool, pool < 6 ? pool : 6);
                expectSameAsReference(c, mode, std::to_string(n) + " players, pool " + std::to_string(pool));
            }
        }
    }
}

TEST(PlayerSortEquivalence, ChainedSortsMatchTheProcedure) {
    // The run's own sequence: all by activity, the names and netto tables,
    // then the ranking's activity, netto, activity; each sort starts from the
    // order the previous one left.
    std::mt19937 rng(7);
    for (const int n : {30, 120, 700, 3000}) {
        for (const int pool : {5, 60, 1000}) {
            Crowd c(rng, n, pool, pool, 6);
            for (const int mode : {0, 5, 3, 0, 3, 4, 1, 2}) {
                expectSameAsReference(c, mode, std::to_string(n) + " players, chained");
            }
        }
    }
}

TEST(PlayerSortEquivalence, OrderedAndReversedRanges) {
    // Already in order: nothing moves. Reversed (every key distinct): each
    // round carries the greatest key to the front through the whole range.
    for (const bool reversed : {false, true}) {
        std::mt19937 rng(3);
        Crowd c(rng, 2000, 10, 10, 6);
        for (plyrInfo& p : c.table.records) {
            p.incSum = reversed ? p.index : 5000 - p.index / 3;
            p.netto = reversed ? p.index * 0.5 : -p.index * 0.5;
        }
        for (const int mode : {0, 2}) {
            Crowd copy = c;
            for (size_t i = 0; i < copy.table.players.size(); ++i) {
                copy.table.players[i] = &copy.table.records[static_cast<size_t>(c.table.players[i]->index)];
            }
            expectSameAsReference(copy, mode, reversed ? "reversed" : "in order");
        }
    }
}

TEST(PlayerSortEquivalence, NettoThatIsNotANumber) {
    // Nothing belongs before a NaN, and a NaN belongs before nothing.
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        Crowd c(rng, 60, 5, 5, 6);
        for (plyrInfo& p : c.table.records) {
            if (rng() % 5 == 0) p.netto = std::numeric_limits<double>::quiet_NaN();
            if (rng() % 9 == 0) p.netto = std::numeric_limits<double>::infinity();
        }
        expectSameAsReference(c, 2, "NaN round " + std::to_string(round));
    }
}

TEST(PlayerSortEquivalence, DenseRanksMatchTheProcedure) {
    // The ranks on their own, with ranks at both ends of their range and
    // counts of ranks from one to more than the entries.
    std::mt19937 rng(99);
    for (const int n : {2, 33, 64, 65, 127, 129, 700, 5000}) {
        for (const int distinct : {1, 2, 5, 256, 257, 70000}) {
            std::vector<std::int32_t> ranks(static_cast<size_t>(n));
            for (auto& r : ranks) r = static_cast<std::int32_t>(rng() % static_cast<unsigned>(distinct));
            ranks[rng() % ranks.size()] = distinct - 1;
            ranks[rng() % ranks.size()] = 0;
            std::vector<plyrInfo> records(static_cast<size_t>(n));
            std::vector<plyrInfo*> items;
            for (size_t i = 0; i < records.size(); ++i) {
                records[i].index = static_cast<int>(i);
                records[i].incSum = ranks[i];
                items.push_back(&records[i]);
            }
            PlayerList expected = items;
            referenceSort(expected, n, [](const plyrInfo& j, const plyrInfo& i) { return j.incSum > i.incSum; });
            detail::exchangeSortRanks(ranks, items, distinct);
            ASSERT_EQ(numbers(items), numbers(expected)) << n << " entries, " << distinct << " ranks";
        }
    }
}

TEST(PlayerSortEquivalence, LargeCrowdsFullOfTies) {
    // Tens of thousands of players, as a large log has them: keys from a
    // handful of values to thousands, drawn evenly or with most players on
    // the few smallest values; then the run's chained sorts.
    std::mt19937 rng(4242);
    for (const int n : {10000, 20000}) {
        for (const int pool : {3, 40, 2500}) {
            Crowd c(rng, n, pool, pool, 6);
            if (pool > 3) {
                for (plyrInfo& p : c.table.records) {
                    if (rng() % 4 != 0) p.incSum = static_cast<int>(rng() % 4);
                }
            }
            for (const int mode : {0, 3, 4}) {
                expectSameAsReference(c, mode, std::to_string(n) + " players, pool " + std::to_string(pool));
            }
        }
    }
}

}  // namespace
