// The site lock in one process: flock on .zedostats.lock, .zedostats.running
// where flock is refused or the lock file cannot be used, and a stop where
// neither can be had. (Two runs at once: run/transaction_run_test.cpp.)
#include "publish/site_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/records.h"
#include "test_util.h"

using namespace zedo;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;
namespace fs = std::filesystem;

namespace {

TEST(SiteLock, TakesTheLockFileOrItsStandInOrStops) {
    struct Case {
        std::string what;
        std::function<void()> make;
        bool noFlock;
        std::string errors;
        bool held;     // false: Fatal{1}
        bool standIn;  // .zedostats.running while held
    };
    const std::string link = "a symbolic link, which the run does not follow";
    const std::vector<Case> cases = {
        {"a plain folder", [] {}, false, "", true, false},
        {"a lock file from before", [] { writeFile("site/.zedostats.lock", "h 1 2\n"); }, false, "", true, false},
        {"flock refused", [] {}, true, "", true, true},
        {"a link at the lock file", [] { fs::create_symlink("../outside", "site/.zedostats.lock"); }, false,
         "zedostats: site/.zedostats.lock: cannot lock: " + link + "; locking with .zedostats.running instead\n", true,
         true},
        {"a FIFO at the lock file", [] { ASSERT_EQ(::mkfifo("site/.zedostats.lock", 0644), 0); }, false,
         "zedostats: site/.zedostats.lock: cannot lock: not a regular file; locking with .zedostats.running "
         "instead\n",
         true, true},
        {"links at both",
         [] {
             fs::create_symlink("../outside", "site/.zedostats.lock");
             fs::create_symlink("../outside", "site/.zedostats.running");
         },
         false,
         "zedostats: site/.zedostats.lock: cannot lock: " + link +
             "; locking with .zedostats.running instead\nzedostats: site: cannot lock the site, so the run stops: "
             ".zedostats.lock: " +
             link + "; .zedostats.running: " + link + "\n",
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory("site");
        writeFile("outside", "not the site's\n");
        c.make();
        // Set before the lock is constructed, and unset after the case so that the next one gets
        // flock again.
        if (c.noFlock) ::setenv("ZEDO_TEST_NO_FLOCK", "1", 1);
        testing::internal::CaptureStderr();
        // Both stay false when the constructor throws, which is what the row with links at both
        // names expects.
        bool held = false, standIn = false;
        try {
            SiteLock lock("site");
            held = lock.held();
            standIn = fs::exists("site/.zedostats.running");
        } catch (const Fatal& f) {
            EXPECT_EQ(f.status, 1);
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        ::unsetenv("ZEDO_TEST_NO_FLOCK");
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(standIn, c.standIn);
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status("site/.zedostats.running")), false) << "left behind";
        // Unchanged text shows that nothing was written through a link.
        EXPECT_EQ(readFile("outside"), "not the site's\n");
    }
}

// The constructor neither throws nor creates the folder here; the caller learns from held() that
// there is no lock.
TEST(SiteLock, AMissingFolderTakesNoLockAndSaysNothing) {
    TempDir dir;
    testing::internal::CaptureStderr();
    const SiteLock lock("no-such-folder");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(fs::exists("no-such-folder"));
}

}  // namespace
