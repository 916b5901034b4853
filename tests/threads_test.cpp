// The thread count of a run: ZEDO_THREADS when it is a whole number from 1
// to 64, otherwise the machine's cores, at most 8, with one warning line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "zedo/threads.h"

using namespace zedo;

namespace {

TEST(Threads, SettingOrDefault) {
    struct Case {
        const char* setting;
        unsigned cores;
        int threads;
        bool valid;
    };
    const Case cases[] = {
        {nullptr, 15, 8, true},  // the default is capped at 8
        {nullptr, 4, 4, true},   {nullptr, 1, 1, true},
        {nullptr, 0, 1, true},   // cores unknown
        {"", 15, 8, true},       // empty: as if not set
        {"1", 15, 1, true},      {"7", 2, 7, true},    {"64", 15, 64, true},
        {"064", 15, 64, true},   {"0", 15, 8, false},  {"65", 15, 8, false},
        {"-3", 15, 8, false},    {"+3", 15, 8, false}, {" 3", 15, 8, false},
        {"3 ", 15, 8, false},    {"3.0", 4, 4, false}, {"two", 4, 4, false},
        {"99999999999999999999", 15, 8, false},
    };
    for (const Case& c : cases) {
        bool valid = !c.valid;
        EXPECT_EQ(threadsFor(c.setting, c.cores, &valid), c.threads) << (c.setting ? c.setting : "(unset)");
        EXPECT_EQ(valid, c.valid) << (c.setting ? c.setting : "(unset)");
    }
}

TEST(Threads, AnUnusableSettingIsReportedOnceOnStandardError) {
    const char* old = std::getenv("ZEDO_THREADS");
    const std::string saved = old ? old : "";
    setenv("ZEDO_THREADS", "lots\x1b[2J", 1);
    testing::internal::CaptureStderr();
    const int first = workerThreads();
    const int second = workerThreads();
    const std::string err = testing::internal::GetCapturedStderr();
    setenv("ZEDO_THREADS", "5", 1);
    const int set = workerThreads();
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
    EXPECT_EQ(err.find("zedostats: ZEDO_THREADS=lots\\x1b[2J is not a whole number from 1 to 64; using "), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

}  // namespace
