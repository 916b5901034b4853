// The maps' boards: their sums against the frag inventory, the matches, the
// sprees and records on a map, and the pages' names.
#include "stats/map_stats.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "fixtures.h"

namespace zedo {
namespace {

using test::BoardRun;
using test::feats::Line;
using test::feats::logOf;

TEST(MapStats, TheBoardsAddUpToTheFragInventory) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        const BoardRun run(test::randomRun(seed, 3000));
        int frags = 0, suis = 0, incidents = 0, matches = 0;
        for (const MapBoard& b : run.g.mapBoards->maps) {
            int pf = 0, pd = 0, ps = 0, hours = 0;
            for (const MapPlayer& p : b.players) {
                pf += p.frags;
                pd += p.deaths;
                ps += p.suis;
            }
            for (const int h : b.hours) hours += h;
            EXPECT_EQ(pf, b.frags);
            EXPECT_EQ(pd, b.frags);
            EXPECT_EQ(ps, b.suis);
            EXPECT_EQ(hours, b.incidents);
            EXPECT_EQ(b.frags + b.suis, b.incidents);
            for (size_t i = 1; i < b.players.size(); ++i) {
                EXPECT_GE(b.players[i - 1].frags, b.players[i].frags);
            }
            frags += b.frags;
            suis += b.suis;
            incidents += b.incidents;
            matches += b.matches;
        }
        EXPECT_EQ(frags, run.g.totalFrags);
        EXPECT_EQ(suis, run.g.totalSuis);
        EXPECT_EQ(incidents, run.g.fragLineCount);
        EXPECT_EQ(matches, static_cast<int>(run.matchStarts.size()));
    }
}

// Two matches on DM-0 (the second after an idle hour) around one on DM-1:
// a spree ends with the killer's death and with the match; the time played
// leaves the idle hour out.
TEST(MapStats, SpreesRecordsAndTimeByMatch) {
    const BoardRun run(logOf({
        {0, 0, 1, 0},                   // P0 kills P1
        {0, 0, 1, 10},                  // 2
        {0, 0, 2, 20},                  // 3
        {0, 1, 0, 30},                  // P1 kills P0: P0's spree ends at 3
        {0, 0, 1, 40},                  // P0: 1
        {1, 2, 0, 100},                 // DM-1
        {0, 0, 1, 3700},                // a new match on DM-0: P0 starts again
        {0, 0, 1, 3710},                // 2
        {0, 2, 2, 3720},                // P2's suicide
        {0, 0, 1, 3730, kWeapNone, 0},  // a frag without a weapon: no kill
    }));
    const MapBoard& m0 = run.map(0);
    EXPECT_EQ(m0.matches, 2);
    EXPECT_EQ(m0.seconds, 40 + 30);
    EXPECT_EQ(m0.incidents, 9);
    EXPECT_EQ(m0.frags, 8);
    EXPECT_EQ(m0.suis, 1);
    ASSERT_EQ(m0.players.size(), 3u);
    EXPECT_EQ(m0.players[0], (MapPlayer{0, 7, 1, 0, 3}));
    EXPECT_EQ(m0.players[1], (MapPlayer{1, 1, 6, 0, 1}));
    EXPECT_EQ(m0.players[2], (MapPlayer{2, 0, 1, 1, 0}));
    EXPECT_EQ(m0.bestSpree.player, 0);
    EXPECT_EQ(m0.bestSpree.figure, 3);
    EXPECT_EQ(m0.bestSpree.time, 20);    // the kill that reached it first
    EXPECT_EQ(m0.matchKills.figure, 4);  // the first match's four kills
    EXPECT_EQ(run.map(1).matches, 1);
    EXPECT_EQ(run.map(1).players.size(), 2u);
}

TEST(MapStats, PageNamesAreSafeAndStable) {
    const struct {
        std::vector<std::string> maps;
        std::vector<std::string> pages;
    } cases[] = {
        {{"DM-Deck16", "CTF-Face_II"}, {"maps/DM-Deck16.html", "maps/CTF-Face_II.html"}},
        {{"../../etc/passwd", "<script>&\"x\"", ""},
         {"maps/______etc_passwd.html", "maps/_script___x_.html", "maps/map.html"}},
        {{"DM a", "DM_a", "dm_A", "DM_a-2"},
         {"maps/DM_a.html", "maps/DM_a-2.html", "maps/dm_A-3.html", "maps/DM_a-2-2.html"}},
        {{"DM-\xe9t\xe9", std::string(80, 'x')}, {"maps/DM-_t_.html", "maps/" + std::string(64, 'x') + ".html"}},
    };
    for (const auto& c : cases) EXPECT_EQ(mapPageNames(c.maps), c.pages) << c.maps.front();
    // a map's name depends only on the maps before it
    EXPECT_EQ(mapPageNames({"DM a", "DM_a", "DM-x"})[1], mapPageNames({"DM a", "DM_a"})[1]);
}

}  // namespace
}  // namespace zedo
