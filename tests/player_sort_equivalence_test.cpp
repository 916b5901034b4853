// The fast player sort against the exchange procedure written out plainly:
// for i, and inside for j > i, exchange i and j when j belongs strictly
// before i. The order of equal keys must come out the same, for every mode,
// on many random arrays full of ties, and through chained sorts.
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
