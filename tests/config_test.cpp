#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "test_util.h"
#include "zedo/parse.h"
#include "zedo/records.h"

namespace {

using zedo::test::captureStdout;
using zedo::test::TempDir;
using zedo::test::writeFile;

struct Config {
    zedo::pathSet paths;
    zedo::glblInfo g;
    std::string out;
};

// Reads `cfg` as zo.cfg (no file when `cfg` is null) and derives the paths.
Config configure(const char* cfg) {
    TempDir dir;
    if (cfg) writeFile("zo.cfg", cfg);
    Config c;
    c.paths.cfgFile = "zo.cfg";
    c.paths.logFile = "u.tst";
    c.out = captureStdout([&] {
        zedo::readCFGfile(c.paths, c.g);
        zedo::setHTMLpaths(c.paths, c.g);
    });
    return c;
}

TEST(FoundConfig, MissingFileGivesDefaults) {
    const Config c = configure(nullptr);
    EXPECT_EQ(c.out,
              "Can't >>open<< your .cfg file...\n  <zo.cfg>\n"
              "Using default '.' pathes!\n"
              "Machine: Unixlike e.g. Linux i386,Ultrix, Alpha\n"
              ".Cfg: Path[./] Core[ZedoStats] Head[ZedoStats] SubDir[headers/] PlDir[players/]\n"
              ".Cfg: NoOfDaysRanked[7] \n");
    EXPECT_EQ(c.paths.pageLink[0], "ZedoStats.html");
    EXPECT_EQ(c.paths.pageFile[0], "./ZedoStats.html");
    EXPECT_EQ(c.paths.pageHead[0], "./headers/ZedoStatsHead.html");
    EXPECT_EQ(c.paths.pageLink[1], "ZedoStatsPlayerNames.html");
    EXPECT_EQ(c.paths.pageFile[1], "./ZedoStatsPlayerNames.html");
    EXPECT_EQ(c.paths.pageHead[1], "./headers/ZedoStatsPlayerNamesHead.html");
    EXPECT_EQ(c.paths.pageFile[5], "./ZedoStatsBestOfs.html");
    EXPECT_EQ(c.paths.pageHead[7], "./headers/ZedoStatsFragMatrixHead.html");
    EXPECT_EQ(c.paths.plLinkBase, "players/ZedoStatsPlayer");
    EXPECT_EQ(c.paths.plFileBase, "./players/ZedoStatsPlayer");
    EXPECT_FALSE(c.g.sysDateShort.empty());
    EXPECT_NE(c.g.sysDateLong.find(':'), std::string::npos);
}

TEST(FoundConfig, SettingLines) {
    const struct {
        const char* cfg;
        const char* path;
        const char* core;
        const char* head;
        const char* dir;
        const char* plDir;
        int days;
    } cases[] = {
        {"", "./", "ZedoStats", "ZedoStats", "headers/", "players/", 7},
        {"set core My Stats   \n", "./", "My Stats", "ZedoStats", "headers/", "players/", 7},
        {"set path /srv/www/\nset core C\nset head H\nset dir tpl/\nset pldir pl/\nset NoOfDaysRanked 14\n",
         "/srv/www/", "C", "H", "tpl/", "pl/", 14},
        {"set path\nSet path x/\nset  path y/\n", "./", "ZedoStats", "ZedoStats", "headers/", "players/", 7},
        {"set path    \n", "", "ZedoStats", "ZedoStats", "headers/", "players/", 7},
        {"set core \nset head  \n", "./", "ZedoStats", "", "headers/", "players/", 7},
        {"// set core X\n#set core Y\n", "./", "ZedoStats", "ZedoStats", "headers/", "players/", 7},
        {"  set core Lead\n\n\nset dir a/\nset dir b/\n", "./", "Lead", "ZedoStats", "b/", "players/", 7},
        {"xx set core Mid\ncomment: set dir d/\n", "./", "ZedoStats", "ZedoStats", "headers/", "players/", 7},
        {"set NoOfDaysRanked abc\n", "./", "ZedoStats", "ZedoStats", "headers/", "players/", 0},
        {"set NoOfDaysRanked  -3 days\n", "./", "ZedoStats", "ZedoStats", "headers/", "players/", -3},
        {"set NoOfDaysRanked 99999999999\n", "./", "ZedoStats", "ZedoStats", "headers/", "players/", INT_MAX},
        {"set core NoNewline", "./", "NoNewline", "ZedoStats", "headers/", "players/", 7},
        {"set core Tab\t\n", "./", "Tab\t", "ZedoStats", "headers/", "players/", 7},
    };
    for (const auto& t : cases) {
        const Config c = configure(t.cfg);
        EXPECT_EQ(c.paths.path, t.path) << t.cfg;
        EXPECT_EQ(c.paths.core, t.core) << t.cfg;
        EXPECT_EQ(c.paths.head, t.head) << t.cfg;
        EXPECT_EQ(c.paths.dir, t.dir) << t.cfg;
        EXPECT_EQ(c.paths.plDir, t.plDir) << t.cfg;
        EXPECT_EQ(c.g.noOfDaysRanked, t.days) << t.cfg;
        EXPECT_EQ(c.out.find("Can't"), std::string::npos);
    }
}

TEST(FoundConfig, EchoAndDerivedNames) {
    const Config c = configure("set path out/\nset core Srv\nset head T\nset dir h/\nset pldir p/\nset NoOfDaysRanked 3\n");
    EXPECT_EQ(c.out, ".Cfg: Path[out/] Core[Srv] Head[T] SubDir[h/] PlDir[p/]\n.Cfg: NoOfDaysRanked[3] \n");
    EXPECT_EQ(c.paths.pageLink[4], "SrvRanking.html");
    EXPECT_EQ(c.paths.pageFile[4], "out/SrvRanking.html");
    EXPECT_EQ(c.paths.pageHead[4], "out/h/TRankingHead.html");
    EXPECT_EQ(c.paths.pageHead[0], "out/h/THead.html");
    EXPECT_EQ(c.paths.plLinkBase, "p/SrvPlayer");
    EXPECT_EQ(c.paths.plFileBase, "out/p/SrvPlayer");
}

TEST(FoundConfig, LongValuesAreNotCut) {
    const std::string path(200, 'p'), core(200, 'c');
    const std::string cfg = "set path " + path + "\nset core " + core + "\n";
    const Config c = configure(cfg.c_str());
    EXPECT_EQ(c.paths.pageFile[2], path + core + "PlayerNetto.html");
    // A line is read in pieces of 254 bytes: the rest of a longer line is a
    // piece of its own and sets nothing.
    const std::string longLine = "set dir " + std::string(300, 'd') + "\n";
    EXPECT_EQ(configure(longLine.c_str()).paths.dir, std::string(254 - 8, 'd'));
}

TEST(FoundConfig, DirectoryIsAReadError) {
    TempDir dir;
    std::filesystem::create_directory("zo.cfg");
    zedo::pathSet paths;
    zedo::glblInfo g;
    paths.cfgFile = "zo.cfg";
    int status = -1;
    const std::string out = captureStdout([&] {
        try {
            zedo::readCFGfile(paths, g);
        } catch (const zedo::Fatal& f) {
            status = f.status;
        }
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "Error during .cfg read...\n");
}

}  // namespace
