// The program as an admin meets it: installed, `--init`, `--version`, and the
// lines on standard error of the errors a cron run can meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "model/vocabulary.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::ChildRun;
using zedo::test::readFile;
using zedo::test::runChild;
using zedo::test::TempDir;
using zedo::test::writeFile;

// The design files a site gets: the shipped folder but its README.
std::vector<std::string> designFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(ZEDO_SOURCE_DIR) / "headers"))
        if (e.path().filename() != "README.md") names.push_back(e.path().filename());
    // The order in which directory_iterator yields entries is unspecified, while createdLines() is
    // compared with the program's output as one string, so the names need a fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

// What `--init DIR` prints when it makes everything.
std::string createdLines(const std::string& dir, const char* word) {
    // The order of the lines matters: the folder, its zo.cfg, headers, the design files by name,
    // then players last. With "." and "created" the text starts "created .", "created ./zo.cfg",
    // "created ./headers".
    std::string out =
        std::string(word) + " " + dir + "\n" + word + " " + dir + "/zo.cfg\n" + word + " " + dir + "/headers\n";
    for (const std::string& name : designFiles()) out += std::string(word) + " " + dir + "/headers/" + name + "\n";
    return out + word + " " + dir + "/players\n";
}

TEST(InstallAndInit, InitAndAWholeRunFromTheInstalledFiles) {
    TempDir dir;
    const fs::path prefix = dir.path() / "prefix";
    // Both paths are quoted for the shell, and the output goes to a file so that a failed install
    // can show it in the assertion's message.
    const std::string install = std::string("\"") + ZEDO_CMAKE_COMMAND + "\" --install \"" + ZEDO_BUILD_DIR +
                                "\" --prefix \"" + prefix.string() + "\" >install.out 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << readFile("install.out");

    for (const char* file : {"bin/zedostats", "share/man/man1/zedostats.1", "share/doc/zedostats/README.md",
                             "share/doc/zedostats/docs/setup.md"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    // The installed design has to match the source folder byte for byte, because --init of the
    // installed program lays out its sites from this copy.
    for (const std::string& name : designFiles()) {
        EXPECT_EQ(readFile(prefix / "share/zedostats/headers" / name),
                  readFile(fs::path(ZEDO_SOURCE_DIR) / "headers" / name))
            << name;
    }
    EXPECT_FALSE(fs::exists(prefix / "share/zedostats/headers/README.md"));

    // The man page is well-formed roff.
    if (std::system("command -v groff >/dev/null 2>&1") == 0) {
        // With -z groff formats without printing pages and -ww turns on every warning, so whatever
        // lands in groff.out is a complaint. The exit status alone would miss warnings, hence the
        // second check on the empty file.
        const std::string check =
            "groff -t -man -ww -z \"" + (prefix / "share/man/man1/zedostats.1").string() + "\" >groff.out 2>&1";
        EXPECT_EQ(std::system(check.c_str()), 0);
        EXPECT_EQ(readFile("groff.out"), "");
    }

    const std::string program = (prefix / "bin/zedostats").string();
    // The parent folder srv does not exist yet, so --init has to make it too. The expected output
    // still begins with the site folder itself and has no line for the parent.
    const std::string site = (dir.path() / "srv/stats").string();
    ChildRun init = runChild({program, "--init", site}, dir.path());
    EXPECT_EQ(init.status, 0) << init.err;
    EXPECT_EQ(init.err, "");
    EXPECT_EQ(init.out, createdLines(site, "created") + "next: cd " + site + " && zedostats LOG\n");
    EXPECT_TRUE(fs::is_empty(site + "/players"));

    // The log is added only after --init, so the run below relies on nothing but the zo.cfg,
    // headers and players folder that --init made.
    fs::copy_file(fs::path(ZEDO_SOURCE_DIR) / "example/example.log", site + "/ucc.log");
    const ChildRun run = runChild({program, "ucc.log"}, site);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    // The echoed settings come from the new zo.cfg. Matching them as one block up to "Sys Date"
    // also proves that no other setting is echoed after the two periods.
    EXPECT_NE(run.out.find(".Cfg: Path[./] Core[ZedoStats] Head[ZedoStats] SubDir[headers/] PlDir[players/]\n"
                           ".Cfg: NoOfDaysRanked[7] \n.Cfg: period[day 1] \n.Cfg: period[week 7] \nSys Date"),
              std::string::npos);
    EXPECT_EQ(run.out.find("Can't"), std::string::npos);
    EXPECT_EQ(run.out.find("Step 4-Err"), std::string::npos);
    for (int p = 0; p < 8; ++p) {
        if (p == 3 || p == 5) continue;  // one page per player instead; no page
        const fs::path page = fs::path(site) / (std::string("ZedoStats") + zedo::pagelist[p] + ".html");
        EXPECT_TRUE(fs::is_regular_file(page)) << page;
        // The design files carry "<!--Zedo " markers for the program to act on; one left in a
        // finished page would show a part of the design that was not processed.
        EXPECT_EQ(readFile(page).find("<!--Zedo "), std::string::npos) << page;
    }
    EXPECT_TRUE(fs::is_regular_file(site + "/players/ZedoStatsPlayer-player.html"));
    // the periods of the new zo.cfg: sites of their own, with the design
    for (const char* period : {"/day/", "/week/"}) {
        EXPECT_TRUE(fs::is_regular_file(site + period + "ZedoStats.html")) << period;
        bool named = false;  // pages named after the players
        for (const auto& e : fs::directory_iterator(site + period + "players"))
            named = named || e.path().filename().string().starts_with("ZedoStatsPlayer-");
        EXPECT_TRUE(named) << period;
        EXPECT_TRUE(fs::is_regular_file(site + period + "headers/zedostats.css")) << period;
    }

    // Without its design beside it, the program lays out nothing.
    fs::create_directories("elsewhere/bin");
    // The design is looked for relative to the program's own place: from elsewhere/bin the
    // expected folder is elsewhere/share/zedostats/headers, which is not there.
    fs::copy_file(program, "elsewhere/bin/zedostats");
    const ChildRun lost = runChild({(dir.path() / "elsewhere/bin/zedostats").string(), "--init", "new"}, dir.path());
    EXPECT_EQ(lost.status, 1);
    EXPECT_EQ(lost.out, "");
    // The message gives the resolved path, so the expected one goes through canonical() as well;
    // otherwise a temporary folder reached by a symbolic link would make the texts differ.
    EXPECT_EQ(lost.err, "zedostats: no site design found (looked in " +
                            (fs::canonical(dir.path()) / "elsewhere/share/zedostats/headers").string() + ")\n");
    // The search for the design has to come before any folder is made, so a failed --init leaves
    // nothing half done.
    EXPECT_FALSE(fs::exists("new"));
}

TEST(InstallAndInit, InitKeepsWhatIsThere) {
    TempDir dir;
    fs::create_directories("site/headers");
    writeFile("site/zo.cfg", "set core Mine\n");
    writeFile("site/headers/ZedoStatsHead.html", "my design\n");
    // The trailing slash is deliberate: the folder is echoed as typed, "site/", but the names
    // below it must not become "site//zo.cfg". createdLines() would join them that way, so the
    // expected text is built by hand here.
    const ChildRun r = runChild({ZEDO_BINARY, "--init", "site/"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected = "kept site/\nkept site/zo.cfg\nkept site/headers\n";
    // Each design file is decided on its own: the one already present is kept, and the others are
    // filled in around it although the headers folder existed before.
    for (const std::string& name : designFiles())
        expected += (name == "ZedoStatsHead.html" ? "kept site/headers/" : "created site/headers/") + name + "\n";
    expected += "created site/players\nnext: cd site/ && zedostats LOG\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(readFile("site/zo.cfg"), "set core Mine\n");
    EXPECT_EQ(readFile("site/headers/ZedoStatsHead.html"), "my design\n");
    EXPECT_EQ(readFile("site/headers/ZedoStatsRankingHead.html"),
              readFile(fs::path(ZEDO_SOURCE_DIR) / "headers/ZedoStatsRankingHead.html"));

    // Without a folder: the working directory; a second time everything is kept.
    fs::create_directory("here");
    // Since the folder "here" already exists, only its own line changes to "kept". The substr()
    // cuts the first line, "created ." and its line end, from the full list, and "kept ." takes
    // its place.
    const std::string madeDot = "created .\n";
    EXPECT_EQ(runChild({ZEDO_BINARY, "--init"}, dir.path() / "here").out,
              "kept .\n" + createdLines(".", "created").substr(madeDot.size()) + "next: cd . && zedostats LOG\n");
    EXPECT_EQ(runChild({ZEDO_BINARY, "--init", "."}, dir.path() / "here").out,
              createdLines(".", "kept") + "next: cd . && zedostats LOG\n");
}

// The new site's zo.cfg is read without a warning, sets the defaults and two
// periods, and names the identity settings only in comments.
TEST(InstallAndInit, InitConfigurationIsTheDefaults) {
    TempDir dir;
    ASSERT_EQ(runChild({ZEDO_BINARY, "--init", "a b"}, dir.path()).status, 0);
    const std::string cfg = readFile("a b/zo.cfg");
    EXPECT_NE(cfg.find("//set ignore Player\n"), std::string::npos);
    EXPECT_NE(cfg.find("//set alias Mephisto/Meph/[CZ]Meph*\n"), std::string::npos);
    // The cast matters where char is signed: a byte such as 0xE9 would then be negative and pass
    // as less than 0x80.
    for (const char c : cfg) EXPECT_LT(static_cast<unsigned char>(c), 0x80);  // ASCII, so Latin-1 too
    // u.tst is the log the program reads when it is started without arguments, as the run below
    // does.
    writeFile("a b/u.tst",
              "ScriptLog: F/19981005120000/DM-Deck16/Alice/Bob/Shot/UnrealI.Minigun/UnrealI.Rifle/0/1/0/0/None/None/\n"
              "ScriptLog: F/19981005120100/DM-Deck16/Bob/Bob/Shot/UnrealI.Minigun/UnrealI.Rifle/0/1/0/0/None/None/\n");
    const ChildRun r = runChild({ZEDO_BINARY}, dir.path() / "a b");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Log File: <u.tst>\n"
                         ".Cfg: Path[./] Core[ZedoStats] Head[ZedoStats] SubDir[headers/] PlDir[players/]\n"
                         ".Cfg: NoOfDaysRanked[7] \n.Cfg: period[day 1] \n.Cfg: period[week 7] \nSys Date"),
              std::string::npos);
    // A folder name with a space has to be quoted in the suggested command, or pasting it into a
    // shell would pass cd two words.
    const ChildRun quoted = runChild({ZEDO_BINARY, "--init", "a b"}, dir.path());
    EXPECT_NE(quoted.out.find("\nnext: cd 'a b' && zedostats LOG\n"), std::string::npos);
}

TEST(InstallAndInit, InitErrors) {
    TempDir dir;
    writeFile("file", "x");
    // "file" is a regular file, so it can be neither the site nor the parent of one. The last two
    // cases are refused for their arguments alone, and every case must leave standard output
    // empty.
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{ZEDO_BINARY, "--init", "file/site"}, "zedostats: file/site: cannot make folder: Not a directory\n"},
        {{ZEDO_BINARY, "--init", "file"}, "zedostats: file: cannot make folder: Not a directory\n"},
        {{ZEDO_BINARY, "--init", "a", "b"}, "zedostats: --init takes one folder at most: zedostats --init [DIR]\n"},
        {{ZEDO_BINARY, "--init", ""}, "zedostats: --init: the folder name is empty\n"},
    };
    for (const auto& t : cases) {
        const ChildRun r = runChild(t.args, dir.path());
        EXPECT_EQ(r.status, 1) << t.args.back();
        EXPECT_EQ(r.out, "") << t.args.back();
        EXPECT_EQ(r.err, t.err) << t.args.back();
    }
    // With two folders given, the count is checked before anything is made, so not even the first
    // one appears.
    EXPECT_FALSE(fs::exists("a"));
}

TEST(DriverCommandLine, Version) {
    TempDir dir;
    const ChildRun r = runChild({ZEDO_BINARY, "--version"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "zedostats " ZEDO_PROJECT_VERSION "\n");
    EXPECT_EQ(r.err, "");
    // Asking for the version must not leave any file behind in the working directory.
    EXPECT_TRUE(fs::is_empty(dir.path()));
    // Not the only argument: a log file name like any other.
    const ChildRun two = runChild({ZEDO_BINARY, "--version", "x"}, dir.path());
    // Neither name exists as a log here, so the run fails, but the console shows that both were
    // taken as log files in the order given.
    EXPECT_EQ(two.status, 1);
    EXPECT_NE(two.out.find("Log File: <--version>\nLog File: <x>\n"), std::string::npos);
}

TEST(DriverCommandLine, MissingLogIsNamedOnStandardError) {
    TempDir dir;
    const ChildRun r = runChild({ZEDO_BINARY, "gone.log"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Can't >>open<< your log file...\n  <gone.log>\n"), std::string::npos);
    // The whole of standard error is compared, not just a part: a cron line that sends the console
    // to /dev/null leaves the admin only this text, so it has to name the file and the reason by
    // itself.
    EXPECT_EQ(r.err, "zedostats: gone.log: cannot open: No such file or directory\n");
}

}  // namespace
