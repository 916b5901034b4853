// Why a page cannot be written, as the admin reads it on standard error: for
// a missing folder, a folder or a page that refuses the user, a folder
// reached through a link. Each place is made for real and the errno is the
// one that creating the page there meets, as a user that permissions hold
// back (root's run is that of "nobody").
#include "site/page_target.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;

constexpr uid_t kNobody = 65534;

// The user the child runs as: root's tests run as "nobody", so that
// permissions hold.
uid_t testUser() { return ::geteuid() == 0 ? kNobody : ::geteuid(); }

std::string userName(uid_t uid) {
    const passwd* pw = ::getpwuid(uid);
    return pw ? pw->pw_name : "uid " + std::to_string(uid);
}

// In a child that is the test user: the errno of creating `target` for
// writing, then what reportUnwritablePage writes on standard error for it.
// "opened" instead when the page could be created after all.
std::string reportAsTestUser(const std::string& target, bool playerPage) {
    const fs::path errFile = fs::temp_directory_path() / ("zedo-page-target-err-" + std::to_string(::getpid()));
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || ::dup2(err, 2) < 0) ::_exit(125);
        const uid_t uid = testUser();
        if (uid != ::geteuid() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(uid)) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
        const int page = ::open(target.c_str(), O_WRONLY | O_CREAT, 0644);
        if (page >= 0) {
            std::fputs("opened", stderr);
            ::_exit(0);
        }
        zedo::reportUnwritablePage(target, errno, playerPage);
        std::fflush(stderr);
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string text = readFile(errFile);
    std::error_code ec;
    fs::remove(errFile, ec);
    return text;
}

void chmod(const fs::path& p, fs::perms perms) { fs::permissions(p, perms); }

TEST(PageTarget, TellsWhyAPageCannotBeWritten) {
    const auto kReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    const auto kOpen = fs::perms::all;
    const std::string user = userName(testUser());
    const std::string playerPage = "./players/ZedoStatsPlayer0.html";
    struct Case {
        const char* what;
        std::function<void()> arrange;  // in a site folder that anyone may enter
        std::string target;
        bool playerPage;
        std::string expected;  // @CWD@: the site folder, resolved
    };
    const std::vector<Case> cases = {
        {"the player folder is missing in a site", [] { writeFile("zo.cfg", ""); }, playerPage, true,
         "zedostats: " + playerPage +
             ": cannot write: No such file or directory (the player folder is missing: run zedostats in the site "
             "folder, or zedostats --init . to lay out a site here)\n"},
        // A run from cron without cd: the folder is named first, then what to do.
        {"the player folder is missing where no site is", [] {}, playerPage, true,
         "zedostats: no zo.cfg in @CWD@\nzedostats: " + playerPage +
             ": cannot write: No such file or directory (the player folder is missing: cd to the site's folder "
             "first, or lay out a new site there with zedostats --init DIR)\n"},
        {"the folder of another page is missing", [] { writeFile("zo.cfg", ""); }, "./out/ZedoStatsRanking.html", false,
         "zedostats: ./out/ZedoStatsRanking.html: cannot write: No such file or directory\n"},
        // The page is made in its folder, so the folder is what must change.
        {"the folder refuses the user",
         [&] {
             fs::create_directory("players");
             chmod("players", kReadOnly);
         },
         playerPage, true,
         "zedostats: @CWD@/players: the folder is not writable by user " + user + ", so " + playerPage +
             " cannot be written: Permission denied\n"},
        {"the folder and the page both refuse the user",
         [&] {
             writeFile(playerPage, "old\n");
             chmod(playerPage, kReadOnly);
             chmod("players", kReadOnly);
         },
         playerPage, true,
         "zedostats: @CWD@/players: the folder is not writable by user " + user + ", so " + playerPage +
             " cannot be written: Permission denied\n"},
        {"the page refuses the user in a folder that does not",
         [&] {
             writeFile("ZedoStats.html", "old\n");
             chmod("ZedoStats.html", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "./ZedoStats.html", false,
         "zedostats: ./ZedoStats.html: cannot write as user " + user + ": Permission denied\n"},
        // The folder to change is the one the link leads to.
        {"a folder reached through a link is named where it is",
         [&] {
             fs::create_directories("real/players");
             fs::create_directory_symlink("real", "site");
             chmod("real/players", kReadOnly);
         },
         "./site/players/ZedoStatsPlayer0.html", true,
         "zedostats: @CWD@/real/players: the folder is not writable by user " + user +
             ", so ./site/players/ZedoStatsPlayer0.html cannot be written: Permission denied\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        chmod(dir.path(), kOpen);
        c.arrange();
        std::string expected = c.expected;
        const std::string cwd = fs::canonical(dir.path()).string();
        for (size_t at = expected.find("@CWD@"); at != std::string::npos; at = expected.find("@CWD@"))
            expected.replace(at, 5, cwd);
        EXPECT_EQ(reportAsTestUser(c.target, c.playerPage), expected);
        // so that the folder can be removed by a user that is not root
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (!e.is_symlink()) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
    }
}

}  // namespace
