/*
 * Runs the whole program on small logs in temporary directories and checks its exit status, its
 * console and the pages it leaves. A test makes a TempDir first, because the paths that follow are
 * relative, then writes templates with writeSite and a log built from frag or logWithPlayers. Nine
 * tests call the program inside the test process through run; the two on MaxPlayers and on threads
 * start it as a child, which gives them its standard error or lets them set its environment.
 * Console text that holds changing dates is checked with inOrder, which skips what lies between
 * the expected pieces.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/dates.h"
#include "fixtures.h"
#include "main/driver.h"
#include "model/vocabulary.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::captureStdout;
using zedo::test::TempDir;
using zedo::test::writeFile;

struct RunResult {
    int status = -1;
    std::string out;
};

// The arguments are taken by value because the program gets writable pointers into these strings,
// which therefore live until the call is over. The lambda stores the exit status while
// captureStdout returns the printed text.
RunResult run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    RunResult r;
    r.out = captureStdout([&] { r.status = zedo::runZedostats(static_cast<int>(argv.size()), argv.data()); });
    return r;
}

// Plain templates for every page and the player folder, so that a whole run
// can write its pages in the working directory.
void writeSite() {
    // A later writeFile to the same name replaces one of these templates, so a test with a
    // template of its own calls this function first.
    for (const char* page : zedo::pagelist)
        writeFile(std::string("headers/ZedoStats") + page + "Head.html", "<html><body>page</body></html>\n");
    fs::create_directories("players");
}

// The victim comes before the killer: frag("Alice", "Bob") is a kill by Bob. Lines that leave the
// map and stamp at their defaults all share one map and one instant.
std::string frag(const std::string& victim, const std::string& killer, const std::string& map = "DM-Deck16",
                 const std::string& stamp = "19981005120000") {
    return zedo::test::fragText({.stamp = stamp,
                                 .map = map,
                                 .victim = victim,
                                 .killer = killer,
                                 .killerWeap = "UnrealI.Rifle",
                                 .killerAlt = "1"});
}

// A log in which `players` distinct players appear (two per line).
std::string logWithPlayers(int players) {
    std::string log;
    // An odd count leaves the last victim without a new partner, so P0 fills in. For 91 players
    // there are 46 lines, and the last has P90 killed by P0, since P91 would be one player too
    // many.
    for (int i = 0; i < players; i += 2) {
        std::string victim = "P", killer = "P";
        victim += std::to_string(i);
        killer += std::to_string(i + 1 < players ? i + 1 : 0);
        log += frag(victim, killer);
    }
    return log;
}

// True when `lines` occur in `text` in this order.
bool inOrder(const std::string& text, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& l : lines) {
        // Each search starts behind the previous match, so a line listed twice must also occur
        // twice.
        at = text.find(l, at);
        if (at == std::string::npos) return false;
        at += l.size();
    }
    return true;
}

// --help and -h print the usage alone: no console of a run, no file read or
// made, whatever name the program was started by.
TEST(Driver, HelpPrintsTheUsageAlone) {
    TempDir dir;
    const RunResult help = run({"zedostats", "--help"});
    EXPECT_EQ(help.status, 0);
    // Takes the first line with its newline. Without any newline, npos + 1 wraps to 0 and the
    // comparison fails on an empty string.
    EXPECT_EQ(help.out.substr(0, help.out.find('\n') + 1),
              "Usage: zedostats [--init [DIR] | --version | --help] [LOG FILE]...\n");
    EXPECT_EQ(help.out.find("Sytem"), std::string::npos);
    for (const char* topic :
         {"--init [DIR]", "--version", "-h, --help", "u.tst", "gzip", "oldest first", "ZEDO_THREADS", "man zedostats"})
        EXPECT_NE(help.out.find(topic), std::string::npos) << topic;
    for (const char* argv0 : {"zedostats", "/opt/bin/zs"}) {
        const RunResult h = run({argv0, "-h"});
        EXPECT_EQ(h.status, 0);
        EXPECT_EQ(h.out, help.out) << argv0;
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Driver, SeveralArgumentsAreLogFiles) {
    TempDir dir;
    // As the second argument, -h is taken as a file name and not as a request for help. The run
    // fails because a.log was never written.
    RunResult r = run({"zedostats", "a.log", "-h"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Log File: <a.log>\nLog File: <-h>\n"), std::string::npos);
    EXPECT_NE(r.out.find("Can't >>open<< your log file...\n  <a.log>\n"), std::string::npos);
}

// Alice and alice are one player, so two frag lines hold three names. The plain first line counts
// only towards the total of 3, and the stamps 12:00 and 12:15 give the 15 minutes of uptime.
TEST(Driver, ConsoleOfACompleteRun) {
    TempDir dir;
    writeSite();
    writeFile("game.log",
              "Log: open\n" + frag("Alice", "Bob") + frag("Carol", "alice", "DM-Fractal", "19981005121500"));
    // The file has only just been written, so its date cannot be spelled out in the test; the
    // program's own function supplies it.
    const std::string logDate = zedo::filedate("game.log", 3);
    const RunResult r = run({"zedostats", "game.log"});
    EXPECT_EQ(r.status, 0);
    const std::string head =
        "Sytem: Unix-like!\n"
        "Log File: <game.log>\n"
        "Can't >>open<< your .cfg file...\n  <zo.cfg>\n"
        "Using default '.' pathes!\n"
        "Machine: Unixlike e.g. Linux i386,Ultrix, Alpha\n"
        ".Cfg: Path[./] Core[ZedoStats] Head[ZedoStats] SubDir[headers/] PlDir[players/]\n"
        ".Cfg: NoOfDaysRanked[7] \n"
        "Sys Date: Short <";
    // The exact comparison stops at the bracket that opens the system date, because what follows
    // differs between runs.
    ASSERT_EQ(r.out.substr(0, head.size()), head);
    EXPECT_TRUE(inOrder(
        r.out, {"> &\n          Long  <", ">\nLog Date: <" + logDate + ">\n",
                "Parse1: Frag Lines 2  Total lines: 3\n"
                "Parse2: Ripping Frag Lines appart\n"
                "Step 3: Find unique player & map names.\n"
                "        Number of unique Player Names 3\n"
                "        Number of unique Map Names 2\n"
                "        Copying Player and Map names Into Global Struct\n"
                "        First Frag at  October 5th  12:00:00  1998\n"
                "        Last  Frag at  October 5th  12:15:00  1998\n"
                "        Uptime  15'00 Min\n"
                "        Freeing tmp Player Array Mem\n",
                "Step 4: Max No. of Players with Stats 3\n", "        Generating Main Stats Page...\n",
                "        Generating the PlayerNames Page...\n", "        Generating the PlayerNetto Page...\n",
                "        Generating Player Stats Page(s)...\n", "Step 5: ---Ranking---\n",
                "        Calculating Ranking...\n", "        Generating Ranking Frag Matrix Page...\n",
                "        Generating Ranking Diff Matrix Page...\n", "        Generating Ranking Table Page...\n"}))
        << r.out;
}

TEST(Driver, LogFileName) {
    TempDir dir;
    writeSite();
    writeFile("u.tst", frag("A", "B"));
    // With no argument the program reads u.tst.
    RunResult r = run({"zedostats"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(inOrder(r.out, {"Log File: <u.tst>\n", "Parse1: Frag Lines 1  Total lines: 1\n"}));
    // A leading "-" is part of the file name.
    writeFile("-x.log", frag("A", "B") + frag("B", "A"));
    // The file u.tst is still there, so the count of two frag lines instead of one shows which log
    // was read.
    r = run({"zedostats", "-x.log"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(inOrder(r.out, {"Log File: <-x.log>\n", "Parse1: Frag Lines 2  Total lines: 2\n"}));
}

TEST(Driver, PlayersWithStatisticsAreCappedAt90) {
    // The cases lie below, at and above the limit of 90. Only the players with statistics are
    // capped: 120 players still give 120 unique names.
    const struct {
        int players;
        int stats;
    } cases[] = {{2, 2}, {89, 89}, {90, 90}, {91, 90}, {120, 90}};
    for (const auto& c : cases) {
        TempDir dir;
        writeSite();
        writeFile("game.log", logWithPlayers(c.players));
        const RunResult r = run({"zedostats", "game.log"});
        EXPECT_EQ(r.status, 0) << c.players;
        EXPECT_TRUE(inOrder(r.out, {"        Number of unique Player Names " + std::to_string(c.players) + "\n",
                                    "Step 4: Max No. of Players with Stats " + std::to_string(c.stats) + "\n"}))
            << c.players;
    }
}

// The players' pages in players/.
size_t playerPages() {
    size_t n = 0;
    // The comparison adds 0 or 1. A compressed copy ends in .gz and is not counted.
    for (const auto& e : fs::directory_iterator("players")) n += e.path().extension() == ".html";
    return n;
}

TEST(Driver, MaxPlayersSetsHowManyPlayersGetPages) {
    // The 1 after zo.cfg is the line number, as the setting is the file's only line. A refused
    // value leaves 90 in force and the run still succeeds.
    const std::string refused = "zedostats: zo.cfg:1: MaxPlayers must be a whole number from 1 to 100000; using 90: ";
    // The pages expected are the smaller of max and players: 00200 is read as 200, but 120 players
    // give 120 pages. The ends of the range, 1 and 100000, are accepted, and their neighbours 0
    // and 100001 are refused.
    const struct {
        const char* cfg;  // the zo.cfg line, or none
        int players;      // in the log
        int max;          // what the MaxPlayers keyword writes
        int stats;        // players with pages
        bool echoed;      // the setting is on the console
        std::string err;  // standard error
    } cases[] = {
        {nullptr, 120, 90, 90, false, ""},
        {"set MaxPlayers 100", 120, 100, 100, true, ""},
        {"  set MaxPlayers 5  ", 120, 5, 5, true, ""},
        {"set MaxPlayers 1", 3, 1, 1, true, ""},
        {"set MaxPlayers 00200", 120, 200, 120, true, ""},
        {"set MaxPlayers 100000", 4, 100000, 4, true, ""},
        {"set MaxPlayers 0", 120, 90, 90, false, refused + "set MaxPlayers 0\n"},
        {"set MaxPlayers 100001", 120, 90, 90, false, refused + "set MaxPlayers 100001\n"},
        {"set MaxPlayers -5", 120, 90, 90, false, refused + "set MaxPlayers -5\n"},
        {"set MaxPlayers 12x", 120, 90, 90, false, refused + "set MaxPlayers 12x\n"},
    };
    for (const auto& c : cases) {
        const std::string label = c.cfg ? c.cfg : "(no setting)";
        TempDir dir;
        writeSite();
        // Replaces the plain main template, so that the page consists of just two numbers, the
        // limit in force and the players who got statistics.
        writeFile("headers/ZedoStatsHead.html", "<!--Zedo MaxPlayers-->\n<!--Zedo MadeItPlayers-->\n");
        if (c.cfg) writeFile("zo.cfg", std::string(c.cfg) + "\n");
        writeFile("game.log", logWithPlayers(c.players));
        const zedo::test::ChildRun r = zedo::test::runZedostats({"game.log"});
        EXPECT_EQ(r.status, 0) << label;
        EXPECT_EQ(r.err, c.err) << label;
        // For a default or refused value the echo is empty, and the search below then demands that
        // Sys Date follow NoOfDaysRanked directly.
        const std::string echo = c.echoed ? ".Cfg: MaxPlayers[" + std::to_string(c.max) + "] \n" : "";
        EXPECT_TRUE(inOrder(r.out, {".Cfg: NoOfDaysRanked[7] \n" + echo + "Sys Date: ",
                                    "        Number of unique Player Names " + std::to_string(c.players) + "\n",
                                    "Step 4: Max No. of Players with Stats " + std::to_string(c.stats) + "\n"}))
            << label << "\n"
            << r.out;
        EXPECT_EQ(zedo::test::readFile("ZedoStats.html"), std::to_string(c.max) + "\n" + std::to_string(c.stats) + "\n")
            << label;
        EXPECT_EQ(playerPages(), static_cast<size_t>(c.stats)) << label;
    }
}

// Every file of the site and what it holds.
std::map<std::string, std::string> siteFiles() {
    std::map<std::string, std::string> site;
    // A directory_iterator does not descend, so both folders are named. The keys keep the folder,
    // as in players/ZedoStatsPlayer0.html, and the templates in headers stay out.
    for (const char* folder : {".", "players"})
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".html") site[e.path().string()] = zedo::test::readFile(e.path());
    return site;
}

TEST(Driver, PlayerPagesWrittenOnSeveralThreadsAreThoseOfOne) {
    // 100 player pages from the shipped player template, on one thread and
    // on four: the same console, the same pages.
    std::map<std::string, std::string> sites[2];
    std::string consoles[2];
    const char* threads[2] = {"ZEDO_THREADS=1", "ZEDO_THREADS=4"};
    std::string log;
    // Over 150 lines, i % 120 makes a victim of every player from P0 to P119. Nobody kills
    // himself: that would need 6i + 3 to be a multiple of 120, and it is odd. The minutes run from
    // 10 to 59, so they take two digits in each stamp.
    for (int i = 0; i < 150; ++i)
        log += frag(zedo::test::numbered("P", i % 120), zedo::test::numbered("P", (i * 7 + 3) % 120),
                    i % 3 ? "DM-Deck16" : "DM-Fractal", zedo::test::numbered("1998100512", 10 + i % 50) + "00");
    // Inside this loop run is the number of the round and hides the helper of that name. Results
    // go into the arrays outside, since each round has a directory of its own.
    for (int run = 0; run < 2; ++run) {
        TempDir dir;
        writeSite();
        // The shipped player page shows no time of the run (which may fall in another second).
        const std::string player =
            zedo::test::readFile(fs::path(ZEDO_SOURCE_DIR) / "headers/ZedoStatsPlayerStatsHead.html");
        // The marker is searched without its closing part, so a form with more text after the name
        // is found too.
        ASSERT_EQ(player.find("<!--Zedo LastUpDated"), std::string::npos);
        writeFile("headers/ZedoStatsPlayerStatsHead.html",
                  player + "<!--Zedo TableRankSummery-->\n<!--Zedo MadeItPlayers-->\n");
        writeFile("zo.cfg", "set MaxPlayers 100\nset precompress gzip\n");  // the copies made on the threads too
        writeFile("game.log", log);
        const zedo::test::ChildRun r = zedo::test::runZedostats({"game.log"}, fs::current_path(), {threads[run]});
        ASSERT_EQ(r.status, 0) << r.err;
        size_t copies = 0;
        for (const auto& e : fs::directory_iterator("players")) copies += e.path().extension() == ".gz";
        EXPECT_EQ(copies, 100u);
        // Drops the lines ahead of the parsing, among them the system date and the log's date,
        // which can differ between the two rounds.
        consoles[run] = r.out.substr(r.out.find("Parse1:"));
        sites[run] = siteFiles();
    }
    EXPECT_EQ(consoles[0], consoles[1]);
    // These are 100 player pages and six others: main, names, netto, frag matrix, diff matrix and
    // ranking.
    ASSERT_EQ(sites[0].size(), 106u);
    EXPECT_TRUE(sites[0] == sites[1]);
    // Indexing would add a missing page as an empty entry, so this check comes after the two maps
    // have been compared.
    EXPECT_NE(sites[1]["players/ZedoStatsPlayer0.html"].find("<h1>\nP0\n</h1>"), std::string::npos);
}

TEST(Driver, MalformedAndUnrecognisedLinesDoNotStopTheRun) {
    TempDir dir;
    writeSite();
    // The line with too few fields is reported twice, as Slash-Err and later as SlashErr, and
    // takes no frag line number. The Gibbed line is therefore the second frag line, number 1 when
    // counting from 0.
    writeFile("game.log", frag("A", "B") + "ScriptLog: F/1/2/3\n" +
                              "ScriptLog: F/19981005120000/M/A/B/Gibbed/Odd/Odd/0/0/0/0/x/y/\n");
    const RunResult r = run({"zedostats", "game.log"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(inOrder(r.out, {"Slash-Err: ScriptLog: F/1/2/3\n", "SlashErr: ScriptLog: F/1/2/3\n",
                                "Rip-Enviro-Err: Line: 1 Unrecognised <GIBBED>\n", "Step 5: ---Ranking---\n"}));
}

TEST(Driver, MissingLogEndsTheRun) {
    TempDir dir;
    writeSite();
    const RunResult r = run({"zedostats", "missing.log"});
    EXPECT_EQ(r.status, 1);
    const std::string tail = "Log Date: <unknown>\nCan't >>open<< your log file...\n  <missing.log>\n";
    // Without this check a shorter console would make the unsigned subtraction below wrap, and
    // substr would throw.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_FALSE(fs::exists("ZedoStats.html"));
}

TEST(Driver, LogWithoutFragLinesEndsTheRun) {
    TempDir dir;
    writeSite();
    // This log can be opened, so the run gets through Parse1 and counts its one line before it
    // gives up.
    writeFile("empty.log", "Log: nothing to see\n");
    const RunResult r = run({"zedostats", "empty.log"});
    EXPECT_EQ(r.status, 1);
    const std::string tail =
        "Parse1: Frag Lines 0  Total lines: 1\nNo valid frag lines in your log file...\n  <empty.log>\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_FALSE(fs::exists("ZedoStats.html"));
}

TEST(Driver, UnreadableConfigurationEndsTheRun) {
    TempDir dir;
    writeSite();
    writeFile("game.log", frag("A", "B"));
    // A directory of this name exists but cannot be read as a file. That is a different case from
    // a missing zo.cfg, where the run goes on with defaults.
    fs::create_directory("zo.cfg");
    const RunResult r = run({"zedostats", "game.log"});
    EXPECT_EQ(r.status, 1);
    // This is the entire console, which shows that the run ended before the log's date or any
    // parsing.
    EXPECT_EQ(r.out, "Sytem: Unix-like!\nLog File: <game.log>\nError during .cfg read...\n");
}

}  // namespace
