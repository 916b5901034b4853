// The number of worker threads, and the warnings for settings that cannot be
// used.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fixtures.h"
#include "test_util.h"
#include "zedo/threads.h"

namespace {

TEST(Threads, SettingOrTheCoresAtMostEight) {
    struct Case {
        const char* setting;
        unsigned cores;
        int threads;
        bool valid;
    };
    const Case cases[] = {
        {nullptr, 15, 8, true}, {nullptr, 3, 3, true}, {nullptr, 0, 1, true},  // unknown cores
        {"1", 15, 1, true},     {"64", 2, 64, true},  {"007", 2, 7, true},
        {"0", 4, 4, false},     {"65", 4, 4, false},  {"", 4, 4, false},
        {"-2", 4, 4, false},    {"3 ", 4, 4, false},  {"2x", 16, 8, false},
        {"99999999999999999999", 4, 4, false},
    };
    for (const Case& c : cases) {
        bool valid = !c.valid;
        EXPECT_EQ(zedo::threadsFor(c.setting, c.cores, &valid), c.threads) << (c.setting ? c.setting : "(unset)");
        EXPECT_EQ(valid, c.valid) << (c.setting ? c.setting : "(unset)");
    }
    EXPECT_EQ(zedo::threadsFor("5", 2, nullptr), 5);
}

// Runs the program on a small log with the environment entry `env` set.
zedo::test::ChildRun runWith(const std::vector<std::string>& env) {
    zedo::test::TempDir dir;
    zedo::test::writeFile("game.log", zedo::test::fragText(zedo::test::FragFields{}));
    return zedo::test::runZedostats({"game.log"}, dir.path(), env);
}

std::string parse1(const std::string& console) {
    const size_t at = console.find("Parse1: ");
    return at == std::string::npos ? "" : console.substr(at, console.find('\n', at) - at);
}

TEST(Threads, UnusableSettingsAreWarnedAboutOnce) {
    const zedo::test::ChildRun plain = runWith({});
    ASSERT_NE(parse1(plain.out), "");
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

}  // namespace
