// The thread count of a run: ZEDO_THREADS when it is a whole number from 1
// to 64, otherwise the machine's cores, at most 8, with one warning line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/threads.h"
#include "fixtures.h"
#include "model/vocabulary.h"

using namespace zedo;

namespace {

// Passes both the setting and the core count as arguments, so the results depend neither on the
// environment nor on the machine the test runs on.
TEST(Threads, SettingOrDefault) {
    struct Case {
        const char* setting;
        unsigned cores;
        int threads;
        bool valid;
    };
    // The core count matters only when the setting is missing or unusable: "7" on 2 cores gives 7,
    // while "65" on 15 cores falls back to 15 capped at 8, and "two" on 4 cores to 4. An unset
    // variable counts as valid, an empty one does not.
    const Case cases[] = {
        {nullptr, 15, 8, true},  // the default is capped at 8
        {nullptr, 4, 4, true},
        {nullptr, 1, 1, true},
        {nullptr, 0, 1, true},  // cores unknown
        {"", 15, 8, false},     // set, but empty
        {"1", 15, 1, true},
        {"7", 2, 7, true},
        {"64", 15, 64, true},
        {"064", 15, 64, true},
        {"0", 15, 8, false},
        {"65", 15, 8, false},
        {"-3", 15, 8, false},
        {"+3", 15, 8, false},
        {" 3", 15, 8, false},
        {"3 ", 15, 8, false},
        {"3.0", 4, 4, false},
        {"two", 4, 4, false},
        {"99999999999999999999", 15, 8, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails the check below.
        bool valid = !c.valid;
        EXPECT_EQ(threadsFor(c.setting, c.cores, &valid), c.threads) << (c.setting ? c.setting : "(unset)");
        EXPECT_EQ(valid, c.valid) << (c.setting ? c.setting : "(unset)");
    }
}

TEST(Threads, AnUnusableSettingIsReportedOnStandardError) {
    const char* old = std::getenv("ZEDO_THREADS");
    // Copied before the first setenv, which may invalidate the pointer from getenv; afterwards
    // `old` only tells whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("ZEDO_THREADS", "lots\x1b[2J", 1);
    testing::internal::CaptureStderr();
    const int first = workerThreads();
    const std::string err = testing::internal::GetCapturedStderr();
    // Captured only to keep the test's output quiet; the text is dropped, so whether a second call
    // warns again is not checked here.
    testing::internal::CaptureStderr();
    const int second = workerThreads();
    testing::internal::GetCapturedStderr();
    setenv("ZEDO_THREADS", "5", 1);
    const int set = workerThreads();
    // Put back before the checks, because later tests of the same process read the same
    // environment.
    if (old) {
        setenv("ZEDO_THREADS", saved.c_str(), 1);
    } else {
        unsetenv("ZEDO_THREADS");
    }
    EXPECT_EQ(first, second);
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 8);
    EXPECT_EQ(set, 5);
    // one line, with the escape byte made harmless
    EXPECT_EQ(err.find("zedostats: ZEDO_THREADS=lots\\x1b[2J: not a whole number from 1 to 64; using "), 0u) << err;
    // The first line break is also the last character, so nothing follows the one line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

// Runs the program on a small log with the environment entry `env` set.
zedo::test::ChildRun runWith(const std::vector<std::string>& env) {
    // Makes its folder the working directory, which is why the relative name below lands there; it
    // must live until the program has ended.
    zedo::test::TempDir dir;
    zedo::test::writeFile("game.log", zedo::test::fragText(zedo::test::FragFields{}));
    return zedo::test::runZedostats({"game.log"}, dir.path(), env);
}

// Cuts out the text from "Parse1: " up to the line break, or to the end of the output if none
// follows. Without a match it returns an empty string, which the caller rules out first, as two
// empty results would compare equal.
std::string parse1(const std::string& console) {
    const size_t at = console.find("Parse1: ");
    return at == std::string::npos ? "" : console.substr(at, console.find('\n', at) - at);
}

TEST(Threads, UnusableSettingsAreWarnedAboutOnce) {
    const zedo::test::ChildRun plain = runWith({});
    ASSERT_NE(parse1(plain.out), "");
    // The default the program should fall back to on this machine; it is at most 8, so one digit.
    const std::string cores = std::to_string(zedo::threadsFor(nullptr, std::thread::hardware_concurrency(), nullptr));
    const zedo::test::ChildRun threads = runWith({"ZEDO_THREADS=0x4"});
    EXPECT_EQ(parse1(threads.out), parse1(plain.out));
    EXPECT_EQ(zedo::test::occurrences(threads.err, "ZEDO_THREADS"), 1u) << threads.err;
    EXPECT_NE(threads.err.find("zedostats: ZEDO_THREADS=0x4: not a whole number from 1 to 64; using " + cores),
              std::string::npos)
        << threads.err;
    const zedo::test::ChildRun isa = runWith({"ZEDO_ISA=neon"});
    EXPECT_EQ(parse1(isa.out), parse1(plain.out));
    EXPECT_EQ(zedo::test::occurrences(isa.err, "ZEDO_ISA"), 1u) << isa.err;
    EXPECT_NE(isa.err.find("zedostats: ZEDO_ISA=neon: not plain, sse2 or avx2; using "), std::string::npos) << isa.err;
}

TEST(Threads, ManyPlayerPagesAndPeriodsStillWarnOnce) {
    // From 64 player pages on, the pages are written on several threads; the
    // whole log's site and the period's each have that many.
    zedo::test::TempDir dir;
    for (const char* page : zedo::pagelist)
        zedo::test::writeFile(std::string("headers/ZedoStats") + page + "Head.html", "<!--Zedo PlayerName-->\n");
    std::filesystem::create_directories("players");
    zedo::test::writeFile("zo.cfg", "set period week 7\n");
    std::string log;
    for (int i = 0; i < 35; ++i)  // 70 players
        log += zedo::test::fragText({.victim = zedo::test::numbered("V", i), .killer = zedo::test::numbered("K", i)});
    zedo::test::writeFile("game.log", log);
    const zedo::test::ChildRun run = zedo::test::runZedostats({"game.log"}, dir.path(), {"ZEDO_THREADS=abc"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists("players/ZedoStatsPlayer69.html"));
    EXPECT_TRUE(std::filesystem::exists("week/players/ZedoStatsPlayer69.html"));
    // Counts over the whole error output of the process, so a second warning from another thread
    // or from the period's site would make it 2.
    EXPECT_EQ(zedo::test::occurrences(run.err, "ZEDO_THREADS"), 1u) << run.err;
}

}  // namespace
