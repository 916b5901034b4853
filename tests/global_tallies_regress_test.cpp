// Inputs that the fuzz targets found to break the program, each kept as a
// test of the behaviour it should have had.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "fixtures.h"
#include "model/records.h"
#include "reader/log_reader.h"
#include "stats/global_tallies.h"
#include "stats/player_tallies.h"

using namespace zedo;
using zedo::test::captureStdout;
using zedo::test::TempDir;
using zedo::test::writeFile;

namespace {

std::string frag(const std::string& stamp, const std::string& map, const std::string& victim,
                 const std::string& killer) {
    return zedo::test::frag(stamp, map, victim, killer, "Shot", "Minigun", "FlakCannon");
}

struct StatsRun {
    pathSet paths;
    glblInfo g;
    PlayerTable table;
};

// The log reader and every statistics step of a run, in the run's order.
void statistics(StatsRun& r, const std::string& log) {
    writeFile("fuzz.log", log);
    r.paths.logFile = "fuzz.log";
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
    statistics(r, frag("09990503597410", "DM-Deck16", "A", "B") + frag("19981007194829", "DM-Deck16", "A", "B") +
                      frag("19981007195000", "DM-Morpheus", "B", "A") + frag("19981007195100", "DM-Deck16", "A", "B") +
                      frag("19981007200600", "DM-Deck16", "B", "A") + frag("19981007200700", "DM-Back", "A", "B") +
                      frag("09990503597410", "DM-Back", "B", "A") + frag("19981007200900", "DM-Morpheus", "A", "B") +
                      frag("19981007201000", "DM-Back", "A", "B") + frag("19981007200000", "DM-Back", "B", "A"));
    ASSERT_EQ(r.g.mapCount, 3);
    ASSERT_EQ(r.g.mapTime.size(), 3u);
    EXPECT_EQ(r.g.mapTime[0], INT_MAX);
    EXPECT_EQ(r.g.mapTime[2], INT_MIN);
}

}  // namespace
