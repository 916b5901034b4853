// The weapons' boards: their sums against the weapon tallies, and the
// records in a match and in a day of play.
#include "stats/weapon_stats.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "fixtures.h"

namespace zedo {
namespace {

using test::BoardRun;
using test::feats::Line;
using test::feats::logOf;

TEST(WeaponStats, TheLeaderboardsAddUpToTheWeaponFrags) {
    for (const unsigned seed : {4u, 5u}) {
        const BoardRun run(test::randomRun(seed, 3000));
        for (int w = 0; w < kWeapSlots; ++w) {
            const WeaponBoard& b = run.weapon(w);
            EXPECT_EQ(b.frags, run.g.fragsPerWeap[static_cast<size_t>(w)]);
            EXPECT_EQ(b.deaths, run.g.deathsPerWeap[static_cast<size_t>(w)]);
            int sum = 0;
            for (size_t i = 0; i < b.players.size(); ++i) {
                sum += b.players[i].frags;
                EXPECT_GT(b.players[i].frags, 0);
                EXPECT_LE(b.players[i].frags, b.players[i].fragSum);
                if (i > 0) {
                    EXPECT_GE(b.players[i - 1].frags, b.players[i].frags);
                }
            }
            EXPECT_EQ(sum, b.frags) << w;
            EXPECT_LE(b.matchKills.figure, b.dayKills.figure) << w;
        }
    }
}

// Weapon 6 in two matches of one day of play (the day starts at 6 o'clock,
// so 02:00 of the next date is the same day), then on the next day.
TEST(WeaponStats, RecordsInAMatchAndInADay) {
    const int day = 86400;
    const BoardRun run(logOf({
        {0, 0, 1, 20 * 3600, 6},           // P0: 1 in the first match
        {0, 0, 1, 20 * 3600 + 10, 6},      // 2
        {0, 1, 0, 20 * 3600 + 20, 6},      // P1: 1
        {0, 0, 1, 20 * 3600 + 30, 5},      // another weapon
        {1, 0, 1, 20 * 3600 + 100, 6},     // a match on DM-1: P0 3 in the day
        {0, 1, 0, day + 2 * 3600, 6},      // 02:00 next date, same day: P1 2 in the day
        {0, 1, 0, day + 2 * 3600 + 5, 6},  // 3
        {0, 1, 0, day + 2 * 3600 + 6, 6},  // 4: P1 beats P0's 3
        {0, 1, 0, day + 7 * 3600, 6},      // the next day: 1
        {0, 1, 1, day + 7 * 3600 + 1, 6},  // a suicide counts nothing
    }));
    const WeaponBoard& b = run.weapon(6);
    EXPECT_EQ(b.matchKills.player, 1);  // three in the match after midnight
    EXPECT_EQ(b.matchKills.figure, 3);
    EXPECT_EQ(b.dayKills.player, 1);
    EXPECT_EQ(b.dayKills.figure, 4);
    EXPECT_EQ(b.dayKills.date, 19980706);
    EXPECT_EQ(b.dayKills.time, 20006);
    ASSERT_EQ(b.players.size(), 2u);
    EXPECT_EQ(b.players[0], (WeaponPlayer{1, 5, 5}));
    EXPECT_EQ(b.players[1], (WeaponPlayer{0, 3, 4}));
    EXPECT_EQ(run.weapon(5).matchKills.figure, 1);
    EXPECT_EQ(weaponPageName(6), "weapons/FlakCannon.html");
}

}  // namespace
}  // namespace zedo
