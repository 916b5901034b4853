// The program under an address-space limit: a log that unpacks to far more
// than the limit ends the run with its message on standard output and a line
// on standard error, never with a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compress_util.h"
#include "fixtures.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;

// Runs the program on `log` in the working directory with at most `bytes`
// of address space and the `env` entries set.
zedo::test::ChildRun runLimited(const std::string& log, rlim_t bytes, const std::vector<std::string>& env) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(125);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(124);
        ::execl(ZEDO_BINARY, ZEDO_BINARY, log.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    zedo::test::ChildRun r;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readFile("out.txt");
    r.err = readFile("err.txt");
    return r;
}

TEST(DriverMemory, OutOfMemoryIsToldOnStandardError) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need more address space than the limit";
#endif
    TempDir dir;
    // 6 million frag lines (600 MB) in 2 MB: their records alone take over
    // 300 MB, far past the limit, which is met within a fraction of a second.
    std::string lines;
    for (int i = 0; i < 100'000; ++i)
        lines += "ScriptLog: F/19981005120000/DM-Deck16/A/B/Shot/UnrealI.Minigun/UnrealI.Minigun/0/0/0/0/None/None/\n";
    const std::string member = zedo::test::gzipped(lines);
    std::string log;
    for (int i = 0; i < 60; ++i) log += member;
    writeFile("big.log.gz", log);
    constexpr rlim_t kLimit = rlim_t{96} << 20;

    // One thread: the lines read before are counted.
    const zedo::test::ChildRun one = runLimited("big.log.gz", kLimit, {"ZEDO_THREADS=1"});
    ASSERT_EQ(one.status, 1) << one.err;
    EXPECT_TRUE(one.out.ends_with("\nOut of memory...\n")) << one.out;
    const std::string head = "zedostats: out of memory after ";
    ASSERT_TRUE(one.err.starts_with(head)) << one.err;
    const long long frags = std::atoll(one.err.c_str() + head.size());
    EXPECT_GT(frags, 100'000);
    EXPECT_LT(frags, 6'000'000);
    EXPECT_EQ(one.err, head + std::to_string(frags) + " frag lines\n");

    // As many threads as the machine gives: a thread that cannot be started,
    // or memory that runs out on any thread, ends the run the same way.
    const zedo::test::ChildRun many = runLimited("big.log.gz", kLimit, {});
    EXPECT_EQ(many.status, 1) << many.err;
    EXPECT_TRUE(many.err.starts_with("zedostats: ") && many.err.find("out of ") != std::string::npos) << many.err;
    EXPECT_EQ(zedo::test::occurrences(many.err, "\n"), 1u) << many.err;
    EXPECT_FALSE(fs::exists("ZedoStats.html"));
}

}  // namespace
