// A whole run on a small log, checked line by line: every console line of the
// run in its order, and the player pages named by player number while the
// array is ordered by activity.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "main/driver.h"
#include "model/vocabulary.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::captureStdout;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;

using zedo::test::ScopedTZ;

// Both weapon names can be passed here because the log below mixes full names such as
// UnrealI.Minigun with short ones such as Minigun.
std::string frag(const char* stamp, const char* map, const char* victim, const char* killer, const char* dmg,
                 const char* vw, const char* kw) {
    return zedo::test::fragText({.stamp = stamp,
                                 .map = map,
                                 .victim = victim,
                                 .killer = killer,
                                 .dmg = dmg,
                                 .victimWeap = vw,
                                 .killerWeap = kw});
}

// Replaces the text between `open` and `close` (after `open`) by `with`.
std::string blankOut(std::string text, const std::string& open, const std::string& close, const std::string& with) {
    // If either marker is missing, the text comes back unchanged and the later comparison fails
    // with the console shown as it was. With open "Short <" and close "> &", the text "Short <abc>
    // &" becomes "Short <S> &".
    const size_t a = text.find(open);
    if (a == std::string::npos) return text;
    // Searching from the end of the opening marker keeps the closing one from matching inside it
    // or ahead of it.
    const size_t b = text.find(close, a + open.size());
    if (b == std::string::npos) return text;
    return text.replace(a + open.size(), b - a - open.size(), with);
}

TEST(DriverConsole, EveryConsoleLineInItsOrder) {
    // The console shows the log's modification time as a local time, so the zone must be fixed
    // before the run.
    ScopedTZ tz("UTC0");
    TempDir dir;
    for (const char* page : zedo::pagelist) writeFile(std::string("headers/ZedoStats") + page + "Head.html", "<p>\n");
    // Written after the loop so that this template is the one that stands for player pages. The
    // marker has a line to itself, and the expected pages show that line replaced by the name.
    writeFile("headers/ZedoStatsPlayerStatsHead.html", "<h1>\n<!--Zedo PlayerName-->\n</h1>\n");
    fs::create_directories("players");
    // Names change case between lines, as in Bob and bob, yet count as one player. Alice is met
    // first, then Bob, then Carol, which gives them the numbers 0, 1 and 2.
    writeFile("game.log",
              "Log: server up\n" +
                  frag("19981005120000", "DM-Deck16", "Alice", "Bob", "Shot", "UnrealI.Minigun", "UnrealI.Rifle") +
                  frag("19981005120500", "DM-Deck16", "bob", "ALICE", "Shot", "Minigun", "Minigun") +
                  frag("19981005121000", "DM-Fractal", "Carol", "Carol", "Fell", "None", "None") +
                  "ScriptLog: F/x/y\n" +
                  frag("19981005123000", "DM-Deck16", "Carol", "Alice", "Gibbed", "Minigun", "Minigun") +
                  frag("19981005124000", "DM-Deck16", "Bob", "Carol", "Shot", "ASMD", "Stinger") +
                  frag("19981005125000", "DM-Deck16", "Bob", "Carol", "Shot", "ASMD", "Stinger"));
    // Access time, then modification time. 10422 days of 86400 seconds make 900460800, and the
    // remaining 47100 seconds are 13 hours and 5 minutes, hence July 15th 13:05 in the expected
    // text. This has to follow the writing of the file, which sets a new time.
    struct timespec times[2] = {{900507900, 0}, {900507900, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "game.log", times, 0), 0);

    std::vector<std::string> args = {"zedostats", "game.log"};
    // The pointers lead into the strings of args, so args must outlive the run and stay unchanged
    // once they are taken.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int status = -1;
    std::string out = captureStdout([&] { status = zedo::runZedostats(2, argv.data()); });
    EXPECT_EQ(status, 0);
    // The system date differs from run to run; its two lines are cut to fixed letters so that all
    // the rest can be compared exactly.
    out = blankOut(out, "Short <", "> &\n", "S");
    out = blankOut(out, "          Long  <", ">\n", "L");

    // Incidents: Alice 2 frags + 1 death = 3, Bob 1 frag + 3 deaths = 4,
    // Carol 2 frags + 1 death + 1 suicide = 4. Sorting by incidents from
    // Alice, Bob, Carol: Bob passes Alice, then Carol passes Alice.
    EXPECT_EQ(out,
              "Sytem: Unix-like!\n"
              "Log File: <game.log>\n"
              "Can't >>open<< your .cfg file...\n  <zo.cfg>\n"
              "Using default '.' pathes!\n"
              "Machine: Unixlike e.g. Linux i386,Ultrix, Alpha\n"
              ".Cfg: Path[./] Core[ZedoStats] Head[ZedoStats] SubDir[headers/] PlDir[players/]\n"
              ".Cfg: NoOfDaysRanked[7] \n"
              "Sys Date: Short <S> &\n"
              "          Long  <L>\n"
              "Log Date: <Wednesday, July 15th  13:05  1998>\n"
              "Slash-Err: ScriptLog: F/x/y\n\n"
              "Parse1: Frag Lines 6  Total lines: 8\n"
              "Parse2: Ripping Frag Lines appart\n"
              "SlashErr: ScriptLog: F/x/y\n\n"
              "Rip-Enviro-Err: Line: 3 Unrecognised <GIBBED>\n"
              "Step 3: Find unique player & map names.\n"
              "        Number of unique Player Names 3\n"
              "        Number of unique Map Names 2\n"
              "        Copying Player and Map names Into Global Struct\n"
              "        First Frag at  October 5th  12:00:00  1998\n"
              "        Last  Frag at  October 5th  12:50:00  1998\n"
              "        Uptime  50'00 Min\n"
              "        Freeing tmp Player Array Mem\n"
              "        Frags Per Hour and Map\n"
              "        Netto Percent Calculation\n"
              "Step 4: Max No. of Players with Stats 3\n"
              "        Generating Main Stats Page...\n"
              "        Writing... <./ZedoStats.html>\n"
              "        Generating the PlayerNames Page...\n"
              "        Writing... <./ZedoStatsPlayerNames.html>\n"
              "        Generating the PlayerNetto Page...\n"
              "        Writing... <./ZedoStatsPlayerNetto.html>\n"
              "        Generating Player Stats Page(s)...\n"
              "        Writing... <./players/ZedoStatsPlayer1.html>\n"
              "        Writing... <./players/ZedoStatsPlayer2.html>\n"
              "        Writing... <./players/ZedoStatsPlayer0.html>\n"
              "Step 5: ---Ranking---\n"
              "        Alloced Mem for Ranking Matrix 3x3...\n"
              "        Calculating Ranking...\n"
              "        Generating Ranking Frag Matrix Page...\n"
              "        Writing... <./ZedoStatsFragMatrix.html>\n"
              "        Generating Ranking Diff Matrix Page...\n"
              "        Writing... <./ZedoStatsDiffMatrix.html>\n"
              "        Generating Ranking Table Page...\n"
              "        Writing... <./ZedoStatsRanking.html>\n");
    // Each page carries the name, as first spelled, of the player whose number it bears.
    EXPECT_EQ(readFile("players/ZedoStatsPlayer0.html"), "<h1>\nAlice\n</h1>\n");
    // The sorted array holds Bob, Carol, Alice, so a page named by position instead of player
    // number would show Carol here.
    EXPECT_EQ(readFile("players/ZedoStatsPlayer1.html"), "<h1>\nBob\n</h1>\n");
    EXPECT_EQ(readFile("players/ZedoStatsPlayer2.html"), "<h1>\nCarol\n</h1>\n");
}

}  // namespace
