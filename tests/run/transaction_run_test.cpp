// The real program under faults: stop signals and kill -9 while pages are
// written, a file size limit in the middle of the player pages, two runs at
// once on one site, closed standard descriptors, templates that are special
// files, a console written to a file when the run is killed; and the files
// a run leaves alone: those whose bytes did not change, and those that are
// not its own when it removes the pages it no longer writes.
//
// A run is held in the middle of a player page by a template full of unknown
// keywords: each prints a console line, and the test stops reading the
// console pipe, so the program blocks once the pipe is full.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "fixtures.h"
#include "model/vocabulary.h"
#include "publish/temporaries.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;

// How a child run is started.
struct Start {
    std::vector<std::string> args;        // after the program name
    std::string console = "console.txt";  // a file; "" for a pipe to the test
    std::string errors = "errors.txt";
    std::vector<int> closed;  // descriptors closed in the child
    rlim_t fileSizeLimit = RLIM_INFINITY;
    std::vector<std::string> env;  // "NAME=VALUE" set in the child
};

// A run on `log` with its console and its standard error in these files
// (console "": a pipe to the test).
Start on(const std::string& log, const std::string& console = "console.txt", const std::string& errors = "errors.txt") {
    Start how;
    how.args = {log};
    how.console = console;
    how.errors = errors;
    return how;
}

struct Child {
    pid_t pid = -1;
    int console = -1;  // the read end of the console pipe
    std::string seen;  // what the test read from it
};

Child start(const Start& how) {
    int pipeFds[2] = {-1, -1};
    if (how.console.empty() && ::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    std::vector<std::string> words{ZEDO_BINARY};
    words.insert(words.end(), how.args.begin(), how.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (how.console.empty()) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
        } else {
            const int fd = ::open(how.console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, STDOUT_FILENO);
            ::close(fd);
        }
        const int err = ::open(how.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, STDERR_FILENO);
        ::close(err);
        for (int fd : how.closed) ::close(fd);
        for (const std::string& e : how.env) ::putenv(const_cast<char*>(e.c_str()));
        if (how.fileSizeLimit != RLIM_INFINITY) {
            rlimit limit{how.fileSizeLimit, how.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(ZEDO_BINARY, argv.data());
        ::_exit(127);
    }
    if (pipeFds[1] >= 0) ::close(pipeFds[1]);
    return {pid, pipeFds[0], ""};
}

// Reads the console pipe until `text` has come (true) or `seconds` passed.
bool readUntil(Child& c, const std::string& text, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string buffer(65536, '\0');
    while (c.seen.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end) return false;
        pollfd p{c.console, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::read(c.console, buffer.data(), buffer.size());
        if (n <= 0) return false;
        c.seen.append(buffer.data(), static_cast<size_t>(n));
    }
    return true;
}

// Reads the console pipe to its end.
void drain(Child& c) {
    std::string buffer(65536, '\0');
    for (ssize_t n; (n = ::read(c.console, buffer.data(), buffer.size())) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        c.seen.append(buffer.data(), static_cast<size_t>(n));
    }
}

// The exit status of the child (128 + the signal that ended it), or -1 when
// it did not end within `seconds` (it is then killed).
int finish(Child& c, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int st = 0;
    pid_t got = 0;
    while ((got = ::waitpid(c.pid, &st, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (c.console >= 0) ::close(c.console);
    c.console = -1;
    if (got == 0) {
        ::kill(c.pid, SIGKILL);
        ::waitpid(c.pid, &st, 0);
        return -1;
    }
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

bool waitFor(const std::function<bool()>& condition, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string frag(const std::string& victim, const std::string& killer) {
    return zedo::test::fragText({.victim = victim, .killer = killer, .killerWeap = "UnrealI.Rifle", .killerAlt = "1"});
}

// A log of `players` players named PREFIX0, PREFIX1, ...
std::string logOf(const std::string& prefix, int players) {
    std::string log;
    for (int i = 0; i < players; ++i)
        log += frag(prefix + std::to_string(i), prefix + std::to_string((i + 1) % players));
    return log;
}

// A player page template that prints `lines` console lines (unknown keywords).
std::string chattyTemplate(int lines) {
    std::string t = "<h1>\n<!--Zedo PlayerName-->\n</h1>\n";
    for (int i = 0; i < lines; ++i) t += "<!--Zedo NoSuchKeyword-->\n";
    return t;
}

// Templates for every page (the main page shows the player count, the names
// page the names) and an empty player folder.
void makeSite(const std::string& playerTemplate = "<h1>\n<!--Zedo PlayerName-->\n</h1>\n") {
    for (const char* page : zedo::pagelist)
        writeFile(std::string("headers/ZedoStats") + page + "Head.html", std::string("<p>") + page + "</p>\n");
    writeFile("headers/ZedoStatsHead.html", "<p>players:\n<!--Zedo Players-->\n</p>\n");
    writeFile("headers/ZedoStatsPlayerNamesHead.html", "<!--Zedo TablePlayerNames-->\n");
    writeFile("headers/ZedoStatsPlayerStatsHead.html", playerTemplate);
    fs::create_directories("players");
}

// The pages of the site: name -> bytes.
std::map<std::string, std::string> pages() {
    std::map<std::string, std::string> site;
    for (const char* folder : {".", "players"})
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".html") site[e.path().lexically_normal().string()] = readFile(e.path());
    return site;
}

// Temporary page files left in the site's folders.
std::vector<std::string> temporaries() {
    std::vector<std::string> left;
    for (const char* folder : {".", "players"})
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().rfind(".zedo-", 0) == 0) left.push_back(e.path().string());
    return left;
}

// A complete run on `log`; the site it leaves.
std::map<std::string, std::string> goodRun(const std::string& log) {
    Child c = start(on(log));
    EXPECT_EQ(finish(c), 0) << readFile("errors.txt");
    return pages();
}

TEST(TransactionRun, StopSignalsRemoveTheTemporaryFilesAndKeepTheSite) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        makeSite();
        writeFile("a.log", logOf("A", 4));
        const auto before = goodRun("a.log");
        writeFile("headers/ZedoStatsPlayerStatsHead.html", chattyTemplate(4000));
        writeFile("b.log", logOf("B", 9));
        Child c = start(on("b.log", ""));
        ASSERT_TRUE(readUntil(c, "Writing... <./players/")) << c.seen;
        // the page in progress has its temporary file
        ASSERT_TRUE(waitFor([] { return !temporaries().empty(); }));
        ::kill(c.pid, sig);
        EXPECT_EQ(finish(c), 128 + sig);
        const char* name = sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP";
        const std::string errors = readFile("errors.txt");
        EXPECT_TRUE(errors.ends_with(std::string("zedostats: stopped by ") + name + "\n")) << errors;
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
        EXPECT_TRUE(pages() == before) << "the stopped run changed the site";
    }
}

TEST(TransactionRun, ARunKilledOutrightLeavesFilesThatTheNextRunRemoves) {
    // The next run is one that makes its site, or `zedostats --recover`.
    for (const bool recoverOnly : {false, true}) {
        SCOPED_TRACE(recoverOnly);
        TempDir dir;
        makeSite(chattyTemplate(4000));
        writeFile("a.log", logOf("A", 5));
        Child c = start(on("a.log", ""));
        ASSERT_TRUE(readUntil(c, "Writing... <./players/")) << c.seen;
        // the player page's file follows its Writing line
        ASSERT_TRUE(waitFor([] { return temporaries().size() == 4; }));
        ::kill(c.pid, SIGKILL);
        EXPECT_EQ(finish(c), 128 + SIGKILL);
        // the three pages staged before and the player page in progress
        ASSERT_EQ(temporaries().size(), 4u);
        EXPECT_TRUE(pages().empty());  // all or nothing: no page of the killed run

        makeSite();
        if (recoverOnly) {
            Start recover;
            recover.args = {"--recover"};
            Child again = start(recover);
            EXPECT_EQ(finish(again), 0);
            EXPECT_EQ(readFile("errors.txt"),
                      "zedostats: removed the temporary files of runs killed before they put their pages in place: "
                      "4\n");
            EXPECT_TRUE(pages().empty());
        } else {
            EXPECT_EQ(goodRun("a.log").size(), 5u + 6u);
        }
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
    }
}

bool journalLeft() { return fs::exists(".zedostats.journal"); }

TEST(TransactionRun, RecoverSaysWhatItFoundAndDidOnStandardErrorOnly) {
    struct Case {
        std::string what;
        std::string journal;  // "": none
        std::string errors;
    };
    const std::vector<Case> cases = {
        {"nothing to finish", "", "zedostats: no interrupted run to finish\n"},
        {"a journal of no run", "zedostats journal 1\nno journal\n",
         "zedostats: ./.zedostats.journal: not a journal of this program; removed\n"},
        {"a journal of nothing left", "zedostats journal 1\nby h 1\nin ./\n.zedo-h-1-gone00 ZedoStats.html\nend\n",
         "zedostats: ./.zedostats.journal: finished the site of an interrupted run; pages put in place: 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        makeSite();
        if (!c.journal.empty()) writeFile(".zedostats.journal", c.journal);
        Start recover;
        recover.args = {"--recover"};
        Child run = start(recover);
        EXPECT_EQ(finish(run), 0);
        EXPECT_EQ(readFile("errors.txt"), c.errors);
        const std::string console = readFile("console.txt");
        EXPECT_TRUE(console.starts_with("Can't >>open<< your .cfg file...\n")) << console;
        EXPECT_TRUE(console.ends_with(".Cfg: NoOfDaysRanked[7] \n")) << console;  // the settings' lines, no more
        EXPECT_FALSE(journalLeft());
    }
}

TEST(TransactionRun, AFileSizeLimitInThePlayerPagesLeavesTheWholeSiteAsItWas) {
    TempDir dir;
    makeSite(std::string(150000, 'x') + "\n<!--Zedo PlayerName-->\n");
    writeFile("a.log", logOf("A", 4));
    const auto before = goodRun("a.log");
    ASSERT_EQ(before.size(), 4u + 6u);
    writeFile("b.log", logOf("B", 9));
    Start how = on("b.log");
    how.fileSizeLimit = 100000;  // the player pages do not fit, the others do
    Child c = start(how);
    EXPECT_EQ(finish(c), 1);
    const std::string console = readFile("console.txt");
    EXPECT_TRUE(console.ends_with("Can't >>open<< write your subHTML file...\n  <./players/ZedoStatsPlayer0.html>\n"))
        << console;
    EXPECT_EQ(readFile("errors.txt"), "zedostats: ./players/ZedoStatsPlayer0.html: cannot write: File too large\n");
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_TRUE(pages() == before) << "the failed run changed the site";
}

TEST(TransactionRun, AFileSizeLimitAmongManyPlayerPagesLeavesTheWholeSiteAsItWas) {
    // 100 player pages, written on several threads.
    TempDir dir;
    makeSite(std::string(150000, 'x') + "\n<!--Zedo PlayerName-->\n");
    writeFile("zo.cfg", "set MaxPlayers 100\n");
    writeFile("a.log", logOf("A", 100));
    const auto before = goodRun("a.log");
    ASSERT_EQ(before.size(), 100u + 6u);
    writeFile("b.log", logOf("B", 120));
    Start how = on("b.log");
    how.fileSizeLimit = 100000;  // the player pages do not fit, the others do
    Child c = start(how);
    EXPECT_EQ(finish(c), 1);
    const std::string console = readFile("console.txt");
    const std::string errors = readFile("errors.txt");
    const std::regex told("zedostats: (\\./players/ZedoStatsPlayer[0-9]+\\.html): cannot write: File too large\n");
    std::smatch page;
    ASSERT_TRUE(std::regex_match(errors, page, told)) << errors;
    EXPECT_TRUE(console.ends_with("Can't >>open<< write your subHTML file...\n  <" + page[1].str() + ">\n")) << console;
    EXPECT_NE(console.find("        Writing... <" + page[1].str() + ">\n"), std::string::npos);
    EXPECT_EQ(console.find("Step 5"), std::string::npos);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_TRUE(pages() == before) << "the failed run changed the site";
}

TEST(TransactionRun, OverlappingRunsLeaveTheSiteOfTheLaterRun) {
    // With flock, and with the lock file .zedostats.running that stands in
    // where flock is refused or .zedostats.lock cannot be opened.
    struct Case {
        std::string what;
        std::function<void()> lockFile;  // what stands at .zedostats.lock
        bool noFlock = false;
        std::string warning;  // each run's line about the lock file
    };
    const std::string fallback = "zedostats: ./.zedostats.lock: cannot lock: ";
    const std::vector<Case> cases = {
        {"flock", [] {}, false, ""},
        {"flock refused", [] {}, true, ""},
        {"a symbolic link", [] { fs::create_symlink("elsewhere.txt", ".zedostats.lock"); }, false,
         fallback + "a symbolic link, which the run does not follow; locking with .zedostats.running instead\n"},
        {"a folder", [] { fs::create_directory(".zedostats.lock"); }, false,
         fallback + "not a regular file; locking with .zedostats.running instead\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        makeSite(chattyTemplate(4000));
        writeFile("elsewhere.txt", "not the site's\n");
        c.lockFile();
        writeFile("a.log", logOf("A", 4));
        writeFile("b.log", logOf("B", 9));
        Start a = on("a.log", "", "errors-a.txt");
        Start b = on("b.log", "console-b.txt", "errors-b.txt");
        if (c.noFlock) a.env = b.env = {"ZEDO_TEST_NO_FLOCK=1"};
        const bool standIn = c.noFlock || !c.warning.empty();
        Child first = start(a);
        ASSERT_TRUE(readUntil(first, "Writing... <./players/")) << first.seen;
        EXPECT_EQ(fs::exists(".zedostats.running"), standIn);
        Child second = start(b);
        EXPECT_TRUE(waitFor([] {
            return readFile("errors-b.txt").find("waiting for another run") != std::string::npos;
        })) << readFile("errors-b.txt");
        // the later run has read its log, and waits before its first page
        EXPECT_NE(readFile("console-b.txt").find("Step 4:"), std::string::npos);
        EXPECT_EQ(readFile("console-b.txt").find("Writing..."), std::string::npos) << "the later run did not wait";
        drain(first);
        EXPECT_EQ(finish(first), 0) << readFile("errors-a.txt");
        EXPECT_EQ(finish(second), 0);
        const std::string errorsA = readFile("errors-a.txt");
        EXPECT_TRUE(errorsA.starts_with(c.warning + "zedostats: ./headers/")) << errorsA.substr(0, 300);
        const std::string waited = readFile("errors-b.txt");
        const std::string who = c.warning + "zedostats: .: waiting for another run on this folder (pid " +
                                std::to_string(first.pid) + " on " + zedo::hostTag() + ", since ";
        EXPECT_TRUE(waited.starts_with(who)) << waited.substr(0, 300);
        EXPECT_EQ(zedo::test::occurrences(waited, "waiting"), 1u);
        const auto site = pages();
        EXPECT_EQ(site.size(), 9u + 6u);  // b's nine players (and a's four pages, replaced or not)
        EXPECT_EQ(site.at("ZedoStats.html"), "<p>players:\n9\n</p>\n");
        EXPECT_NE(site.at("ZedoStatsPlayerNames.html").find(">B8</a>"), std::string::npos);
        EXPECT_EQ(site.at("players/ZedoStatsPlayer3.html").substr(0, 12), "<h1>\nB3\n</h1");
        EXPECT_TRUE(fs::exists(fs::symlink_status(".zedostats.lock")));
        EXPECT_FALSE(fs::exists(".zedostats.running"));
        EXPECT_EQ(readFile("elsewhere.txt"), "not the site's\n");
    }
}

TEST(TransactionRun, WithoutAnyLockBothRunsStopAndTheSiteStaysAsItWas) {
    // .zedostats.lock unusable, and .zedostats.running no file a run can make.
    struct Case {
        std::string what;
        std::function<void()> make;
        bool noFlock;
        std::string errors;
    };
    const std::string link = "a symbolic link, which the run does not follow";
    const std::vector<Case> cases = {
        {"two links",
         [] {
             fs::create_symlink("elsewhere.txt", ".zedostats.lock");
             fs::create_symlink("elsewhere.txt", ".zedostats.running");
         },
         false,
         "zedostats: ./.zedostats.lock: cannot lock: " + link +
             "; locking with .zedostats.running instead\n"
             "zedostats: .: cannot lock the site, so the run stops: .zedostats.lock: " +
             link + "; .zedostats.running: " + link + "\n"},
        {"flock refused and a folder", [] { fs::create_directory(".zedostats.running"); }, true,
         "zedostats: .: cannot lock the site, so the run stops: .zedostats.lock: No locks available; "
         ".zedostats.running: not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        makeSite();
        writeFile("elsewhere.txt", "not the site's\n");
        writeFile("a.log", logOf("A", 4));
        const auto before = goodRun("a.log");
        fs::remove(".zedostats.lock");  // as the good run left it
        c.make();
        writeFile("b.log", logOf("B", 9));
        Start a = on("b.log", "console-a.txt", "errors-a.txt");
        Start b = on("b.log", "console-b.txt", "errors-b.txt");
        if (c.noFlock) a.env = b.env = {"ZEDO_TEST_NO_FLOCK=1"};
        Child first = start(a);
        Child second = start(b);
        EXPECT_EQ(finish(first), 1);
        EXPECT_EQ(finish(second), 1);
        for (const char* run : {"a", "b"}) {
            EXPECT_EQ(readFile(std::string("errors-") + run + ".txt"), c.errors);
            EXPECT_EQ(readFile(std::string("console-") + run + ".txt").find("Writing..."), std::string::npos);
        }
        EXPECT_TRUE(pages() == before);
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
        EXPECT_EQ(readFile("elsewhere.txt"), "not the site's\n");
    }
}

TEST(TransactionRun, TheLockFileOfADeadRunIsTakenOverAndThatOfALiveOneWaitedFor) {
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    struct Case {
        std::string holder;  // what .zedostats.running holds
        bool waits;
    };
    const std::string host = zedo::hostTag();
    const std::vector<Case> cases = {
        {host + " " + std::to_string(dead) + " 1700000000\n", false},
        {host + " " + std::to_string(::getpid()) + " 1700000000\n", true},  // this test is alive
        {host + "x " + std::to_string(dead) + " 1700000000\n", true},       // another host's: cannot be judged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        TempDir dir;
        makeSite();
        writeFile("a.log", logOf("A", 3));
        writeFile(".zedostats.running", c.holder);
        Start how = on("a.log");
        how.env = {"ZEDO_TEST_NO_FLOCK=1"};
        Child run = start(how);
        if (c.waits) {
            ASSERT_TRUE(waitFor([] { return readFile("errors.txt").find("waiting") != std::string::npos; }));
            EXPECT_TRUE(pages().empty());
            EXPECT_EQ(readFile(".zedostats.running"), c.holder);
            fs::remove(".zedostats.running");  // as its run ends
        }
        EXPECT_EQ(finish(run), 0);
        EXPECT_EQ(pages().size(), 3u + 6u);
        EXPECT_FALSE(fs::exists(".zedostats.running"));
        const std::string errors = readFile("errors.txt");
        EXPECT_EQ(errors.find("waiting") != std::string::npos, c.waits) << errors;
        if (c.holder.starts_with(host + "x")) {
            EXPECT_NE(errors.find("; if that run is gone, remove .zedostats.running"), std::string::npos) << errors;
        }
    }
}

const char* signalName(int sig) { return sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP"; }

// The site of a good run on b.log (nine players) and then the site of a
// good run on a.log over it (four players), which the test starts from.
struct TwoSites {
    std::map<std::string, std::string> b, a;
};

TwoSites twoSites() {
    makeSite();
    writeFile("a.log", logOf("A", 4));
    writeFile("b.log", logOf("B", 9));
    TwoSites sites;
    sites.b = goodRun("b.log");
    sites.a = goodRun("a.log");
    EXPECT_TRUE(sites.a != sites.b);
    return sites;
}

TEST(TransactionRun, AStopSignalDuringTheRenamesLetsThemFinishAndSaysSo) {
    struct Case {
        int sig;
        int failAt;  // a rename that fails (0: none)
    };
    for (const Case& c : {Case{SIGTERM, 0}, Case{SIGINT, 0}, Case{SIGHUP, 0}, Case{SIGTERM, 5}}) {
        SCOPED_TRACE(testing::Message() << c.sig << " " << c.failAt);
        TempDir dir;
        const TwoSites sites = twoSites();
        Start how = on("b.log");
        how.env = {"ZEDO_TEST_RENAME_PAUSE_MS=20", "ZEDO_TEST_RENAME_FAIL=" + std::to_string(c.failAt)};
        Child run = start(how);
        ASSERT_TRUE(waitFor(journalLeft));
        ::kill(run.pid, c.sig);
        EXPECT_EQ(finish(run), 128 + c.sig);
        const std::string errors = readFile("errors.txt");
        const std::string said =
            std::string("zedostats: stopped by ") + signalName(c.sig) +
            (c.failAt == 0 ? " after the new site was in place\n"
                           : " with new pages not in place yet; the next run puts them in place\n");
        EXPECT_TRUE(errors.ends_with(said)) << errors;
        if (c.failAt == 0) {
            EXPECT_TRUE(pages() == sites.b) << "the site is not the new one";
            EXPECT_EQ(temporaries(), std::vector<std::string>{});
            EXPECT_FALSE(journalLeft());
        } else {
            // kept for the next run (the data files and the list of the site's files too; the
            // four pages whose bytes did not change are left in place)
            EXPECT_EQ(temporaries().size(), 10u);
            EXPECT_TRUE(journalLeft());
        }
    }
}

TEST(TransactionRun, ARunKilledBetweenTheRenamesIsFinishedByTheNextRun) {
    // The next run is `zedostats --recover`, or a run that then makes its own site.
    for (const bool recoverOnly : {true, false}) {
        SCOPED_TRACE(recoverOnly);
        TempDir dir;
        const TwoSites sites = twoSites();
        Start how = on("b.log");
        how.env = {"ZEDO_TEST_RENAME_PAUSE_MS=50"};
        Child c = start(how);
        ASSERT_TRUE(waitFor([&] { return journalLeft() && pages() != sites.a; }));
        ::kill(c.pid, SIGKILL);
        EXPECT_EQ(finish(c), 128 + SIGKILL);
        ASSERT_TRUE(journalLeft());
        EXPECT_TRUE(pages() != sites.a && pages() != sites.b) << "the kill came too late to leave a mixed site";

        Start next = recoverOnly ? Start{} : on("a.log");
        if (recoverOnly) next.args = {"--recover"};
        Child again = start(next);
        EXPECT_EQ(finish(again), 0) << readFile("errors.txt");
        const std::string errors = readFile("errors.txt");
        EXPECT_TRUE(errors.starts_with(
            "zedostats: ./.zedostats.journal: finished the site of an interrupted run; pages put in place: "))
            << errors;
        EXPECT_TRUE(pages() == (recoverOnly ? sites.b : sites.a));
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
        EXPECT_FALSE(journalLeft());
    }
}

TEST(TransactionRun, ARenameThatFailsIsRetriedByTheNextRun) {
    TempDir dir;
    const TwoSites sites = twoSites();
    Start how = on("b.log");
    // a player page: 9 player pages, 2 others that changed (4 did not), 2 data files, the list of files
    how.env = {"ZEDO_TEST_RENAME_FAIL=5"};
    Child c = start(how);
    EXPECT_EQ(finish(c), 1);
    EXPECT_NE(readFile("console.txt").find("Can't >>open<< write your subHTML file...\n  <./players/"),
              std::string::npos);
    const std::string errors = readFile("errors.txt");
    EXPECT_NE(errors.find(": cannot write: Input/output error\n"), std::string::npos) << errors;
    EXPECT_TRUE(
        errors.ends_with("zedostats: ./.zedostats.journal: new pages not in place yet: 10; the next run, or "
                         "zedostats --recover, puts them in place\n"))
        << errors;
    ASSERT_TRUE(journalLeft());

    // While a page of the journal cannot be put in place, no run goes on.
    fs::remove("ZedoStats.html");
    fs::create_directory("ZedoStats.html");
    Child blocked = start(on("a.log"));
    EXPECT_EQ(finish(blocked), 1);
    EXPECT_EQ(readFile("errors.txt"),
              "zedostats: ./ZedoStats.html: cannot put the new page in place: Is a directory\n");
    EXPECT_EQ(readFile("console.txt").find("Writing..."), std::string::npos);
    ASSERT_TRUE(journalLeft());
    fs::remove("ZedoStats.html");

    Start recover;
    recover.args = {"--recover"};
    Child again = start(recover);
    EXPECT_EQ(finish(again), 0);
    EXPECT_EQ(readFile("errors.txt"),
              "zedostats: ./.zedostats.journal: finished the site of an interrupted run; pages put in place: 2\n");
    EXPECT_TRUE(pages() == sites.b);
    EXPECT_FALSE(journalLeft());
    Child nothingLeft = start(recover);
    EXPECT_EQ(finish(nothingLeft), 0);
    EXPECT_EQ(readFile("errors.txt"), "zedostats: no interrupted run to finish\n");
}

TEST(TransactionRun, NothingIsWrittenThroughAPlayerFolderThatIsALink) {
    TempDir dir;
    makeSite();
    writeFile("a.log", logOf("A", 3));
    fs::remove("players");
    fs::create_directory("outside");
    fs::create_symlink("outside", "players");
    Child c = start(on("a.log"));
    EXPECT_EQ(finish(c), 1);
    EXPECT_EQ(readFile("errors.txt"), "zedostats: ./players is a symbolic link, which the run does not follow\n");
    EXPECT_TRUE(fs::is_empty("outside"));
    EXPECT_FALSE(fs::exists("ZedoStats.html"));
    EXPECT_EQ(readFile("console.txt").find("Writing..."), std::string::npos);
}

TEST(TransactionRun, AsRootARunRefusesAFolderThatAnotherUserMayWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "the rule holds only for root";
    struct Case {
        std::string what;
        std::function<void()> make;
        std::string errors;  // "" for a good run
    };
    const std::string advice =
        ", so a run as root could be led to write elsewhere; run it as the site's owner (sudo -u ";
    const std::vector<Case> cases = {
        {"player folder writable by all", [] { ::chmod("players", 0777); },
         "zedostats: ./players: writable by other users" + advice + "OWNER zedostats ...)\n"},
        {"site folder writable by its group", [] { ::chmod(".", 0775); },
         "zedostats: .: writable by other users" + advice + "OWNER zedostats ...)\n"},
        {"player folder of another user", [] { ASSERT_EQ(::chown("players", 65534, 65534), 0); },
         "zedostats: ./players: owned by another user" + advice + "nobody zedostats ...)\n"},
        {"a sticky folder writable by all", [] { ::chmod("players", 01777); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        makeSite();
        writeFile("a.log", logOf("A", 3));
        c.make();
        Child run = start(on("a.log"));
        EXPECT_EQ(finish(run), c.errors.empty() ? 0 : 1);
        EXPECT_EQ(readFile("errors.txt"), c.errors);
        EXPECT_EQ(pages().size(), c.errors.empty() ? 3u + 6u : 0u);
        EXPECT_EQ(fs::exists(".zedostats.lock"), c.errors.empty());
    }
}

TEST(TransactionRun, ARunAsAnotherUserWritesAFolderOthersMayWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "the test needs root to become another user";
    TempDir dir;
    makeSite();
    writeFile("a.log", logOf("A", 3));
    ::chmod("players", 0777);
    for (const auto& e : fs::recursive_directory_iterator(".")) ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(".", 65534, 65534), 0);
    const zedo::test::ChildRun run = zedo::test::runChild({ZEDO_BINARY, "a.log"}, dir.path(), 65534);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(pages().size(), 3u + 6u);
}

TEST(TransactionRun, ClosedStandardDescriptorsGetNoFileOfTheRun) {
    const std::vector<std::vector<int>> cases = {{STDOUT_FILENO}, {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}};
    for (const auto& closed : cases) {
        SCOPED_TRACE(closed.size());
        TempDir dir;
        makeSite(chattyTemplate(50));  // a console of many buffers, written while pages are open
        writeFile("a.log", logOf("A", 120));
        Start how = on("a.log");
        how.closed = closed;
        Child c = start(how);
        EXPECT_EQ(finish(c), 0);
        const auto site = pages();
        EXPECT_EQ(site.size(), 90u + 6u);
        for (const auto& [name, bytes] : site) {
            EXPECT_EQ(bytes.find("Writing..."), std::string::npos) << name;
            EXPECT_EQ(bytes.find("zedostats:"), std::string::npos) << name;
        }
        EXPECT_EQ(site.at("players/ZedoStatsPlayer2.html"), "<h1>\nA2\n</h1>\n");
    }
}

TEST(TransactionRun, TemplatesThatAreSpecialFilesAreReadErrors) {
    const std::vector<std::string> kinds = {"fifo", "/dev/zero"};
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        TempDir dir;
        makeSite();
        writeFile("a.log", logOf("A", 3));
        const auto before = goodRun("a.log");
        const std::string tmpl = "headers/ZedoStatsPlayerStatsHead.html";
        fs::remove(tmpl);
        if (kind == "fifo") {
            ASSERT_EQ(::mkfifo(tmpl.c_str(), 0644), 0);
        } else {
            fs::create_symlink(kind, tmpl);
        }
        Child c = start(on("a.log"));
        EXPECT_EQ(finish(c, 10), 1) << "the run did not end";
        EXPECT_TRUE(readFile("console.txt").ends_with("Error during subHead read...\n\n"));
        EXPECT_EQ(readFile("errors.txt"), "zedostats: ./" + tmpl + ": cannot read: not a regular file\n");
        EXPECT_TRUE(pages() == before);
    }
}

TEST(TransactionRun, AConsoleFileEndsWithAWholeLineWhenTheRunIsKilled) {
    TempDir dir;
    // player pages slow enough to be caught in the middle
    makeSite(std::string(8 << 20, 'x') + "\n");
    writeFile("a.log", logOf("A", 6));
    Child c = start(on("a.log"));
    ASSERT_TRUE(waitFor([] { return fs::exists("players") && !temporaries().empty(); }));
    ::kill(c.pid, SIGKILL);
    EXPECT_EQ(finish(c), 128 + SIGKILL) << "the run ended before it was killed";
    const std::string console = readFile("console.txt");
    EXPECT_NE(console.find("        Writing... <./ZedoStats.html>\n"), std::string::npos) << console;
    EXPECT_TRUE(console.ends_with("\n")) << console;
}

// Every file below the site folder but the lock (stamped by each run): name
// -> modification time in nanoseconds.
std::map<std::string, long long> fileTimes() {
    std::map<std::string, long long> times;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
        const std::string name = e.path().lexically_normal().string();
        if (!e.is_regular_file() || name == ".zedostats.lock") continue;
        struct stat st {};
        ::lstat(name.c_str(), &st);
        times[name] = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return times;
}

// With the shipped design, a second run over the same log changes the time
// of no file but the main pages' (and their copies): every other page shows
// what it showed, and no page shows the time of the run but the main page. A run that gives fewer players a page
// removes the others' pages, with or without an archive, in the site and in a period's, and no file that is not the
// program's.
TEST(TransactionRun, ASecondRunOverTheSameLogRewritesOnlyTheMainPages) {
    TempDir dir;
    fs::create_directories("headers");
    for (const auto& e : fs::directory_iterator(fs::path(ZEDO_SOURCE_DIR) / "headers")) {
        fs::copy_file(e.path(), fs::path("headers") / e.path().filename());
        // only the main page shows the time of the run, which changes its bytes in every minute
        if (e.path().filename() != "ZedoStatsHead.html") {
            EXPECT_EQ(readFile(e.path()).find("<!--Zedo LastUpDated"), std::string::npos) << e.path();
        }
    }
    fs::create_directories("players");
    writeFile("a.log", logOf("A", 70));
    const std::string cfg = "set period week 7\nset precompress gzip\n";
    writeFile("zo.cfg", cfg + "set MaxPlayers 66\n");  // player pages written on threads
    auto run = [] {
        Start how = on("a.log");
        how.env = {"ZEDO_THREADS=4"};
        Child c = start(how);
        EXPECT_EQ(finish(c), 0) << readFile("errors.txt");
    };
    run();
    ASSERT_TRUE(fs::exists("week/players/ZedoStatsPlayer65.html.gz"));
    for (const auto& [name, time] : fileTimes()) {
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, name.c_str(), old, 0);
    }
    // a copy that is gone is made again, its page left as it is
    fs::remove("players/ZedoStatsPlayer7.html.gz");
    const auto before = fileTimes();
    run();
    EXPECT_GT(fs::file_size("players/ZedoStatsPlayer7.html.gz"), 20u);
    // (the main pages say when the site was made, to the minute: maybe the same)
    const std::vector<std::string> mainPages = {"ZedoStats.html",         "ZedoStats.html.gz", "week/ZedoStats.html",
                                                "week/ZedoStats.html.gz", "console.txt",       "errors.txt"};
    const auto after = fileTimes();
    EXPECT_EQ(after.size(), before.size() + 1);
    for (const auto& [name, time] : after) {
        const bool mayChange = std::find(mainPages.begin(), mainPages.end(), name) != mainPages.end() ||
                               name == "players/ZedoStatsPlayer7.html.gz";
        if (!mayChange) {
            EXPECT_TRUE(before.count(name) && before.at(name) == time) << name;
        }
    }

    writeFile("players/notes.html", "the admin's\n");
    // (without compact pages, so that the players past MaxPlayers have no page)
    writeFile("zo.cfg", cfg + "set MaxPlayers 3\nset CompactPages 0\n");
    run();
    for (const std::string folder : {"players", "week/players"}) {
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        std::vector<std::string> pages;
        for (const int player : {0, 1, 2})
            for (const char* end : {".html", ".html.gz"})
                pages.push_back("ZedoStatsPlayer" + std::to_string(player) + end);
        if (folder == "players") pages.push_back("notes.html");
        EXPECT_EQ(left, pages) << folder;
    }
}

}  // namespace
