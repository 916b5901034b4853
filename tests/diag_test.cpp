// The console's echo of log text: on a terminal, control bytes are shown as
// \xNN so that a name cannot clear or retitle the admin's terminal; written to
// a file or a pipe, every byte stays as it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/diag.h"
#include "fixtures.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;

TEST(Diag, TerminalSafeEscapesControlBytesOnly) {
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain [CZ]Meph", "plain [CZ]Meph"},
        {"tab\tcr\rlf\n", "tab\tcr\rlf\n"},  // kept: they cannot change the terminal
        {"\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},
        {std::string("nul\0", 4), "nul\\x00"},
        {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
        {"\x80\x9b\x9f", "\\x80\\x9b\\x9f"},           // the C1 controls (0x9b is a one-byte CSI)
        {"Sk\xf6lla \xa0\xff", "Sk\xf6lla \xa0\xff"},  // Latin-1 letters stay
    };
    for (const Case& c : cases) EXPECT_EQ(zedo::terminalSafe(c.text), c.shown) << c.shown;
}

// A log whose malformed line and unknown weapon hold escape sequences.
std::string hostileLog() {
    return "ScriptLog: F/19981005120000/DM-Deck16/\x1b]0;pwned\x07/B/Shot/None\n" +
           zedo::test::fragText({.victim = "A", .killer = "B", .killerWeap = "\x1b[2JWiper"}) +
           zedo::test::fragText({.victim = "B", .killer = "A"});
}

// A site folder with the shipped templates and the hostile log.
void makeSite() {
    fs::create_directories("players");
    fs::copy(fs::path(ZEDO_SOURCE_DIR) / "headers", "headers", fs::copy_options::recursive);
    writeFile("game.log", hostileLog());
}

// Runs the program on a pseudo-terminal; returns what the terminal got.
std::string runOnTerminal() {
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "openpty failed";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        ::dup2(slave, STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::execl(ZEDO_BINARY, ZEDO_BINARY, "game.log", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(slave);
    std::string seen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
            seen.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the program has closed the terminal
        }
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return seen;
}

TEST(Diag, ARunOnATerminalShowsEscapeSequencesAsText) {
    TempDir dir;
    makeSite();
    const std::string terminal = runOnTerminal();
    EXPECT_EQ(terminal.find('\x1b'), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find('\x07'), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("Slash-Err: ScriptLog: F/19981005120000/DM-Deck16/\\x1b]0;pwned\\x07/B/Shot/None"),
              std::string::npos)
        << terminal;
    EXPECT_NE(terminal.find("Rip-Weapon-Err: Line: 0 Unrecognised <\\x1b[2JWIPER>"), std::string::npos) << terminal;

    // The same run into a file keeps every byte.
    const zedo::test::ChildRun file = zedo::test::runZedostats({"game.log"});
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_NE(file.out.find("Slash-Err: ScriptLog: F/19981005120000/DM-Deck16/\x1b]0;pwned\x07/B/Shot/None\n"),
              std::string::npos)
        << file.out;
    EXPECT_NE(file.out.find("Rip-Weapon-Err: Line: 0 Unrecognised <\x1b[2JWIPER>\n"), std::string::npos) << file.out;
}

}  // namespace
