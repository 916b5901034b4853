// The page writers: which template goes to which file, the player pages by
// player number, and pages that are replaced only once they are complete.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "test_util.h"
#include "zedo/pages.h"
#include "zedo/site_files.h"
#include "zedo/tables.h"

using namespace zedo;
using zedo::test::captureStdout;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;
namespace fs = std::filesystem;

namespace {

using Writer = void (*)(pathSet&, glblInfo&, PlayerList&);

class PagesWriter : public ::testing::Test {
protected:
    void SetUp() override {
        for (int p = 0; p < kPages; ++p) {
            paths.pageFile[p] = std::string("./ZedoStats") + pagelist[p] + ".html";
            paths.pageHead[p] = std::string("./headers/ZedoStats") + pagelist[p] + "Head.html";
            writeFile(paths.pageHead[p], "<p>page " + std::to_string(p) + "</p>\n<!--Zedo Players-->\n");
        }
        paths.plFileBase = "./players/ZedoStatsPlayer";
        fs::create_directory("players");
        g.plCount = 4;
        records.clear();
        players.clear();
        for (int index : {12, 0, 5, 3}) {
            plyrInfo p;
            p.index = index;
            p.name = "Player" + std::to_string(index);
            records.push_back(p);
        }
        for (plyrInfo& r : records) players.push_back(&r);
        g.statPlayers = 3;
    }

    // Runs writers as one run and puts their pages in place; returns the
    // console output and the status it ended with (0 when it returned).
    std::string runAll(const std::vector<Writer>& writers, int* status = nullptr, bool siteLocked = false) {
        int st = 0;
        testing::internal::CaptureStderr();
        const std::string out = captureStdout([&] {
            PageRun site(siteLocked);
            try {
                for (Writer writer : writers) writer(paths, g, players);
                commitPages();
            } catch (const Fatal& f) {
                st = f.status;
            }
        });
        errors = testing::internal::GetCapturedStderr();
        if (status) *status = st;
        return out;
    }

    std::string run(Writer writer, int* status = nullptr) { return runAll({writer}, status); }

    // Every file and folder below the working directory.
    static std::set<std::string> tree() {
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(".")) names.insert(fs::relative(e.path(), ".").string());
        return names;
    }

    static std::vector<std::string> strayTemporaries() {
        std::vector<std::string> stray;
        for (const std::string& n : tree())
            if (fs::path(n).filename().string().rfind(".zedo-", 0) == 0) stray.push_back(n);
        return stray;
    }

    TempDir dir;
    std::string errors;  // standard error of the last run
    glblInfo g;
    pathSet paths;
    std::vector<plyrInfo> records;
    PlayerList players;
};

TEST_F(PagesWriter, EachSinglePageIsWrittenFromItsTemplate) {
    const std::vector<std::pair<Writer, int>> cases = {
        {StatsPage, 0},   {PlayerNamesPage, 1},       {PlayerNettoPage, 2},
        {RankingPage, 4}, {RankingDiffMatrixPage, 6}, {RankingFragMatrixPage, 7},
    };
    for (const auto& [writer, p] : cases) {
        SCOPED_TRACE(paths.pageFile[p]);
        int status = -1;
        EXPECT_EQ(run(writer, &status), "        Writing... <" + paths.pageFile[p] + ">\n");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(readFile(paths.pageFile[p]), "<p>page " + std::to_string(p) + "</p>\n4\n");
    }
    EXPECT_FALSE(fs::exists(paths.pageFile[3]));
    EXPECT_FALSE(fs::exists(paths.pageFile[5]));
    EXPECT_TRUE(strayTemporaries().empty());
}

TEST_F(PagesWriter, PlayerPagesAreNamedByPlayerNumber) {
    writeFile(paths.pageHead[3], "<h1>\n<!--Zedo PlayerName-->\n</h1>\n");
    EXPECT_EQ(run(PlayerStatsPages),
              "        Writing... <./players/ZedoStatsPlayer12.html>\n"
              "        Writing... <./players/ZedoStatsPlayer0.html>\n"
              "        Writing... <./players/ZedoStatsPlayer5.html>\n");
    EXPECT_EQ(readFile("players/ZedoStatsPlayer12.html"), "<h1>\nPlayer12\n</h1>\n");
    EXPECT_EQ(readFile("players/ZedoStatsPlayer0.html"), "<h1>\nPlayer0\n</h1>\n");
    EXPECT_EQ(readFile("players/ZedoStatsPlayer5.html"), "<h1>\nPlayer5\n</h1>\n");
    EXPECT_FALSE(fs::exists("players/ZedoStatsPlayer3.html"));  // not among the first statPlayers
    EXPECT_EQ(g.curPlayer, 2);
    EXPECT_TRUE(strayTemporaries().empty());
}

TEST_F(PagesWriter, NoPlayerPagesWithoutPlayersWithStatistics) {
    g.statPlayers = 0;
    EXPECT_EQ(run(PlayerStatsPages), "");
    players.clear();
    g.statPlayers = 3;
    EXPECT_EQ(run(PlayerStatsPages), "");
    EXPECT_TRUE(fs::is_empty("players"));
}

TEST_F(PagesWriter, AFailedPageKeepsTheOldOneAndLeavesNoTemporaryFile) {
    struct Case {
        std::string what;
        Writer writer;
        std::string page;
        std::function<void()> breakIt;
        std::string console;
    };
    const std::string mainPage = "./ZedoStats.html";
    const std::string playerPage = "./players/ZedoStatsPlayer12.html";
    const std::vector<Case> cases = {
        {"missing template", StatsPage, mainPage, [&] { fs::remove(paths.pageHead[0]); },
         "        Writing... <./ZedoStats.html>\n"
         "Can't >>open<< read your subHeader file...\n  <./headers/ZedoStatsHead.html>\n"},
        {"template is a folder", PlayerStatsPages, playerPage,
         [&] {
             fs::remove(paths.pageHead[3]);
             fs::create_directory(paths.pageHead[3]);
         },
         "        Writing... <./players/ZedoStatsPlayer12.html>\nError during subHead read...\n\n"},
        {"output folder missing", RankingPage, "./out/ZedoStatsRanking.html",
         [&] { paths.pageFile[4] = "./out/ZedoStatsRanking.html"; },
         "Can't >>open<< write your HTML file...\n  <./out/ZedoStatsRanking.html>\n"},
        {"player folder missing", PlayerStatsPages, playerPage, [] { fs::remove_all("players"); },
         "Can't >>open<< write your subHTML file...\n  <./players/ZedoStatsPlayer12.html>\n"},
        {"a folder in place of the page", StatsPage, mainPage,
         [&] {
             fs::remove(mainPage);
             writeFile("ZedoStats.html/keep.txt", "kept\n");
         },
         "Can't >>open<< write your HTML file...\n  <./ZedoStats.html>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        SetUp();
        const bool pageBefore = fs::exists(fs::path(c.page).parent_path());
        if (pageBefore) writeFile(c.page, "old page\n");
        c.breakIt();
        const std::set<std::string> before = tree();
        int status = 0;
        EXPECT_EQ(run(c.writer, &status), c.console);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(tree(), before);
        if (fs::is_regular_file(c.page)) {
            EXPECT_EQ(readFile(c.page), "old page\n");
        }
    }
}

TEST_F(PagesWriter, ANewPageReplacesTheOldOneCompletely) {
    writeFile(paths.pageFile[0], std::string(100000, 'o'));
    run(StatsPage);
    EXPECT_EQ(readFile(paths.pageFile[0]), "<p>page 0</p>\n4\n");
    EXPECT_TRUE(strayTemporaries().empty());
}

TEST_F(PagesWriter, APageThatCannotBeWrittenCompletelyKeepsTheOldOne) {
    // As on a full disk: the file size limit stops the page halfway.
    writeFile(paths.pageFile[0], "old page\n");
    writeFile(paths.pageHead[0], std::string(300000, 'x') + "\n");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 100000;
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    int status = 0;
    const std::string console = run(StatsPage, &status);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(console,
              "        Writing... <./ZedoStats.html>\n"
              "Can't >>open<< write your HTML file...\n  <./ZedoStats.html>\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readFile(paths.pageFile[0]), "old page\n");
    EXPECT_TRUE(strayTemporaries().empty());
}

TEST_F(PagesWriter, NewPagesGetTheUsualPermissions) {
    for (mode_t mask : {022, 077, 002}) {
        SCOPED_TRACE(mask);
        const mode_t old = ::umask(mask);
        fs::remove(paths.pageFile[1]);
        run(PlayerNamesPage);
        ::umask(old);
        struct stat st{};
        ASSERT_EQ(::stat(paths.pageFile[1].c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    }
}

TEST_F(PagesWriter, LongFileNamesHaveNoLimit) {
    const std::string folder = std::string(200, 'd') + "/" + std::string(150, 'e');
    fs::create_directories(folder);
    paths.plFileBase = "./" + folder + "/" + std::string(200, 'f');
    g.statPlayers = 1;
    int status = -1;
    run(PlayerStatsPages, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(paths.plFileBase + "12.html"), "<p>page 3</p>\n4\n");
}

}  // namespace
