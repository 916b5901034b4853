// The page writers: which template goes to which file, the player pages by
// player number, and pages that are replaced only once they are complete.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/vocabulary.h"
#include "publish/file_system.h"
#include "publish/recovery.h"
#include "publish/temporaries.h"
#include "publish/transaction.h"
#include "site/pages.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::captureStdout;
using zedo::test::occurrences;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;
namespace fs = std::filesystem;

namespace {

using Writer = void (*)(PageOutput&, pathSet&, const Settings&, glblInfo&, PlayerList&, PageCursor&);

// The fixture lays out a small site with numbered templates and four players, all by paths
// relative to the working directory. runAll drives the writers through one transaction, and the
// tests then compare its status, console text, standard error and the file tree with what they
// expect.
class PageWriters : public ::testing::Test {
protected:
    // Some tests call this again after making a fresh TempDir, once per case. It therefore sets
    // the page names anew, which a case may have changed, and empties both lists before filling
    // them, or the players would pile up from case to case.
    void SetUp() override {
        for (int p = 0; p < kPages; ++p) {
            paths.pageFile[p] = std::string("./ZedoStats") + pagelist[p] + ".html";
            paths.pageHead[p] = std::string("./headers/ZedoStats") + pagelist[p] + "Head.html";
            // The first line carries the page's number, so a page built from the wrong template
            // shows. The tag on the second line becomes the player count, which makes page 0 read
            // "<p>page 0</p>" and then "4".
            writeFile(paths.pageHead[p], "<p>page " + std::to_string(p) + "</p>\n<!--Zedo Players-->\n");
        }
        paths.plFileBase = "./players/ZedoStatsPlayer";
        fs::create_directory("players");
        g.plCount = 4;
        records.clear();
        players.clear();
        // The numbers are out of order and differ from the positions in the list. A page named by
        // position would be 0, 1 or 2 where the tests want 12, 0 and 5.
        for (int index : {12, 0, 5, 3}) {
            plyrInfo p;
            p.index = index;
            p.name = "Player" + std::to_string(index);
            records.push_back(p);
        }
        // The list holds pointers into records, so they are taken only after the last push_back,
        // which could have moved the elements. Nothing may be added to records after this.
        for (plyrInfo& r : records) players.push_back(&r);
        // One fewer than the four players, so that the last of the list, number 3, has no page of
        // its own.
        g.statPlayers = 3;
    }

    // Runs writers as one run and puts their pages in place; returns the
    // console output and the status it ended with (0 when it returned).
    std::string runAll(const std::vector<Writer>& writers, int* status = nullptr, bool siteLocked = false) {
        // A Fatal from a writer skips the writers after it and the commit. It is caught inside the
        // captured function, so both captures still end normally and the text printed before the
        // failure can be checked.
        int st = 0;
        testing::internal::CaptureStderr();
        const std::string out = captureStdout([&] {
            // The transaction lives only inside this function. Its destructor has run by the time
            // runAll returns, so a test that then looks at the file tree sees what a finished run
            // leaves behind.
            FileTransaction site(disk, "", siteLocked);
            PageOutput output{site, threads};
            try {
                for (Writer writer : writers) writer(output, paths, Settings{}, g, players, cursor);
                site.commit();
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
    // Every file, folder and link below the working directory (links are
    // not followed).
    static std::set<std::string> tree() {
        // Only names are gathered, so comparing two trees shows files that came or went but not
        // changed contents. Tests that care about contents read the files as well.
        std::set<std::string> names;
        addTree(".", names);
        return names;
    }

    static void addTree(const fs::path& folder, std::set<std::string>& names) {
        for (const auto& e : fs::directory_iterator(folder)) {
            names.insert(e.path().lexically_relative(".").string());
            // symlink_status looks at the entry itself, where is_directory on the path alone would
            // follow a link. Without it a link to a folder would be entered and its files listed
            // twice.
            if (fs::is_directory(fs::symlink_status(e.path()))) addTree(e.path(), names);
        }
    }

    static std::vector<std::string> strayTemporaries() {
        std::vector<std::string> stray;
        // rfind with position 0 can match only at the start, so this asks whether the file name
        // begins with ".zedo-". The folder is cut off first, which finds such files in subfolders
        // too. The journal's name, ".zedostats.journal", does not match.
        for (const std::string& n : tree())
            if (fs::path(n).filename().string().rfind(".zedo-", 0) == 0) stray.push_back(n);
        return stray;
    }

    TempDir dir;
    Disk disk;
    int threads = 1;     // the run's thread count
    std::string errors;  // standard error of the last run
    glblInfo g;
    PageCursor cursor;  // the page's player and site
    pathSet paths;
    // Owns the players that the list below points to.
    std::vector<plyrInfo> records;
    PlayerList players;
};

TEST_F(PageWriters, EachSinglePageIsWrittenFromItsTemplate) {
    const std::vector<std::pair<Writer, int>> cases = {
        {StatsPage, 0},   {PlayerNamesPage, 1},       {PlayerNettoPage, 2},
        {RankingPage, 4}, {RankingDiffMatrixPage, 6}, {RankingFragMatrixPage, 7},
    };
    // Each writer is run on its own, and pages written by earlier rounds stay. The status starts
    // at -1, so the 0 expected below must have been set by the run.
    for (const auto& [writer, p] : cases) {
        SCOPED_TRACE(paths.pageFile[p]);
        int status = -1;
        EXPECT_EQ(run(writer, &status), "        Writing... <" + paths.pageFile[p] + ">\n");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(readFile(paths.pageFile[p]), "<p>page " + std::to_string(p) + "</p>\n4\n");
    }
    // Pages 3 and 5 are in no case above. Number 3 is the template of the player pages, whose
    // files are named from plFileBase and never from pageFile[3].
    EXPECT_FALSE(fs::exists(paths.pageFile[3]));
    EXPECT_FALSE(fs::exists(paths.pageFile[5]));
    EXPECT_TRUE(strayTemporaries().empty());
}

TEST_F(PageWriters, PlayerPagesAreNamedByPlayerNumber) {
    // The default template would give the same text for every player. This one prints the name, so
    // a page that went to the wrong file is noticed.
    writeFile(paths.pageHead[3], "<h1>\n<!--Zedo PlayerName-->\n</h1>\n");
    EXPECT_EQ(run(PlayerStatsPages),
              "        Writing... <./players/ZedoStatsPlayer12.html>\n"
              "        Writing... <./players/ZedoStatsPlayer0.html>\n"
              "        Writing... <./players/ZedoStatsPlayer5.html>\n");
    EXPECT_EQ(readFile("players/ZedoStatsPlayer12.html"), "<h1>\nPlayer12\n</h1>\n");
    EXPECT_EQ(readFile("players/ZedoStatsPlayer0.html"), "<h1>\nPlayer0\n</h1>\n");
    EXPECT_EQ(readFile("players/ZedoStatsPlayer5.html"), "<h1>\nPlayer5\n</h1>\n");
    EXPECT_FALSE(fs::exists("players/ZedoStatsPlayer3.html"));  // not among the first statPlayers
    // The cursor holds the position in the list and not the player's number: the last page written
    // is that of the third player, position 2, whose number is 5.
    EXPECT_EQ(cursor.curPlayer, 2);
    EXPECT_TRUE(strayTemporaries().empty());
}

TEST_F(PageWriters, NoPlayerPagesWithoutPlayersWithStatistics) {
    // Either limit alone must be enough to stop the loop over players: first a count of 0 with
    // four players in the list, then a count of 3 with an empty list, where going by the count
    // would read past the end.
    g.statPlayers = 0;
    EXPECT_EQ(run(PlayerStatsPages), "");
    players.clear();
    g.statPlayers = 3;
    EXPECT_EQ(run(PlayerStatsPages), "");
    EXPECT_TRUE(fs::is_empty("players"));
}

TEST_F(PageWriters, AFailedPageKeepsTheOldOneAndLeavesNoTemporaryFile) {
    // The page is the file whose old text must survive, and breakIt spoils the site just before
    // the run. The two texts are compared whole, so a message too many fails the case as well.
    struct Case {
        std::string what;
        Writer writer;
        std::string page;
        std::function<void()> breakIt;
        std::string console;
        std::string errors;
    };
    const std::string mainPage = "./ZedoStats.html";
    const std::string playerPage = "./players/ZedoStatsPlayer12.html";
    const std::string longPage = "./" + std::string(300, 'a') + ".html";  // longer than a name may be
    // The console text for a single page. Player pages say "subHTML" in the same place, so their
    // cases spell the text out.
    const auto openError = [](const std::string& page) {
        return "Can't >>open<< write your HTML file...\n  <" + page + ">\n";
    };
    const auto cannotWrite = [](const std::string& page, const std::string& why) {
        return "zedostats: " + page + ": cannot write: " + why + "\n";
    };
    std::vector<Case> cases = {
        {"missing template", StatsPage, mainPage, [&] { fs::remove(paths.pageHead[0]); },
         "        Writing... <./ZedoStats.html>\n"
         "Can't >>open<< read your subHeader file...\n  <./headers/ZedoStatsHead.html>\n",
         "zedostats: ./headers/ZedoStatsHead.html: cannot open: No such file or directory (run zedostats in the site "
         "folder, or zedostats --init . to add the default templates here)\n"},
        {"template is a folder", PlayerStatsPages, playerPage,
         [&] {
             // On Linux a folder can be opened for reading and only the read fails. This case
             // therefore reaches the "cannot read" message, where the missing template above stops
             // at "cannot open".
             fs::remove(paths.pageHead[3]);
             fs::create_directory(paths.pageHead[3]);
         },
         "        Writing... <./players/ZedoStatsPlayer12.html>\nError during subHead read...\n\n",
         "zedostats: ./headers/ZedoStatsPlayerStatsHead.html: cannot read: Is a directory\n"},
        // The page names the file system refuses are told before "Writing...".
        {"output folder missing", RankingPage, "./out/ZedoStatsRanking.html",
         [&] { paths.pageFile[4] = "./out/ZedoStatsRanking.html"; }, openError("./out/ZedoStatsRanking.html"),
         cannotWrite("./out/ZedoStatsRanking.html", "No such file or directory")},
        {"player folder missing", PlayerStatsPages, playerPage, [] { fs::remove_all("players"); },
         "Can't >>open<< write your subHTML file...\n  <./players/ZedoStatsPlayer12.html>\n",
         cannotWrite(playerPage,
                     "No such file or directory (the player folder is missing: run zedostats in the site folder, or "
                     "zedostats --init . to lay out a site here)")},
        {"a folder in place of the page", StatsPage, mainPage,
         [&] {
             fs::remove(mainPage);
             // Writing a file below the page's name turns that name into a folder with something
             // in it. The tree comparison then also shows that keep.txt was not removed to make
             // room.
             writeFile("ZedoStats.html/keep.txt", "kept\n");
         },
         openError(mainPage), cannotWrite(mainPage, "Is a directory")},
        {"a name longer than the file system allows", StatsPage, longPage, [&] { paths.pageFile[0] = longPage; },
         openError(longPage), cannotWrite(longPage, "File name too long")},
        {"a file in place of a folder", RankingPage, "./file/ZedoStatsRanking.html",
         [&] {
             writeFile("file", "a file\n");
             paths.pageFile[4] = "./file/ZedoStatsRanking.html";
         },
         openError("./file/ZedoStatsRanking.html"), cannotWrite("./file/ZedoStatsRanking.html", "Not a directory")},
        // A folder below the site is never entered through a link.
        {"the player folder is a link", PlayerStatsPages, playerPage,
         [] {
             // The link leads to a real, empty folder, so following it would work and the page
             // would turn up in "elsewhere", where the tree comparison finds it.
             fs::create_directory("elsewhere");
             fs::remove_all("players");
             fs::create_symlink("elsewhere", "players");
         },
         "Can't >>open<< write your subHTML file...\n  <./players/ZedoStatsPlayer12.html>\n",
         cannotWrite(playerPage, "./players is a symbolic link, which the run does not follow")},
        {"a folder that is a loop of links", RankingPage, "./loop/ZedoStatsRanking.html",
         [&] {
             // The link points to itself and can never be resolved. The message must still name it
             // as a link, the same as for one that leads somewhere.
             fs::create_symlink("loop", "loop");
             paths.pageFile[4] = "./loop/ZedoStatsRanking.html";
         },
         openError("./loop/ZedoStatsRanking.html"),
         cannotWrite("./loop/ZedoStatsRanking.html", "./loop is a symbolic link, which the run does not follow")},
        {"a FIFO in place of the page", StatsPage, mainPage,
         [&] {
             fs::remove(mainPage);
             // Opening a FIFO for writing normally waits until something reads from it, so a run
             // that opened the page without looking at its type could hang here instead of
             // failing.
             ASSERT_EQ(::mkfifo(mainPage.c_str(), 0644), 0);
         },
         openError(mainPage), cannotWrite(mainPage, "not a regular file")},
    };
    if (::geteuid() == 0) {  // only root may make a device node
        cases.push_back({"a device in place of the page", StatsPage, mainPage,
                         [&] {
                             fs::remove(mainPage);
                             ASSERT_EQ(::mknod(mainPage.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
                         },
                         openError(mainPage), cannotWrite(mainPage, "not a regular file")});
    }
    if (::geteuid() != 0) {  // permissions do not hold back the superuser
        // The folder, not the page, is named when the folder refuses.
        const passwd* pw = ::getpwuid(::geteuid());
        const std::string user = pw ? pw->pw_name : "uid " + std::to_string(::geteuid());
        // Reading and entering the folder stay allowed, so tree() can still list it. Only making
        // new names in it is refused.
        cases.push_back({"a folder without write permission", PlayerStatsPages, playerPage,
                         [] { fs::permissions("players", fs::perms::owner_read | fs::perms::owner_exec); },
                         "Can't >>open<< write your subHTML file...\n  <./players/ZedoStatsPlayer12.html>\n",
                         "zedostats: @CWD@/players: the folder is not writable by user " + user + ", so " + playerPage +
                             " cannot be written: Permission denied\n"});
        // A rename over a page needs permission on the folder alone, so the system would let this
        // read-only page be replaced. The run is expected to respect the page's own mode and
        // refuse.
        cases.push_back({"a page without write permission", StatsPage, mainPage,
                         [&] { fs::permissions(mainPage, fs::perms::owner_read); }, openError(mainPage),
                         "zedostats: " + mainPage + ": cannot write as user " + user + ": Permission denied\n"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        SetUp();
        writeFile("zo.cfg", "");  // a site, whose hints are to add what it lacks
        std::error_code ec;
        // The old page is written only where its folder already exists as a real folder. writeFile
        // makes missing folders, so without this test "./out" would be created and the case of the
        // missing folder would no longer be one.
        if (fs::is_directory(fs::symlink_status(fs::path(c.page).parent_path(), ec))) writeFile(c.page, "old page\n");
        c.breakIt();
        // Taken after breakIt, so the damage itself belongs to the state that must be kept, and a
        // difference later on can only come from the run.
        const std::set<std::string> before = tree();
        int status = 0;
        EXPECT_EQ(run(c.writer, &status), c.console);
        std::string expected = c.errors;  // @CWD@: the case's folder
        if (const size_t at = expected.find("@CWD@"); at != std::string::npos)
            expected.replace(at, 5, fs::canonical(fs::current_path()).string());
        EXPECT_EQ(errors, expected);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(tree(), before);
        // In some cases the page's place holds a folder, a FIFO or nothing, and then there is no
        // old text to compare. The error code keeps a name that is too long from throwing here.
        if (fs::is_regular_file(c.page, ec)) {
            EXPECT_EQ(readFile(c.page), "old page\n");
        }
        // Gives the owner back the rights that a case took away, so the folder can be cleaned up.
        // The error code covers the case in which the player folder was removed.
        fs::permissions("players", fs::perms::owner_all, fs::perm_options::add, ec);
    }
}

TEST_F(PageWriters, ARunThatFailsLeavesEveryPageAsItWas) {
    for (const std::string& page :
         {paths.pageFile[0], paths.pageFile[1], std::string("players/ZedoStatsPlayer12.html")})
        writeFile(page, "old page\n");
    writeFile(paths.pageHead[3], "<!--Zedo PlayerName-->\n");
    fs::remove(paths.pageHead[4]);  // the last page of the run fails
    const std::set<std::string> before = tree();
    int status = 0;
    const std::string console = runAll({StatsPage, PlayerNamesPage, PlayerStatsPages, RankingPage}, &status);
    EXPECT_EQ(status, 1);
    // One main page, one page of names, three player pages and the ranking page make six. The
    // ranking page is counted although it fails, because it is announced before its template is
    // opened.
    EXPECT_EQ(occurrences(console, "Writing..."), 6u) << console;
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(readFile(paths.pageFile[0]), "old page\n");
    EXPECT_EQ(readFile(paths.pageFile[1]), "old page\n");
    EXPECT_EQ(readFile("players/ZedoStatsPlayer12.html"), "old page\n");
}

TEST_F(PageWriters, PagesArePutInPlacePlayerPagesFirstAndTheMainPageLast) {
    // A page that cannot be put in place stops the others after it; they
    // wait in the journal, and finishing it puts them in place.
    struct Case {
        std::string blocked;
        std::vector<std::string> replaced, kept;
        std::string console;
    };
    // The writers run with the main page first, but the pages go in place as players 12, 0 and 5,
    // then names, ranking and main. When player 0 is blocked, only 12 is replaced, and the four
    // pages after it wait together with the blocked one.
    const std::vector<Case> cases = {
        {paths.pageFile[1],
         {"players/ZedoStatsPlayer12.html", "players/ZedoStatsPlayer5.html"},
         {paths.pageFile[4], paths.pageFile[0]},
         "Can't >>open<< write your HTML file...\n  <./ZedoStatsPlayerNames.html>\n"},
        {"./players/ZedoStatsPlayer0.html",
         {"players/ZedoStatsPlayer12.html"},
         {"players/ZedoStatsPlayer5.html", paths.pageFile[1], paths.pageFile[4], paths.pageFile[0]},
         "Can't >>open<< write your subHTML file...\n  <./players/ZedoStatsPlayer0.html>\n"},
        {paths.pageFile[0],
         {"players/ZedoStatsPlayer12.html", paths.pageFile[1], paths.pageFile[4]},
         {},
         "Can't >>open<< write your HTML file...\n  <./ZedoStats.html>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        TempDir fresh;
        SetUp();
        for (const std::string& page : c.replaced) writeFile(page, "old page\n");
        for (const std::string& page : c.kept) writeFile(page, "old page\n");
        std::string console;
        int status = 0;
        testing::internal::CaptureStderr();
        console = captureStdout([&] {
            FileTransaction site(disk);
            PageOutput out{site};
            try {
                StatsPage(out, paths, Settings{}, g, players, cursor);
                PlayerNamesPage(out, paths, Settings{}, g, players, cursor);
                PlayerStatsPages(out, paths, Settings{}, g, players, cursor);
                RankingPage(out, paths, Settings{}, g, players, cursor);
                // This has to come after the writers, which refuse a page whose place is a folder,
                // and before the commit. The pages are then complete in temporary files and only
                // putting them in place can fail.
                writeFile(c.blocked + "/in-the-way", "x\n");  // a folder where the page should go
                site.commit();
            } catch (const Fatal& f) {
                status = f.status;
            }
        });
        errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(console.ends_with("\n" + c.console)) << console;
        EXPECT_TRUE(errors.starts_with("zedostats: " + c.blocked + ": cannot write: ")) << errors;
        EXPECT_NE(errors.find("zedostats: ./.zedostats.journal: new pages not in place yet: " +
                              std::to_string(c.kept.size() + 1) +
                              "; the next run, or zedostats --recover, puts them in place\n"),
                  std::string::npos)
            << errors;
        for (const std::string& page : c.replaced) EXPECT_NE(readFile(page), "old page\n") << page;
        for (const std::string& page : c.kept) EXPECT_EQ(readFile(page), "old page\n") << page;
        // One temporary file for each page that waits, and one for the blocked page. They must
        // outlive the failed run, since the journal refers to them and recovery renames them.
        EXPECT_EQ(strayTemporaries().size(), c.kept.size() + 1);
        ASSERT_TRUE(fs::exists(".zedostats.journal"));

        fs::remove_all(c.blocked);
        testing::internal::CaptureStderr();
        {
            FileTransaction again(disk);
            // The two names stand for their folders, not for the pages to finish. In the second
            // case player 5, the names and the ranking are put in place too, though none of them
            // is listed here.
            EXPECT_EQ(recoverPages(again, {paths.pageFile[0], "./players/ZedoStatsPlayer0.html"}, true).placed,
                      c.kept.size() + 1);
        }
        errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors,
                  "zedostats: ./.zedostats.journal: finished the site of an interrupted run; pages put in place: " +
                      std::to_string(c.kept.size() + 1) + "\n");
        for (const std::string& page : c.kept) EXPECT_NE(readFile(page), "old page\n") << page;
        EXPECT_TRUE(fs::is_regular_file(c.blocked));
        EXPECT_TRUE(strayTemporaries().empty());
        EXPECT_FALSE(fs::exists(".zedostats.journal"));
    }
}

TEST_F(PageWriters, APageKeepsItsModeAndItsOwner) {
    writeFile(paths.pageFile[0], "old page\n");
    // This is mode 0640, which a new file would not get under the usual umask of 022. Finding it
    // afterwards means that it was taken over from the old page.
    fs::permissions(paths.pageFile[0], fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(paths.pageFile[0].c_str(), 33, 34), 0);
    }
    int status = -1;
    runAll({StatsPage}, &status);
    EXPECT_EQ(status, 0) << errors;
    struct stat st {};
    ASSERT_EQ(::stat(paths.pageFile[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 33u);
        EXPECT_EQ(st.st_gid, 34u);
    }
    EXPECT_EQ(readFile(paths.pageFile[0]), "<p>page 0</p>\n4\n");
}

TEST_F(PageWriters, ALinkAtAPagesPlaceIsReplacedAndWhatItPointsToIsLeftAlone) {
    // Links to a file outside, to a FIFO and (as root) to a device node, a
    // chain of two links, a loop and a link to nothing; each becomes the page.
    writeFile("outside/names.html", "old names\n");
    ::chmod("outside/names.html", 0600);
    fs::create_symlink("outside/names.html", paths.pageFile[1]);
    ASSERT_EQ(::mkfifo("outside/fifo", 0644), 0);
    fs::create_symlink("outside/fifo", paths.pageFile[2]);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::mknod("outside/null", S_IFCHR | 0666, ::makedev(1, 3)), 0);
        // A link's target is read from the folder the link is in, hence the "../" here. The next
        // link lies at the top of the site and needs none.
        fs::create_symlink("../outside/null", "players/null-link");
        fs::create_symlink("players/null-link", paths.pageFile[4]);  // a chain of two links
    }
    fs::create_symlink("ZedoStatsDiffMatrix.html", paths.pageFile[6]);  // a loop
    fs::create_symlink("outside/nothing.html", paths.pageFile[7]);
    writeFile("outside/stats.json", "old data\n");
    fs::create_symlink("outside/stats.json", "stats.json");  // the data files are replaced the same way
    fs::create_symlink("outside/nothing.js", "stats.js");
    int status = -1;
    const std::vector<Writer> writers = {PlayerNamesPage,       PlayerNettoPage,       RankingPage,
                                         RankingDiffMatrixPage, RankingFragMatrixPage, StatsDataFiles};
    runAll(writers, &status);
    EXPECT_EQ(status, 0) << errors;
    for (const std::string data : {"stats.json", "stats.js"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data))) << data;
        EXPECT_NE(errors.find("zedostats: " + data +
                              ": a symbolic link; replaced by the new file, what it points to is left alone\n"),
                  std::string::npos)
            << errors;
    }
    EXPECT_EQ(readFile("outside/stats.json"), "old data\n");
    // Writing through a link to nothing would create the file it names, so its absence shows that
    // the link was replaced and not followed.
    EXPECT_FALSE(fs::exists("outside/nothing.js"));
    std::vector<int> linked = {1, 2, 6, 7};
    // Without root there is no device node and no link at page 4. The ranking page is then written
    // as an ordinary new page, with no warning to look for.
    if (root) linked.push_back(4);
    for (int p : linked) {
        SCOPED_TRACE(paths.pageFile[p]);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(paths.pageFile[p])));
        EXPECT_EQ(readFile(paths.pageFile[p]), "<p>page " + std::to_string(p) + "</p>\n4\n");
        const std::string warning = "zedostats: " + paths.pageFile[p] +
                                    ": a symbolic link; replaced by the page, what it points to is left alone\n";
        EXPECT_NE(errors.find(warning), std::string::npos) << errors;
    }
    EXPECT_EQ(readFile("outside/names.html"), "old names\n");
    struct stat st {};
    ASSERT_EQ(::stat("outside/names.html", &st), 0);
    // Taking over the mode or owner of an old page must not reach through the link either, so the
    // file outside still has the 0600 it was given above.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::lstat("outside/fifo", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (root) {
        ASSERT_EQ(::lstat("outside/null", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_TRUE(fs::is_symlink("players/null-link"));
    }
    EXPECT_FALSE(fs::exists("outside/nothing.html"));
    EXPECT_TRUE(strayTemporaries().empty());
}

TEST_F(PageWriters, AJournalLeadsNoRenameOutOfTheSite) {
    // A journal planted by someone who may write the site: renames out of
    // its folders, temporary files that are links or hard links to files
    // elsewhere; only the one true rename is done.
    writeFile("outside/secret", "secret\n");
    writeFile("outside/.zedo-h-1-aaaaaa", "planted\n");
    fs::create_symlink("../outside/secret", ".zedo-h-1-linked");
    // A hard link is a regular file in every respect but its link count, which is 2 here, so
    // looking at the file type does not tell it apart.
    fs::create_hard_link("outside/secret", ".zedo-h-1-hardln");
    writeFile(".zedo-h-1-goodpg", "new main page\n");
    // An "in" line names a folder, and the lines after it pair a temporary file with the page it
    // becomes. In a name "%2F" stands for a slash, so "..%2Foutside%2Fsecret" would lead out of
    // the site. Of the five pairs one is carried out and four are reported as left out.
    writeFile(".zedostats.journal",
              "zedostats journal 1\nby h 1\n"
              "in ./outside/\n.zedo-h-1-aaaaaa secret\n"
              "in ./\n"
              ".zedo-h-1-linked ZedoStatsPlayerNames.html\n"
              ".zedo-h-1-hardln ZedoStatsPlayerNetto.html\n"
              ".zedo-h-1-aaaaaa ..%2Foutside%2Fsecret\n"
              ".zedo-h-1-goodpg ZedoStats.html\n"
              "end\n");
    testing::internal::CaptureStderr();
    {
        FileTransaction site(disk, "./", true);
        EXPECT_EQ(recoverPages(site, {paths.pageFile[0], "./players/ZedoStatsPlayer0.html"}, true).placed, 1);
    }
    errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile("ZedoStats.html"), "new main page\n");
    EXPECT_EQ(readFile("outside/secret"), "secret\n");
    EXPECT_EQ(readFile("outside/.zedo-h-1-aaaaaa"), "planted\n");
    // The planted link points to "../outside/secret", which from the top of the site leads to
    // nothing. A plain exists() would follow it and say false even if the link had been put in the
    // page's place, so the name itself is looked at.
    EXPECT_FALSE(fs::exists(fs::symlink_status(paths.pageFile[1])));
    EXPECT_FALSE(fs::exists(paths.pageFile[2]));
    EXPECT_FALSE(fs::exists(".zedostats.journal"));
    EXPECT_EQ(occurrences(errors, "left out"), 4u) << errors;

    // A link where the journal goes is no journal: removed, not followed.
    fs::create_symlink("outside/secret", ".zedostats.journal");
    testing::internal::CaptureStderr();
    {
        FileTransaction site(disk, "./", true);
        EXPECT_EQ(recoverPages(site, {paths.pageFile[0]}, true).placed, 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zedostats: ./.zedostats.journal: not a journal of this program; removed\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(".zedostats.journal")));
    EXPECT_EQ(readFile("outside/secret"), "secret\n");
}

TEST_F(PageWriters, ARunWithTheLockRemovesOnlyTheTemporaryFilesOfDeadRuns) {
    // The child ends at once and is waited for, which gives a process number that was real a
    // moment ago and now belongs to no running process.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const std::string host = hostTag();
    // The name is made of the host's tag, the process number and six characters. From the first
    // two a later run can tell whether the file's run was on this host and is still alive.
    const auto temporary = [&](const std::string& folder, const std::string& who, long pid) {
        return folder + "/.zedo-" + who + "-" + std::to_string(pid) + "-Ab12Cd";
    };
    const std::vector<std::string> gone = {temporary(".", host, dead), temporary("players", host, dead)};
    const std::vector<std::string> stay = {
        temporary(".", host, 1),           // a live run of this host
        temporary(".", host + "x", dead),  // another host's run
        "./.zedo-Ab12Cd",                  // a name that says nothing of its run
        temporary("headers", host, dead),  // a folder that gets no page
        temporary("outside", host, dead),  // the folder a page's link points into
        "./.zedo-" + host + "-" + std::to_string(dead) + "-Ab12Cd.html",
    };
    fs::create_directory("outside");
    // The same files are laid out twice. Without the lock even those of the dead run stay, and
    // with it just the two in "gone" are removed, one in each folder that gets pages.
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        // The first round has replaced the link by a page, so the link is made again for the
        // second.
        fs::remove(paths.pageFile[0]);
        fs::create_symlink("outside/page.html", paths.pageFile[0]);
        for (const std::string& f : gone) writeFile(f, "left\n");
        for (const std::string& f : stay) writeFile(f, "left\n");
        int status = -1;
        runAll({StatsPage, PlayerStatsPages}, &status, locked);
        EXPECT_EQ(status, 0);
        for (const std::string& f : gone) EXPECT_EQ(fs::exists(f), !locked) << f;
        for (const std::string& f : stay) EXPECT_TRUE(fs::exists(f)) << f;
    }
}

TEST_F(PageWriters, ANewPageReplacesTheOldOneCompletely) {
    // The old page is far longer than the new one. Writing over it in place without cutting it off
    // would leave a tail of "o" behind the new text.
    writeFile(paths.pageFile[0], std::string(100000, 'o'));
    run(StatsPage);
    EXPECT_EQ(readFile(paths.pageFile[0]), "<p>page 0</p>\n4\n");
    EXPECT_TRUE(strayTemporaries().empty());
}

TEST_F(PageWriters, APageThatCannotBeWrittenCompletelyKeepsTheOldOne) {
    // As on a full disk: the file size limit stops the page halfway.
    writeFile(paths.pageFile[0], "old page\n");
    writeFile(paths.pageHead[0], std::string(300000, 'x') + "\n");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 100000;
    // By default going over the limit ends the process with this signal. Ignored, it lets the
    // write fail with "File too large", which the run can report. It has to be set before the
    // limit is lowered and put back after the limit is restored.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    int status = 0;
    const std::string console = run(StatsPage, &status);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(console,
              "        Writing... <./ZedoStats.html>\n"
              "Can't >>open<< write your HTML file...\n  <./ZedoStats.html>\n");
    EXPECT_EQ(errors, "zedostats: ./ZedoStats.html: cannot write: File too large\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readFile(paths.pageFile[0]), "old page\n");
    EXPECT_TRUE(strayTemporaries().empty());
}

TEST_F(PageWriters, NewPagesGetTheUsualPermissions) {
    for (mode_t mask : {022, 077, 002}) {
        SCOPED_TRACE(mask);
        const mode_t old = ::umask(mask);
        // An existing page would hand its mode on to the new one, so the page of the previous
        // round must go or the second mask would have no effect.
        fs::remove(paths.pageFile[1]);
        run(PlayerNamesPage);
        ::umask(old);
        struct stat st {};
        ASSERT_EQ(::stat(paths.pageFile[1].c_str(), &st), 0);
        // With mask 022 this is 0644, with 077 it is 0600 and with 002 it is 0664.
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    }
}

TEST_F(PageWriters, LongFileNamesHaveNoLimit) {
    // Each part of the path stays below the usual limit of 255 bytes for one name; the longest is
    // the file's, 207 with "12.html". The whole path comes to 561, so a fixed buffer for ordinary
    // file names would not hold it.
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
