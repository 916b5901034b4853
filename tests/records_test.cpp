// Fresh records: the global record, the player records and the ranking
// matrix start empty, the player records numbered in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records.h"
#include "test_util.h"

namespace {

using zedo::test::captureStdout;

TEST(RecordInit, NewRecordsAreEmpty) {
    zedo::glblInfo g;
    // Values other than zero go in first, scalars and array elements alike, so the zeros expected
    // below can only come from glblInfoInit and not from a fresh record's defaults.
    g.totalFrags = 5;
    g.plCount = 3;
    g.incPerDmg[4] = 2;
    g.weapFDMatrix[9][9] = 1;
    zedo::glblInfoInit(g);
    EXPECT_EQ(g.totalFrags, 0);
    EXPECT_EQ(g.plCount, 0);
    EXPECT_EQ(g.incPerDmg[4], 0);
    EXPECT_EQ(g.weapFDMatrix[9][9], 0);
    EXPECT_EQ(g.rankCount, 0);
    EXPECT_TRUE(g.rankMatrix.empty());

    zedo::PlayerTable table;
    zedo::plyrInfoInit(table, 0);
    EXPECT_TRUE(table.players.empty());
    EXPECT_TRUE(table.records.empty());
    // The same table is used again after the empty case, so this call has to grow it from no
    // players to three.
    zedo::plyrInfoInit(table, 3);
    // Stops the test on a wrong size, since the loop indexes players up to 2 and dereferences each
    // entry.
    ASSERT_EQ(table.players.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const zedo::plyrInfo& p = *table.players[static_cast<size_t>(i)];
        EXPECT_EQ(p.index, i);
        EXPECT_EQ(p.incSum, 0);
        EXPECT_EQ(p.netto, 0.0);
        EXPECT_TRUE(p.perMap.empty());
    }
}

TEST(RecordInit, RankingMatrixOfRankCountRows) {
    for (int n : {0, 1, 24}) {
        zedo::glblInfo g;
        // Set before matrixInit, which takes the size from it: 24 gives 24 rows of 24 zeros, 0
        // gives no rows.
        g.rankCount = n;
        EXPECT_EQ(captureStdout([&] { zedo::matrixInit(g); }), "");  // the model prints nothing
        ASSERT_EQ(g.rankMatrix.size(), static_cast<size_t>(n));
        for (const auto& row : g.rankMatrix) EXPECT_EQ(row, std::vector<int>(static_cast<size_t>(n), 0));
    }
}

}  // namespace
