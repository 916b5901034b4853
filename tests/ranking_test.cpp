// The ranking computation: choice of the ranked players, the head-to-head
// matrix and the scores and places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records.h"
#include "stats/ranking.h"
#include "test_util.h"

namespace zedo {
namespace {

using Matrix = std::vector<std::vector<int>>;

// A run with `count` player records, the array in player-number order.
struct RankRun {
    glblInfo g;
    PlayerTable table;
    explicit RankRun(int count) {
        plyrInfoInit(table, count);
        g.plCount = count;
        g.statPlayers = count < kMaxStatPlayers ? count : kMaxStatPlayers;
        for (int i = 0; i < count; ++i)
            table.records[static_cast<size_t>(i)].name = std::string("P").append(std::to_string(i));
    }
    // Ranks the first n positions with the given matrix.
    void rankWith(const Matrix& m) {
        g.rankCount = static_cast<int>(m.size());
        g.rankMatrix = m;
    }
    plyrInfo& at(int position) { return *table.players[static_cast<size_t>(position)]; }
    std::vector<int> places() {
        std::vector<int> out;
        for (int p = 0; p < g.rankCount; ++p) out.push_back(at(p).rankPos);
        return out;
    }
    std::vector<int> order(int count) {
        std::vector<int> out;
        for (int p = 0; p < count; ++p) out.push_back(at(p).index);
        return out;
    }
};

fragLine line(int victim, int killer, int victimWeap = 0, int killerWeap = 0) {
    fragLine f;
    f.victim = victim;
    f.killer = killer;
    f.victimWeap = victimWeap;
    f.killerWeap = killerWeap;
    return f;
}

// ---- scores and places ----

struct ScoreCase {
    const char* what;
    Matrix m;
    std::vector<double> scores;
    std::vector<int> places;
};

TEST(Ranking, ScoresAndPlaces) {
    const std::vector<ScoreCase> cases = {
        {"worked example: damping, suicide penalty, places A C B",
         {{-1, 50, 2}, {30, 0, 3}, {0, 4, -2}},
         {54.52142, 45.55556, 46.69192},
         {0, 2, 1}},
        {"5 against 3 kills weighs as 2/60, not 2/8", {{0, 5}, {3, 0}}, {50.83333, 49.16667}, {0, 1}},
        {"60 encounters are not damped further", {{0, 40}, {20, 0}}, {58.33333, 41.66667}, {0, 1}},
        // 52.5 exchanges with position 0 and moves the first 50 behind the second
        {"ties 50 50 52.5 47.5",
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 6}, {0, 0, 0, 0}},
         {50, 50, 52.5, 47.5},
         {2, 1, 0, 3}},
        {"ties 50 50 50", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {50, 50, 50}, {0, 1, 2}},
        {"only suicides scores 0, nothing at all scores 50", {{-3, 0}, {0, 0}}, {0, 50}, {1, 0}},
        {"single player without suicides", {{0}}, {50}, {0}},
        {"single player with suicides", {{-1}}, {0}, {0}},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        RankRun run(static_cast<int>(c.m.size()) + 1);  // one more player, not ranked
        run.rankWith(c.m);
        run.at(static_cast<int>(c.m.size())).rankPos = 77;
        CalcRank(run.g, run.table.players);
        for (size_t p = 0; p < c.scores.size(); ++p) {
            EXPECT_NEAR(run.at(static_cast<int>(p)).rankScore, c.scores[p], 1e-5) << "position " << p;
        }
        EXPECT_EQ(run.places(), c.places);
        EXPECT_EQ(run.at(static_cast<int>(c.m.size())).rankPos, 77);  // unranked left alone
        EXPECT_EQ(run.g.rankMatrix, c.m);                             // the matrix is only read
    }
}

TEST(Ranking, WorkedExampleScoreIsExact) {
    RankRun run(3);
    run.rankWith({{-1, 50, 2}, {30, 0, 3}, {0, 4, -2}});
    CalcRank(run.g, run.table.players);
    // terms in column order, then the penalty, then the scaling
    double a = 0.0;
    a += 20.0 / 80.0;
    a += 2.0 / 60.0;
    a -= 1.0 / 83.0;
    EXPECT_DOUBLE_EQ(run.at(0).rankScore, (a / 3 + 1) * 50.0);
    EXPECT_EQ(run.order(3), (std::vector<int>{0, 1, 2}));  // the array is not reordered
}

TEST(Ranking, NoRankedPlayersDoesNothing) {
    RankRun run(2);
    run.at(0).rankScore = 7.0;
    run.g.fragLines = {line(0, 1)};
    run.g.fragLineCount = 1;
    FillMatrixWithPlayerData(run.g, run.table.players);
    CalcRank(run.g, run.table.players);
    EXPECT_TRUE(run.g.rankMatrix.empty());
    EXPECT_EQ(run.at(0).rankScore, 7.0);
}

// ---- the matrix ----

TEST(Ranking, MatrixCountsKillsSuicidesAndWeaponNone) {
    // player numbers 0..4; positions 0, 1, 2 hold players 3, 0, 2 (1 and 4 unranked)
    RankRun run(5);
    auto& pl = run.table.players;
    pl = {&run.table.records[3], &run.table.records[0], &run.table.records[2], &run.table.records[1],
          &run.table.records[4]};
    run.g.rankCount = 3;
    testing::internal::CaptureStdout();
    matrixInit(run.g);
    testing::internal::GetCapturedStdout();
    run.g.fragLines = {
        line(0, 3),                      // 3 kills 0: M[0][1]
        line(0, 3),                      //   twice
        line(3, 2),                      // 2 kills 3: M[2][0]
        line(2, 2),                      // suicide of 2: M[2][2]
        line(2, 0, 0, 10),               // 0 kills 2 holding no weapon: M[1][2] and a suicide of 0
        line(3, 0, 10, 4),               // 0 kills 3 who held no weapon: M[1][0] and a suicide of 0
        line(3, 3, 10, 10),              // suicide of 3 with no weapon counts once
        line(1, 3),                      // unranked victim
        line(3, 4),                      // unranked killer
        line(1, 1),                      // unranked suicide
        line(99, 3),                     // numbers outside the players
        line(0, -1),        line(0, 3),  // beyond fragLineCount
    };
    run.g.fragLineCount = 12;
    FillMatrixWithPlayerData(run.g, pl);
    const Matrix expected = {{-1, 2, 0}, {1, -2, 1}, {1, 0, -1}};
    EXPECT_EQ(run.g.rankMatrix, expected);
}

// ---- the choice of the ranked players ----

TEST(Ranking, ThreePlayersAreAllRankedByActivity) {
    RankRun run(3);
    const int inc[] = {5, 20, 10};
    const double netto[] = {90, -50, 10};
    for (int i = 0; i < 3; ++i) {
        run.table.records[static_cast<size_t>(i)].incSum = inc[i];
        run.table.records[static_cast<size_t>(i)].netto = netto[i];
    }
    DetermineRealRankingPlayers(run.g, run.table.players);
    EXPECT_EQ(run.g.rankCount, 3);
    EXPECT_EQ(run.order(3), (std::vector<int>{1, 2, 0}));
}

TEST(Ranking, ChoosesTheBestNettoAmongTheMostActive) {
    // 32 players, 30 of them with statistics. Player i has incSum 100 + i, so
    // players 0 and 1 are the least active and fall outside the 30 despite the
    // best netto of all. Among players 2..31 netto is highest for even i, then
    // for the larger i; the 24 best are the 15 even and the 9 largest odd ones.
    RankRun run(32);
    run.g.statPlayers = 30;
    for (int i = 0; i < 32; ++i) {
        plyrInfo& r = run.table.records[static_cast<size_t>(i)];
        r.incSum = 100 + i;
        r.netto = i < 2 ? 99.0 : (i % 2 == 0 ? 50.0 : 0.0) + i;
    }
    DetermineRealRankingPlayers(run.g, run.table.players);
    EXPECT_EQ(run.g.rankCount, 24);
    std::vector<int> expectedRanked;  // by activity
    for (int i = 31; i >= 2; --i) {
        if (i % 2 == 0 || i >= 15) expectedRanked.push_back(i);
    }
    EXPECT_EQ(run.order(24), expectedRanked);
    // the rest of the players with statistics stay in netto order
    const std::vector<int> all = run.order(32);
    EXPECT_EQ(std::vector<int>(all.begin() + 24, all.end()), (std::vector<int>{13, 11, 9, 7, 5, 3, 1, 0}));
}

TEST(Ranking, WholeRankingOnAFewLines) {
    RankRun run(4);
    // players 0..2 are active; 3 appears once
    run.g.fragLines = {line(1, 0), line(1, 0), line(2, 1), line(2, 2), line(0, 3), line(0, 1)};
    run.g.fragLineCount = 6;
    const int inc[] = {4, 4, 2, 1};
    const double netto[] = {0, 0, -100, 100};
    for (int i = 0; i < 4; ++i) {
        run.table.records[static_cast<size_t>(i)].incSum = inc[i];
        run.table.records[static_cast<size_t>(i)].netto = netto[i];
    }
    run.g.statPlayers = 3;  // player 3 gets no statistics
    const std::string console = test::captureStdout([&] {
        DetermineRealRankingPlayers(run.g, run.table.players);
        matrixInit(run.g);
        FillMatrixWithPlayerData(run.g, run.table.players);
        CalcRank(run.g, run.table.players);
    });
    EXPECT_EQ(console, "");  // the ranking's console lines are the driver's
    EXPECT_EQ(run.g.rankCount, 3);
    EXPECT_EQ(run.order(3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(run.g.rankMatrix, (Matrix{{0, 2, 0}, {1, 0, 1}, {0, 0, -1}}));
    // 0: (1/60) / 2; 1: (-1/60 + 1/60) / 3; 2: (-1/60 - 1/2) / 2
    EXPECT_NEAR(run.at(0).rankScore, (1.0 / 60 / 2 + 1) * 50, 1e-9);
    EXPECT_NEAR(run.at(1).rankScore, 50.0, 1e-9);
    EXPECT_NEAR(run.at(2).rankScore, ((-1.0 / 60 - 0.5) / 2 + 1) * 50, 1e-9);
    EXPECT_EQ(run.places(), (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace zedo
