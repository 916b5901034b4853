// The program as a new admin meets it, end to end: the warnings and error
// lines on standard error that send the admin to the right fix, and the
// site's name in the default design.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "model/vocabulary.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::ChildRun;
using zedo::test::frag;
using zedo::test::readFile;
using zedo::test::runChild;
using zedo::test::TempDir;
using zedo::test::writeFile;

ChildRun run(const std::vector<std::string>& args, const fs::path& cwd = fs::current_path()) {
    return zedo::test::runZedostats(args, cwd);
}

// A site laid out by --init in the working directory: zo.cfg, the default
// design, players/.
void initSite() {
    const ChildRun init = run({"--init", "."});
    ASSERT_EQ(init.status, 0) << init.err;
}

// Plain templates for every page, with the player folder.
void plainSite() {
    for (const char* page : zedo::pagelist)
        writeFile(std::string("headers/ZedoStats") + page + "Head.html", "<p>page</p>\n");
    fs::create_directories("players");
}

// Three frag lines of the day 1998-10-`day`.
std::string smallLog(const std::string& a = "Alice", const std::string& b = "Bob", const std::string& map = "DM-Deck16",
                     const std::string& day = "05") {
    const std::string date = "199810" + day;
    return frag(date + "120010", map, a, b) + frag(date + "120120", map, b, a) + frag(date + "120230", map, "Carol", a);
}

std::vector<std::string> pageFiles() {
    std::vector<std::string> pages;
    for (int p = 0; p < 8; ++p) {
        if (p == zedo::kPagePlayerStats || p == 5) continue;  // one page per player; no page
        pages.push_back(std::string("ZedoStats") + zedo::pagelist[p] + ".html");
    }
    pages.push_back("players/ZedoStatsPlayer-player.html");  // --init names the pages after the players
    return pages;
}

// ---- zo.cfg ----

TEST(DriverAdmin, ConfigurationWarnings) {
    const struct {
        const char* what;
        std::string cfg;
        std::string err;  // the start of standard error
    } cases[] = {
        {"a player folder without its slash", "set pldir players\n",
         "zedostats: zo.cfg:1: the folder name has no trailing slash, so the player pages are written as "
         "./playersZedoStatsPlayer<N>.html, not in the folder ./players/ (write players/): set pldir players\n"},
        {"the template folder, after a path of its own", "set dir headers\n// the site\nset path ./\n",
         "zedostats: zo.cfg:1: the folder name has no trailing slash, so the templates are read as "
         "./headersZedoStatsHead.html, not in the folder ./headers/ (write headers/): set dir headers\n"},
        {"a space in the page name", "set core My Stats\n",
         "zedostats: zo.cfg:1: the name holds a space, which breaks a link to the file (links are written without "
         "quotes; a space, #, ?, <, > or a quote does not belong in them): set core My Stats\n"},
        {"a quote in the template name", "\nset head Zedo'Stats\n",
         "zedostats: zo.cfg:2: the name holds a quote, which breaks a link to the file"},
        {"UTF-8 text: one word for the whole file",
         "set title Sk\xc3\xa9lla's\nset alias Sk\xc3\xa9lla/Sk*\nset ignore \xc3\xa9\n",
         "zedostats: zo.cfg:1: this looks like UTF-8, but zo.cfg is read as Latin-1, like the logs (convert it with "
         "iconv -f UTF-8 -t LATIN1): set title Sk\xc3\xa9lla's\nzedostats: zo.cfg:2: Sk* applies to no name of the "
         "log: set alias Sk\xc3\xa9lla/Sk*\nzedostats: zo.cfg:3: \xc3\xa9 applies to no name of the log: set ignore "
         "\xc3\xa9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        plainSite();
        writeFile("zo.cfg", c.cfg);
        writeFile("game.log", smallLog());
        const ChildRun r = run({"game.log"});
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
    }
}

// A page path that leads out of the page folder stops the run before it
// writes anything, there or outside.
TEST(DriverAdmin, PagePathsOutsideTheSiteStopTheRun) {
    for (const char* cfg : {"set pldir ../elsewhere/\n", "set core ../elsewhere/X\n"}) {
        SCOPED_TRACE(cfg);
        TempDir dir;
        fs::create_directories("site/players");
        fs::create_directories("elsewhere");
        fs::current_path("site");
        plainSite();
        writeFile("zo.cfg", cfg);
        writeFile("game.log", smallLog());
        const auto tree = [&] {
            std::vector<std::string> files;
            for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir.path()))
                files.push_back(e.path().string());
            std::sort(files.begin(), files.end());
            return files;
        };
        const std::vector<std::string> before = tree();
        const ChildRun r = run({"game.log"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("would be written outside the page folder"), std::string::npos) << r.err;
        EXPECT_EQ(tree(), before);
    }
}

// Values that are fine by design get no word: a prefix that names no folder,
// Latin-1 text, bytes that only look like the start of UTF-8.
TEST(DriverAdmin, NoWarningForWhatIsMeant) {
    TempDir dir;
    plainSite();
    writeFile("zo.cfg",
              "set pldir players/p_\nset dir headers/\nset title Sk\xe9lla \xc3 Co\nset core Zedo-Stats_2\n"
              "set alias Sk\xe9lla/Skel*\n");
    writeFile("game.log", smallLog("Sk\xe9lla", "Skeleton"));
    const ChildRun r = run({"game.log"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::is_regular_file("players/p_Zedo-Stats_2Player0.html"));
}

// ---- names of the log ----

TEST(DriverAdmin, Utf8NamesOfTheLogGetOneWordNamingTheirFile) {
    const struct {
        const char* what;
        std::string first, second;
        std::string err;
    } cases[] = {
        {"a player in the second file", smallLog(),
         smallLog("Sk\xc3\xa9lla", "J\xc3\xb6rg", "DM-Deck16", "06") + smallLog("\xc3\xa5sa", "Bob", "DM-Deck16", "07"),
         "zedostats: second.log: names look like UTF-8 (the player Sk\xc3\xa9lla), but the pages are Latin-1: "
         "convert the log with iconv -f UTF-8 -t LATIN1\n"},
        {"a map", smallLog("Alice", "Bob", "DM-K\xc3\xb6nig"), smallLog("Alice", "Bob", "DM-Deck16", "06"),
         "zedostats: first.log: names look like UTF-8 (the map DM-K\xc3\xb6nig), but the pages are Latin-1: "
         "convert the log with iconv -f UTF-8 -t LATIN1\n"},
        {"Latin-1 names", smallLog("Sk\xe9lla", "J\xf6rg"), smallLog("\xc3\xc3", "A\xc3", "DM-Deck16", "06"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        plainSite();
        writeFile("first.log", c.first);
        writeFile("second.log", c.second);
        const ChildRun r = run({"first.log", "second.log"});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.err, c.err);
    }
}

// Every ignore pattern and every alias name but the first (the name shown)
// that decided no name of the log, in the order of zo.cfg; a pattern that an
// earlier one leaves nothing to applies to no name either.
TEST(DriverAdmin, PatternsThatApplyToNoName) {
    TempDir dir;
    plainSite();
    writeFile("zo.cfg",
              "set ignore Player\nset ignore Bob\nset alias Alice/Ally/Al*\nset alias Mephisto/Meph\n"
              "set ignore Bo*\n");
    writeFile("game.log", smallLog() + frag("19981005121000", "DM-Deck16", "Ally", "Carol"));
    const ChildRun r = run({"game.log"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err,
              "zedostats: zo.cfg:1: Player applies to no name of the log: set ignore Player\n"
              "zedostats: zo.cfg:3: Al* applies to no name of the log: set alias Alice/Ally/Al*\n"
              "zedostats: zo.cfg:4: Meph applies to no name of the log: set alias Mephisto/Meph\n"
              "zedostats: zo.cfg:5: Bo* applies to no name of the log: set ignore Bo*\n");
}

// ---- errors that say what to do ----

// The folder is not writable: the line names the folder and the user,
// whether the pages are writable or were left by an earlier run as another
// user (then the pages refuse too, but the folder is what stops the run).
// As root, the run is made as nobody, whom the permission bits stop.
TEST(DriverAdmin, UnwritableSiteFolderIsNamedWithTheUser) {
    // The pages writable by all, or left by a run as another user (then they
    // refuse too), with the lock file of the run before; or without a lock
    // file, when the site lock is what the folder stops first.
    struct Case {
        const char* what;
        bool pagesWritable;
        bool lockFileLeft;
    };
    const bool asRoot = ::geteuid() == 0;
    for (const Case& c : {Case{"writable pages", true, true}, Case{"another user's pages", false, true},
                          Case{"no lock file", true, false}}) {
        if (!c.pagesWritable && !asRoot) continue;  // another user's pages need root to make
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory("site");
        const fs::path site = fs::canonical("site");
        fs::current_path(site);
        plainSite();
        writeFile("game.log", smallLog());
        ASSERT_EQ(run({"game.log"}).status, 0);
        for (const auto& e : fs::recursive_directory_iterator(site))
            if (c.pagesWritable) fs::permissions(e.path(), fs::perms::all, fs::perm_options::add);
        if (!c.lockFileLeft) fs::remove(".zedostats.lock");
        const uid_t uid = asRoot ? 65534 : ::geteuid();
        const passwd* pw = ::getpwuid(uid);
        ASSERT_NE(pw, nullptr);
        const std::string user = pw->pw_name;
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
        fs::permissions(site, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                  fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
        const ChildRun r = runChild({ZEDO_BINARY, "game.log"}, site, asRoot ? static_cast<int>(uid) : -1);
        fs::permissions(site, fs::perms::owner_all);
        EXPECT_EQ(r.status, 1) << r.out;
        const std::string folder = "zedostats: " + site.string() + ": the folder is not writable by user " + user;
        if (c.lockFileLeft) {
            EXPECT_TRUE(r.out.ends_with("Can't >>open<< write your HTML file...\n  <./ZedoStats.html>\n")) << r.out;
            EXPECT_TRUE(r.err.ends_with(folder + ", so ./ZedoStats.html cannot be written: Permission denied\n"))
                << r.err;
        } else {
            EXPECT_EQ(r.out.find("Writing..."), std::string::npos) << r.out;
            EXPECT_EQ(r.err, folder + ", so the site cannot be locked: Permission denied\n");
        }
    }
}

// In a site (its zo.cfg is there) the hint is to add what is missing; in a
// folder without zo.cfg (cron without cd) it is to go to the site first.
TEST(DriverAdmin, MissingTemplatesOrPlayerFolderSayWhatToDo) {
    const std::string templates = "zedostats: ./headers/ZedoStatsHead.html: cannot open: No such file or directory (";
    const std::string players =
        "zedostats: ./players/ZedoStatsPlayer0.html: cannot write: No such file or directory (the player folder is "
        "missing: ";
    const std::string goToSite =
        "cd to the site's folder first, or lay out a new site there with zedostats --init DIR)\n";
    const struct {
        const char* what;
        const char* remove;
        bool cfg;
        std::string err;  // after the "no zo.cfg" line, when there is no zo.cfg
    } cases[] = {
        {"no templates", "headers", true,
         templates + "run zedostats in the site folder, or zedostats --init . to add the default templates here)\n"},
        {"no player folder", "players", true,
         players + "run zedostats in the site folder, or zedostats --init . to lay out a site here)\n"},
        {"no templates and no zo.cfg", "headers", false, templates + goToSite},
        {"no player folder and no zo.cfg", "players", false, players + goToSite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        plainSite();
        if (c.cfg) writeFile("zo.cfg", "// a site\n");
        fs::remove_all(c.remove);
        writeFile("game.log", smallLog());
        const ChildRun r = run({"game.log"});
        EXPECT_EQ(r.status, 1);
        const std::string noCfg = "zedostats: no zo.cfg in " + fs::canonical(dir.path()).string() + "\n";
        EXPECT_EQ(r.err, (c.cfg ? "" : noCfg) + c.err);
        EXPECT_EQ(r.out.find("no zo.cfg"), std::string::npos);
    }
}

// Without a log file on the command line and without u.tst, standard error
// says that none was given; the console is that of a run of u.tst.
TEST(DriverAdmin, NoLogGivenAndNoDefaultLog) {
    TempDir dir;
    plainSite();
    const ChildRun bare = run({});
    EXPECT_EQ(bare.status, 1);
    EXPECT_EQ(bare.err,
              "zedostats: u.tst: cannot open: No such file or directory\n"
              "zedostats: no log file was given, and the default log file u.tst is not in the working directory "
              "(zedostats --help)\n");
    EXPECT_TRUE(bare.out.starts_with("Sytem: Unix-like!\nLog File: <u.tst>\n")) << bare.out;
    EXPECT_TRUE(bare.out.ends_with("Can't >>open<< your log file...\n  <u.tst>\n")) << bare.out;
    // Named on the command line, u.tst was given.
    EXPECT_EQ(run({"u.tst"}).err, "zedostats: u.tst: cannot open: No such file or directory\n");
}

// ---- templates ----

TEST(DriverAdmin, IndentedMarkerLineIsWarnedAndCopied) {
    TempDir dir;
    plainSite();
    const std::string page =
        "<p>\n"
        "<!--Zedo Players-->\n"
        "  <!--Zedo Players-->\n"
        "\t <!--Zedo MadeItPlayers-->\n"
        "  <!--Zedoo text-->\n"
        "  plain <!--Zedo Players-->\n";
    writeFile("headers/ZedoStatsRankingHead.html", page);
    writeFile("game.log", smallLog());
    const ChildRun r = run({"game.log"});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string why =
        ": the marker is indented, so the line is copied as it is instead of replaced (start the marker in the first "
        "column)\n";
    EXPECT_EQ(r.err, "zedostats: ./headers/ZedoStatsRankingHead.html:3" + why +
                         "zedostats: ./headers/ZedoStatsRankingHead.html:4" + why);
    EXPECT_EQ(readFile("ZedoStatsRanking.html"),
              "<p>\n3\n  <!--Zedo Players-->\n\t <!--Zedo MadeItPlayers-->\n  <!--Zedoo text-->\n"
              "  plain <!--Zedo Players-->\n");
}

// The default design names the site only through SiteTitle: "Zedo Stats"
// without a title setting, the title escaped with one; the console shows
// the setting only when zo.cfg has it.
TEST(DriverAdmin, SiteTitleInTheDefaultDesign) {
    TempDir dir;
    initSite();
    fs::copy_file(fs::path(ZEDO_SOURCE_DIR) / "example/example.log", "game.log");
    ChildRun r = run({"game.log"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("Title["), std::string::npos);
    EXPECT_NE(readFile("ZedoStatsRanking.html").find("<title>Ranking -\nZedo Stats\n</title>\n"), std::string::npos);
    for (const std::string& page : pageFiles()) {
        const std::string html = readFile(page);
        EXPECT_NE(html.find("<meta property=\"og:title\" content=\""), std::string::npos) << page;
        EXPECT_NE(html.find("<meta property=\"og:description\" content=\""), std::string::npos) << page;
    }
    EXPECT_NE(readFile("ZedoStats.html").find("<h1>\nZedo Stats\n</h1>\n"), std::string::npos);

    writeFile("zo.cfg", readFile("zo.cfg") + "set title  Tom & \"Jerry\" <DM>  \n");
    r = run({"game.log"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find(".Cfg: NoOfDaysRanked[7] \n.Cfg: Title[Tom & \"Jerry\" <DM>] \n"
                         ".Cfg: period[day 1] \n.Cfg: period[week 7] \nSys Date"),
              std::string::npos)
        << r.out;
    const std::string escaped = "Tom &amp; &quot;Jerry&quot; &lt;DM&gt;\n";
    for (const std::string& page : pageFiles()) {
        const std::string html = readFile(page);
        EXPECT_EQ(html.find("Zedo Stats"), std::string::npos) << page;
        EXPECT_EQ(zedo::test::occurrences(html, escaped), page.starts_with("players/") ? 2u : 3u) << page;
    }
    EXPECT_NE(readFile("players/ZedoStatsPlayer-player.html").find("<title>\n"), std::string::npos);
}

}  // namespace
