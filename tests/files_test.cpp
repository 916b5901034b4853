// Files: the open for reading that never waits, the write loop and folder
// names. (The kinds of file refused are also tested through the
// configuration, the templates and the log source.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/files.h"
#include "test_util.h"

using namespace zedo;

namespace {

TEST(Files, FolderOfAName) {
    const struct {
        const char* file;
        const char* folder;
    } cases[] = {
        {"ZedoStats.html", "."},
        {"site/ZedoStats.html", "site"},
        {"/ZedoStats.html", "/"},
        {"/srv/a/b.html", "/srv/a"},
        {"a/", "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(folderOf(c.file), c.folder) << c.file;
}

TEST(Files, OpenForReadingTellsTheOpenFromTheKind) {
    zedo::test::TempDir dir;
    zedo::test::writeFile("plain", "text");
    ASSERT_EQ(::mkdir("folder", 0700), 0);
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);

    OpenedFile f = openForReading("plain");
    ASSERT_TRUE(f.accepted());
    EXPECT_EQ(f.error, 0);
    EXPECT_EQ(::fcntl(f.fd, F_GETFL) & O_NONBLOCK, 0);  // reads block again
    EXPECT_NE(::fcntl(f.fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(f.fd);

    f = openForReading("missing");
    EXPECT_FALSE(f.accepted());
    EXPECT_TRUE(f.atOpen);
    EXPECT_EQ(f.error, ENOENT);

    // Refused without waiting, the kind kept; a FIFO with no writer too.
    for (const char* name : {"folder", "fifo"}) {
        f = openForReading(name);
        EXPECT_FALSE(f.accepted()) << name;
        EXPECT_EQ(f.error, 0) << name;
        EXPECT_FALSE(f.atOpen) << name;
    }
    EXPECT_TRUE(S_ISFIFO(f.status.st_mode));
}

TEST(Files, WriteAllTellsWhyItStopped) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    int err = -1;
    EXPECT_EQ(writeAll(pipeEnds[1], "abc", 3, &err), 3u);
    EXPECT_EQ(err, -1);  // untouched when every byte was written
    char got[3];
    ASSERT_EQ(::read(pipeEnds[0], got, 3), 3);
    EXPECT_EQ(std::string(got, 3), "abc");

    ::close(pipeEnds[0]);
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    EXPECT_EQ(writeAll(pipeEnds[1], "abc", 3, &err), 0u);
    ::sigaction(SIGPIPE, &old, nullptr);
    EXPECT_EQ(err, EPIPE);
    ::close(pipeEnds[1]);
}

}  // namespace
