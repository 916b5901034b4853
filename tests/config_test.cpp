#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "config/config.h"
#include "fixtures.h"
#include "model/records.h"
#include "test_util.h"

namespace {

using zedo::test::captureStdout;
using zedo::test::TempDir;
using zedo::test::writeFile;

struct Config {
    zedo::pathSet paths;
    zedo::Settings settings;
    zedo::glblInfo g;
    std::string out;
    std::string err;
    int status = 0;  // the status of a fatal error, 0 without one
};

// Reads zo.cfg as it stands in the working directory and derives the paths.
Config configureHere() {
    Config c;
    c.paths.cfgFile = "zo.cfg";
    c.paths.logFile = "u.tst";
    testing::internal::CaptureStderr();
    c.out = captureStdout([&] {
        try {
            zedo::readCFGfile(c.paths, c.settings);
            zedo::setHTMLpaths(c.paths, c.settings, c.g);
        } catch (const zedo::Fatal& f) {
            c.status = f.status;
        }
    });
    c.err = testing::internal::GetCapturedStderr();
    return c;
}

// Reads `cfg` as zo.cfg and derives the paths.
Config configureText(const std::string& cfg) {
    TempDir dir;
    writeFile("zo.cfg", cfg);
    return configureHere();
}
// The same; no zo.cfg when `cfg` is null.
Config configure(const char* cfg) {
    if (cfg) return configureText(cfg);
    TempDir dir;
    return configureHere();
}

TEST(Config, MissingFileGivesDefaults) {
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

TEST(Config, SettingLines) {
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
        EXPECT_EQ(c.settings.noOfDaysRanked, t.days) << t.cfg;
        EXPECT_EQ(c.out.find("Can't"), std::string::npos);
        EXPECT_EQ(c.status, 0);
    }
}

TEST(Config, EchoAndDerivedNames) {
    const Config c =
        configure("set path out/\nset core Srv\nset head T\nset dir h/\nset pldir p/\nset NoOfDaysRanked 3\n");
    EXPECT_EQ(c.out, ".Cfg: Path[out/] Core[Srv] Head[T] SubDir[h/] PlDir[p/]\n.Cfg: NoOfDaysRanked[3] \n");
    EXPECT_EQ(c.paths.pageLink[4], "SrvRanking.html");
    EXPECT_EQ(c.paths.pageFile[4], "out/SrvRanking.html");
    EXPECT_EQ(c.paths.pageHead[4], "out/h/TRankingHead.html");
    EXPECT_EQ(c.paths.pageHead[0], "out/h/THead.html");
    EXPECT_EQ(c.paths.plLinkBase, "p/SrvPlayer");
    EXPECT_EQ(c.paths.plFileBase, "out/p/SrvPlayer");
}

TEST(Config, LongValuesAreNotCut) {
    const std::string path(200, 'p'), core(200, 'c');
    const std::string cfg = "set path " + path + "\nset core " + core + "\n";
    const Config c = configure(cfg.c_str());
    EXPECT_EQ(c.paths.pageFile[2], path + core + "PlayerNetto.html");
    // A line is read in pieces of 254 bytes: the rest of a longer line is a
    // piece of its own and sets nothing.
    const std::string longLine = "set dir " + std::string(300, 'd') + "\n";
    EXPECT_EQ(configure(longLine.c_str()).paths.dir, std::string(254 - 8, 'd'));
}

// Every fatal error of the configuration: its console message, its line on
// standard error, exit status 1.
TEST(Config, SpecialFilesAreReadErrors) {
    TempDir dir;
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    const struct {
        const char* target;  // what zo.cfg is: a folder, or a link to a FIFO or a device
    } cases[] = {{nullptr}, {"fifo"}, {"/dev/zero"}, {"/dev/null"}};
    for (const auto& t : cases) {
        std::filesystem::remove_all("zo.cfg");
        if (t.target)
            std::filesystem::create_symlink(t.target, "zo.cfg");
        else
            std::filesystem::create_directory("zo.cfg");
        const Config c = configureHere();  // (a FIFO without a writer would block an ordinary open)
        EXPECT_EQ(c.status, 1) << (t.target ? t.target : "folder");
        EXPECT_EQ(c.out, "Error during .cfg read...\n");
        EXPECT_EQ(c.err, "zedostats: zo.cfg: cannot read: not a regular file\n");
    }
}

TEST(Config, BrokenLinkIsAMissingFile) {
    TempDir dir;
    std::filesystem::create_symlink("nowhere.cfg", "zo.cfg");
    const Config c = configureHere();
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out.substr(0, 49), "Can't >>open<< your .cfg file...\n  <zo.cfg>\nUsing");
    EXPECT_EQ(c.err, "");
    EXPECT_EQ(c.paths.path, "./");
}

TEST(Config, WindowsLineEnds) {
    const std::string cfg =
        "// made on Windows\r\n"
        "set path site/\r\n"
        "\r\n"
        "set core Srv  \r\n"
        "set head T\r\r\n"  // only the carriage return before the line end goes
        "set dir a\rb/\r\n"
        "set ignore Player\r\n"
        "set NoOfDaysRanked 3\r\n"
        "set pldir pl/\r";  // the end of the file ends the line too
    const Config c = configureText(cfg);
    EXPECT_EQ(c.err, "");
    EXPECT_EQ(c.paths.path, "site/");
    EXPECT_EQ(c.paths.core, "Srv");
    EXPECT_EQ(c.paths.head, "T\r");
    EXPECT_EQ(c.paths.dir, "a\rb/");
    EXPECT_EQ(c.paths.plDir, "pl/");
    EXPECT_EQ(c.settings.noOfDaysRanked, 3);
    EXPECT_EQ(c.paths.pageHead[0], "site/a\rb/T\rHead.html");
    EXPECT_EQ(c.settings.nameRules.classify("player"), zedo::NameRules::kIgnored);

    // A carriage return that ends a 254-byte piece, with the line end in the
    // next piece, goes as well.
    const std::string value(254 - 9 - 1, 'c');
    const std::string cut = "set core " + value + "\r\nset head H\r\n";
    const Config d = configureText(cut);
    EXPECT_EQ(d.paths.core, value);
    EXPECT_EQ(d.paths.head, "H");
    EXPECT_EQ(d.err, "");
}

TEST(Config, UnknownSettingsAreWarnedWithTheirLine) {
    const std::string longLine = "set dir " + std::string(300, 'd');
    const std::string cfg =
        "// comment\n"
        "set cor Frags\n"
        "\n"
        "SET core Frags\n"
        "   # a comment after spaces\n"
        "  set core Kept\n"
        "xx set dir mid/\n"
        "    \n"
        "set path\n"  // a keyword without a value
        "set ignore   \n"
        "set alias\n"
        "set pathfoo/\n" +
        longLine +
        "\n"  // line 13, read in two pieces
        "set coreX\r\n"
        "// " +
        std::string(300, '/') +
        " set core Comment\n"
        "\tset head Tab\n"
        "set head Last";
    const Config c = configureText(cfg);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.err,
              "zedostats: zo.cfg:2: unknown setting (did you mean `set core`?): set cor Frags\n"
              "zedostats: zo.cfg:4: unknown setting (did you mean `set core`?): SET core Frags\n"
              "zedostats: zo.cfg:7: unknown setting: xx set dir mid/\n"
              "zedostats: zo.cfg:12: unknown setting: set pathfoo/\n"
              "zedostats: zo.cfg:13: unknown setting: " +
                  std::string(300 - 246, 'd') +
                  "\n"
                  "zedostats: zo.cfg:14: unknown setting (did you mean `set core`?): set coreX\n"
                  "zedostats: zo.cfg:16: unknown setting (did you mean `set head`?): \tset head Tab\n");
    EXPECT_EQ(c.paths.core, "Kept");
    EXPECT_EQ(c.paths.dir, std::string(246, 'd'));
    EXPECT_EQ(c.paths.head, "Last");
    EXPECT_EQ(c.paths.path, "./");
    EXPECT_TRUE(c.settings.nameRules.empty());
    EXPECT_EQ(c.out, ".Cfg: Path[./] Core[Kept] Head[Last] SubDir[" + std::string(246, 'd') +
                         "] PlDir[players/]\n.Cfg: NoOfDaysRanked[7] \n");
}

// An unknown setting is told with the one it most likely meant: letter case
// or one or two letters apart; nothing when none is that near or two are.
TEST(Config, UnknownSettingsNameTheNearestOne) {
    const struct {
        const char* line;
        const char* meant;  // empty: no suggestion
    } cases[] = {
        {"set MaxPlayer 500", "set MaxPlayers"},
        {"Set title X", "set title"},
        {"set perod month 30", "set period"},
        {"set maxplayers 50", "set MaxPlayers"},
        {"set DayStartAt 5", "set DayStartsAt"},
        {"set  pldir x/", "set pldir"},
        {"set aliass A/B", "set alias"},
        {"set ignroe Bob", "set ignore"},
        {"set MultiKilSecond 4", "set MultiKillSeconds"},
        {"st path x/", "set path"},
        {"set hed x", "set head"},
        {"set ore x", "set core"},
        {"set colour red", ""},
        {"set pathfoo/", ""},
        {"xx set dir mid/", ""},
        {"set pr x", "set dir"},
        {"set tire x", ""},  // "set dir", "set core" and "set title" are two letters away each
        {"setcore x", ""},
    };
    for (const auto& t : cases) {
        const Config c = configureText(std::string(t.line) + "\n");
        const std::string what = *t.meant ? std::string(" (did you mean `") + t.meant + "`?)" : "";
        EXPECT_EQ(c.err, "zedostats: zo.cfg:1: unknown setting" + what + ": " + t.line + "\n") << t.line;
    }
}

// The pages stay inside the page folder: a page name or a player folder that
// is absolute or holds ".." as a part stops the run with the setting's line;
// the folders of the reading side (path, dir) may be anywhere.
TEST(Config, PagePathsThatLeaveThePageFolderAreRefused) {
    const struct {
        const char* cfg;
        int line;  // 0: taken
    } cases[] = {
        {"set pldir ../elsewhere/\n", 1},
        {"set core ../elsewhere/X\n", 1},
        {"set core Frags\nset pldir /var/www/players/\n", 2},
        {"set core /tmp/X\n", 1},
        {"set pldir players/../../up/\n", 1},
        {"set pldir ..\n", 1},
        {"set core sub/..\n", 1},
        {"set pldir ../x/\nset pldir players/\n", 0},  // the last one holds
        {"set pldir ./players/\nset core ./Frags\n", 0},
        {"set pldir a..b/\nset core ..Frags..\n", 0},
        {"set core sub/Frags\n", 0},
        {"set path /srv/www/\nset dir ../templates/\n", 0},
        {"set path ../site/\n", 0},
    };
    for (const auto& t : cases) {
        const Config c = configure(t.cfg);
        SCOPED_TRACE(t.cfg);
        if (t.line == 0) {
            EXPECT_EQ(c.status, 0);
            EXPECT_EQ(c.err, "");
            continue;
        }
        EXPECT_EQ(c.status, 1);
        const std::string cfg = t.cfg;
        size_t start = 0;
        for (int l = 1; l < t.line; ++l) start = cfg.find('\n', start) + 1;
        const std::string line = cfg.substr(start, cfg.find('\n', start) - start);
        const bool pldir = line.starts_with("set pldir");
        EXPECT_EQ(c.err, "zedostats: zo.cfg:" + std::to_string(t.line) + ": " +
                             (pldir ? "the player pages" : "the pages") +
                             " would be written outside the page folder (" + (pldir ? "set pldir" : "set core") +
                             " stays inside it: no .. and no leading /): " + line + "\n");
        EXPECT_EQ(c.out.find(".Cfg:"), std::string::npos);  // stopped before the paths
    }
}

TEST(Config, IdentitySettingsAndTheirEcho) {
    const std::string cfg =
        "set ignore Player\n"
        "set NoOfDaysRanked 5\n"
        "set alias   Mephisto/Meph/[CZ]Meph*   \n"
        "set alias Mephisto\n"     // line 4: one name
        "set alias Bob//Robert\n"  // line 5: an empty name
        "set alias Bo*/Robert\n"   // line 6: a pattern first
        "  set ignore  Bot ?  \n"
        "set alias MEPHISTO/Devil\n"
        "set alias <b>\xe9l\xe8ve&amp;/Student\n"
        "set ignore\n"
        "set ignore Bot/Bart\n";  // line 11: taken, but matches no name
    const Config c = configureText(cfg);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.err,
              "zedostats: zo.cfg:4: alias needs two names or more: set alias Mephisto\n"
              "zedostats: zo.cfg:5: empty name in alias: set alias Bob//Robert\n"
              "zedostats: zo.cfg:6: the first name of an alias must not be a pattern: set alias Bo*/Robert\n"
              "zedostats: zo.cfg:11: a name never holds a slash, so this matches no name: set ignore Bot/Bart\n");
    EXPECT_EQ(c.out,
              ".Cfg: Path[./] Core[ZedoStats] Head[ZedoStats] SubDir[headers/] PlDir[players/]\n"
              ".Cfg: NoOfDaysRanked[5] \n"
              ".Cfg: ignore[Player] \n"
              ".Cfg: alias[Mephisto/Meph/[CZ]Meph*] \n"
              ".Cfg: ignore[Bot ?] \n"
              ".Cfg: alias[MEPHISTO/Devil] \n"
              ".Cfg: alias[<b>\xe9l\xe8ve&amp;/Student] \n"
              ".Cfg: ignore[Bot/Bart] \n");
    const zedo::NameRules& rules = c.settings.nameRules;
    EXPECT_EQ(rules.classify("PLAYER"), zedo::NameRules::kIgnored);
    EXPECT_EQ(rules.classify("Bot 7"), zedo::NameRules::kIgnored);
    EXPECT_EQ(rules.classify("Bot"), zedo::NameRules::kOwn);
    EXPECT_EQ(rules.classify("[CZ]Mephisto"), 0);
    EXPECT_EQ(rules.classify("devil"), 0);
    EXPECT_EQ(rules.classify("Robert"), zedo::NameRules::kOwn);
    EXPECT_EQ(rules.classify("student"), 1);
    EXPECT_EQ(rules.groupName(0), "Mephisto");
    EXPECT_EQ(rules.groupName(1), "<b>\xe9l\xe8ve&amp;");
}

// `lines` alias lines of three plain names each.
std::string aliasLines(int lines) {
    std::string cfg;
    for (int i = 0; i < lines; ++i)
        cfg += "set alias " + zedo::test::numbered("Name", i) + "/" + zedo::test::numbered("Other", i) + "/" +
               zedo::test::numbered("x", i) + "y\n";
    return cfg;
}

// 100,000 alias lines keep their meaning: each later line adds to the player
// whose name it names, and a name that is an earlier player's stays his.
// (Their reading time, which once grew with the square of the lines, is
// measured in bench/name_rules_bench.cpp.)
TEST(Config, ManyAliasLinesKeepTheirMeaning) {
    constexpr int kLines = 100'000;
    TempDir dir;
    writeFile("zo.cfg", aliasLines(kLines) +
                            "set alias NAME77/Later\n"    // adds to player 77
                            "set alias Pat/Other1*\n"     // "Other1" is player 1's already
                            "set alias other5/Name6\n");  // adds to player 5; "Name6" stays player 6's
    const Config c = configureHere();
    EXPECT_EQ(c.err, "");
    const zedo::NameRules& rules = c.settings.nameRules;
    EXPECT_EQ(rules.groupCount(), kLines + 1);
    EXPECT_EQ(rules.classify("name99999"), 99999);
    EXPECT_EQ(rules.classify("X4242Y"), 4242);
    EXPECT_EQ(rules.classify("later"), 77);
    EXPECT_EQ(rules.classify("Other1"), 1);
    EXPECT_EQ(rules.classify("Other123456"), kLines);  // only the pattern matches
    EXPECT_EQ(rules.classify("Name6"), 6);
    EXPECT_EQ(rules.classify("Name100000"), zedo::NameRules::kOwn);
}

// At most 20 warnings about zo.cfg, then the count of the others; a setting
// past the warnings is still taken.
TEST(Config, WarningsAreCappedAtTwenty) {
    std::string cfg;
    for (int i = 1; i <= 1234 + 20; ++i) cfg += zedo::test::numbered("set cor x", i) + "\n";
    cfg += "set core Kept\n";
    const Config c = configureText(cfg);
    std::string expected;
    for (int i = 1; i <= 20; ++i)
        expected += "zedostats: zo.cfg:" + std::to_string(i) +
                    ": unknown setting (did you mean `set core`?): set cor x" + std::to_string(i) + "\n";
    expected += "zedostats: zo.cfg: 1234 more warnings not shown\n";
    EXPECT_EQ(c.err, expected);
    EXPECT_EQ(c.paths.core, "Kept");
    // One over the cap is told as one; at the cap nothing is added; each
    // reading of the file counts from the start.
    for (const int n : {21, 20}) {
        cfg.clear();
        for (int i = 0; i < n; ++i) cfg += "set cor x\n";
        const std::string err = configureText(cfg).err;
        EXPECT_EQ(zedo::test::occurrences(err, "unknown setting"), 20u) << n;
        const std::string last = err.substr(err.rfind("zedostats:"));
        EXPECT_EQ(last, n == 21 ? "zedostats: zo.cfg: 1 more warning not shown\n"
                                : "zedostats: zo.cfg:20: unknown setting (did you mean `set core`?): set cor x\n");
    }
}

// A zo.cfg that is there but cannot be opened ends the run; the defaults
// would write the site into the wrong folder.
TEST(Config, UnreadableFileIsFatal) {
    TempDir dir;
    writeFile("zo.cfg", "set path /srv/www/\n");
    std::filesystem::permissions("zo.cfg", std::filesystem::perms::none);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_exec |
                                                 std::filesystem::perms::others_read |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::group_read);
    writeFile("u.tst", "ScriptLog: F/19981005120000/DM-Deck16/A/B/Shot/Minigun/Minigun/0/1/0/0/None/None/\n");
    // As root the file could be read all the same: the run is made as an
    // ordinary user then.
    const int uid = ::geteuid() == 0 ? 65534 : -1;
    const zedo::test::ChildRun r = zedo::test::runChild({ZEDO_BINARY}, dir.path(), uid);
    if (r.status == 124) GTEST_SKIP() << "cannot run as an ordinary user";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "Sytem: Unix-like!\nLog File: <u.tst>\n"
              "Can't >>open<< your .cfg file...\n  <zo.cfg>\n");
    EXPECT_EQ(r.err, "zedostats: zo.cfg: cannot open: Permission denied\n");
    EXPECT_FALSE(std::filesystem::exists("ZedoStats.html"));
}

}  // namespace

namespace {

// The number settings: a whole number in range is taken; anything else is
// warned about with its line and gives the default. Neither is echoed.
TEST(Config, NumberSettings) {
    struct Case {
        const char* cfg;
        int multiKill, dayStart;
        const char* err;
    };
    const Case cases[] = {
        {"", 3, 6, ""},
        {"set MultiKillSeconds 5\nset DayStartsAt 0\n", 5, 0, ""},
        {"set MultiKillSeconds   60  \r\nset DayStartsAt 23", 60, 23, ""},
        {"set MultiKillSeconds 0\n", 3, 6,
         "zedostats: zo.cfg:1: not a whole number from 1 to 60; using 3: set MultiKillSeconds 0\n"},
        {"\nset DayStartsAt 24\nset DayStartsAt -1\nset DayStartsAt 7h\n", 3, 6,
         "zedostats: zo.cfg:2: not a whole number from 0 to 23; using 6: set DayStartsAt 24\n"
         "zedostats: zo.cfg:3: not a whole number from 0 to 23; using 6: set DayStartsAt -1\n"
         "zedostats: zo.cfg:4: not a whole number from 0 to 23; using 6: set DayStartsAt 7h\n"},
        {"set MultiKillSeconds 99999999999\n", 3, 6,
         "zedostats: zo.cfg:1: not a whole number from 1 to 60; using 3: set MultiKillSeconds 99999999999\n"},
    };
    for (const Case& k : cases) {
        const Config c = configureText(k.cfg);
        EXPECT_EQ(c.settings.multiKillSeconds, k.multiKill) << k.cfg;
        EXPECT_EQ(c.settings.dayStartsAt, k.dayStart) << k.cfg;
        EXPECT_EQ(c.err, k.err) << k.cfg;
        EXPECT_EQ(c.out,
                  ".Cfg: Path[./] Core[ZedoStats] Head[ZedoStats] SubDir[headers/] PlDir[players/]\n"
                  ".Cfg: NoOfDaysRanked[7] \n")
            << k.cfg;
    }
    // after the other settings' lines, whatever the order in the file
    EXPECT_EQ(configureText("set period week 7\nset ignore Bot\nset period day 1\n").out,
              ".Cfg: Path[./] Core[ZedoStats] Head[ZedoStats] SubDir[headers/] PlDir[players/]\n"
              ".Cfg: NoOfDaysRanked[7] \n"
              ".Cfg: ignore[Bot] \n"
              ".Cfg: period[week 7] \n"
              ".Cfg: period[day 1] \n");
}

// set precompress: gzip or off; anything else is warned and writes no copies.
TEST(Config, PrecompressTakesGzipOrOff) {
    const struct {
        const char* cfg;
        const char* value;
        const char* err;
    } cases[] = {
        {"", "", ""},
        {"set precompress gzip\n", "gzip", ""},
        {"set precompress gzip\nset precompress off\n", "off", ""},
        {"set precompress brotli\n", "",
         "zedostats: zo.cfg:1: not gzip or off; the pages are written without compressed copies: set precompress "
         "brotli\n"},
    };
    for (const auto& k : cases) {
        const Config c = configureText(k.cfg);
        EXPECT_EQ(c.settings.precompress, k.value) << k.cfg;
        EXPECT_EQ(c.err, k.err) << k.cfg;
    }
}

}  // namespace

namespace {

// The period lines: NAME DAYS taken in file order and echoed after the other
// settings; a bad line is warned about with its line and skipped.
TEST(Config, PeriodLines) {
    struct Case {
        const char* cfg;
        const char* periods;  // "NAME DAYS;" each
        const char* err;
    };
    const Case cases[] = {
        {"set period day 1\nset period   week   7  \nset period 3-months_A 3650\n", "day 1;week 7;3-months_A 3650;",
         ""},
        {"set period x 007\n", "x 7;", ""},
        {"set period\nset period   \nset period day\nset period day 1 2\n", "",
         "zedostats: zo.cfg:1: not a period name and a number of days (set period NAME DAYS): set period\n"
         "zedostats: zo.cfg:2: not a period name and a number of days (set period NAME DAYS): set period   \n"
         "zedostats: zo.cfg:3: not a period name and a number of days (set period NAME DAYS): set period day\n"
         "zedostats: zo.cfg:4: not a period name and a number of days (set period NAME DAYS): set period day 1 2\n"},
        {"set period ../up 1\nset period a.b 1\nset period s\xe9 1\nset period a\tb 1\n", "",
         "zedostats: zo.cfg:1: a period's name (its folder) is made of letters, digits, - and _ only: set period ../up "
         "1\n"
         "zedostats: zo.cfg:2: a period's name (its folder) is made of letters, digits, - and _ only: set period a.b "
         "1\n"
         "zedostats: zo.cfg:3: a period's name (its folder) is made of letters, digits, - and _ only: set period s\xe9 "
         "1\n"
         "zedostats: zo.cfg:4: a period's name (its folder) is made of letters, digits, - and _ only: set period a\tb "
         "1\n"},
        {"set period a 0\nset period b 3651\nset period c -1\nset period d 7d\nset period e 99999\n", "",
         "zedostats: zo.cfg:1: a period's days are a whole number from 1 to 3650: set period a 0\n"
         "zedostats: zo.cfg:2: a period's days are a whole number from 1 to 3650: set period b 3651\n"
         "zedostats: zo.cfg:3: a period's days are a whole number from 1 to 3650: set period c -1\n"
         "zedostats: zo.cfg:4: a period's days are a whole number from 1 to 3650: set period d 7d\n"
         "zedostats: zo.cfg:5: a period's days are a whole number from 1 to 3650: set period e 99999\n"},
        {"set period day 1\nset period day 2\n", "day 1;",
         "zedostats: zo.cfg:2: a period of this name is set already; this line is skipped: set period day 2\n"},
        {"set period headers 1\nset period x 2\nset pldir ./pl/\nset period pl 3\n", "x 2;",
         "zedostats: zo.cfg:1: a period's folder cannot be the folder of the templates (set dir); this line is "
         "skipped: set period headers 1\n"
         "zedostats: zo.cfg:4: a period's folder cannot be the folder of the player pages (set pldir); this line is "
         "skipped: set period pl 3\n"},
    };
    for (const Case& k : cases) {
        const Config c = configureText(k.cfg);
        std::string periods, echo;
        for (const zedo::PeriodOfPlay& p : c.settings.periods) {
            periods += p.name + " " + std::to_string(p.days) + ";";
            echo += ".Cfg: period[" + p.name + " " + std::to_string(p.days) + "] \n";
        }
        EXPECT_EQ(periods, k.periods) << k.cfg;
        EXPECT_EQ(c.err, k.err) << k.cfg;
        EXPECT_TRUE(c.out.ends_with("]\n.Cfg: NoOfDaysRanked[7] \n" + echo)) << k.cfg << c.out;
    }
    // after the other settings' lines, whatever the order in the file
    EXPECT_EQ(configureText("set period week 7\nset ignore Bot\nset period day 1\n").out,
              ".Cfg: Path[./] Core[ZedoStats] Head[ZedoStats] SubDir[headers/] PlDir[players/]\n"
              ".Cfg: NoOfDaysRanked[7] \n"
              ".Cfg: ignore[Bot] \n"
              ".Cfg: period[week 7] \n"
              ".Cfg: period[day 1] \n");
}

}  // namespace

namespace {

// The player pages' names: byname or numbered, anything else warned about
// and numbered; not echoed on the console, which stays as it was.
TEST(Config, PlayerPagesSetting) {
    const struct {
        const char* cfg;
        bool byName;
        const char* err;
    } cases[] = {
        {"", false, ""},
        {"set PlayerPages byname\n", true, ""},
        {"set PlayerPages byname\nset PlayerPages numbered\n", false, ""},
        {"set PlayerPages ByName\n", false,
         "zedostats: zo.cfg:1: PlayerPages is byname or numbered; using numbered: set PlayerPages ByName\n"},
    };
    for (const auto& k : cases) {
        const Config c = configureText(k.cfg);
        EXPECT_EQ(c.settings.pagesByName(), k.byName) << k.cfg;
        EXPECT_EQ(c.err, k.err) << k.cfg;
        EXPECT_EQ(c.out,
                  ".Cfg: Path[./] Core[ZedoStats] Head[ZedoStats] SubDir[headers/] PlDir[players/]\n"
                  ".Cfg: NoOfDaysRanked[7] \n")
            << k.cfg;
    }
}

TEST(Config, CompactPagesAndHide) {
    const Config none = configure("");
    EXPECT_EQ(none.settings.compactPages, 1);
    EXPECT_TRUE(none.settings.hiddenNames.empty());
    const Config c = configure("set CompactPages 0\nset hide Mephisto\nset hide  Ze*  \nset hide \n");
    EXPECT_EQ(c.settings.compactPages, 0);
    EXPECT_TRUE(c.settings.hiddenNames.hides("mephisto"));
    EXPECT_TRUE(c.settings.hiddenNames.hides("Zed"));
    EXPECT_FALSE(c.settings.hiddenNames.hides("Meph"));
    EXPECT_EQ(c.err, "");
    const Config bad = configure("set CompactPages yes\n");
    EXPECT_EQ(bad.settings.compactPages, 1);
    EXPECT_NE(bad.err.find("not a whole number from 0 to 1"), std::string::npos) << bad.err;
}

}  // namespace
// The site's address: an absolute http(s) URL of a host, kept without its
// trailing slashes and with its scheme in lower case; anything else is
// warned with the line and leaves the site without an address. Cards are on
// or off.
TEST(Config, SiteUrlAndCards) {
    const struct {
        const char* value;
        const char* url;  // "" when refused
    } cases[] = {
        {"https://stats.example.org", "https://stats.example.org"},
        {"HTTP://Stats.Example.org:8080/dm/", "http://Stats.Example.org:8080/dm"},
        {"https://[2001:db8::1]/a/b//", "https://[2001:db8::1]/a/b"},
        {"https://host/with%20space", "https://host/with%20space"},
        {"ftp://stats.example.org", ""},
        {"stats.example.org/dm", ""},
        {"https:///dm", ""},
        {"https://user@host/", ""},
        {"https://host/a b", ""},
        {"https://host/\"><script>", ""},
        {"https://host/?q=1", ""},
        {"https://host/#top", ""},
        {"https://h\xe9st/", ""},
        {"javascript:alert(1)", ""},
    };
    for (const auto& c : cases) {
        const Config cfg = configureText(std::string("set siteurl ") + c.value + "\n");
        EXPECT_EQ(cfg.settings.siteUrl, c.url) << c.value;
        EXPECT_EQ(cfg.err.find("not an absolute http:// or https:// address") != std::string::npos, *c.url == '\0')
            << c.value << ": " << cfg.err;
    }
    EXPECT_EQ(configureText("set cards off\n").settings.cards, "off");
    const Config bad = configureText("set cards maybe\n");
    EXPECT_EQ(bad.settings.cards, "");
    EXPECT_NE(bad.err.find("zo.cfg:1: cards is on or off; using on: set cards maybe"), std::string::npos) << bad.err;
}
