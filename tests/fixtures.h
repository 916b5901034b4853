// The fixtures that tests of several modules share: a program run in a child
// process with its output captured, a time zone set for a test's lifetime,
// frag lines as the server writes them, the generator's logs, and random
// frag lines as records for the tallies.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "genlog.h"
#include "model/records.h"
#include "test_util.h"

namespace zedo::test {

struct ChildRun {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Runs `args` (args[0] is the program's path) in the folder `cwd`. With
// `uid` >= 0 the child first becomes that user (and group); the caller must
// be allowed to. `env` entries ("NAME=VALUE") are set in the child's
// environment. The child's output goes through files in the temporary
// folder, so a closed pipe cannot stop it.
inline ChildRun runChild(const std::vector<std::string>& args, const std::filesystem::path& cwd, int uid = -1,
                         const std::vector<std::string>& env = {}) {
    const std::string tag = std::to_string(::getpid());
    const std::filesystem::path outFile = std::filesystem::temp_directory_path() / ("zedo-child-out-" + tag);
    const std::filesystem::path errFile = std::filesystem::temp_directory_path() / ("zedo-child-err-" + tag);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(125);
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        if (uid >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(uid)) != 0 ||
                         ::setuid(static_cast<uid_t>(uid)) != 0))
            ::_exit(124);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ChildRun r;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    std::error_code ec;
    std::filesystem::remove(outFile, ec);
    std::filesystem::remove(errFile, ec);
    return r;
}

#ifdef ZEDO_BINARY
// The program under test run with the arguments `args` in `cwd` (by default
// the working directory), with the `env` entries set.
inline ChildRun runZedostats(const std::vector<std::string>& args,
                             const std::filesystem::path& cwd = std::filesystem::current_path(),
                             const std::vector<std::string>& env = {}) {
    std::vector<std::string> words{ZEDO_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    return runChild(words, cwd, -1, env);
}
#endif

// Sets TZ for the lifetime of the object and restores it afterwards.
class ScopedTZ {
public:
    explicit ScopedTZ(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTZ() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTZ(const ScopedTZ&) = delete;
    ScopedTZ& operator=(const ScopedTZ&) = delete;

private:
    std::optional<std::string> old_;
};

// The fields of a frag line (the texts as the server writes them), each with
// a plain default, so that a test names only what it is about.
struct FragFields {
    std::string stamp = "19981005120000";
    std::string map = "DM-Deck16";
    std::string victim = "A";
    std::string killer = "B";
    std::string dmg = "Shot";
    std::string victimWeap = "UnrealI.Minigun";
    std::string killerWeap = "UnrealI.Minigun";
    std::string victimAlt = "0";
    std::string killerAlt = "0";
    std::string num9 = "0";
    std::string num10 = "0";
    std::string victimItem = "None";
    std::string killerItem = "None";
};

// The frag line of `f` with its tag, its 14 slashes and a line end.
inline std::string fragText(const FragFields& f) {
    std::string s = "ScriptLog: F/";
    for (const std::string* field : {&f.stamp, &f.map, &f.victim, &f.killer, &f.dmg, &f.victimWeap, &f.killerWeap,
                                     &f.victimAlt, &f.killerAlt, &f.num9, &f.num10, &f.victimItem, &f.killerItem}) {
        s += *field;
        s += '/';
    }
    s += '\n';
    return s;
}

// A frag line from its leading fields, the others at their defaults.
inline std::string frag(const std::string& stamp, const std::string& map, const std::string& victim,
                        const std::string& killer, const std::string& dmg = "Shot",
                        const std::string& victimWeap = "Minigun", const std::string& killerWeap = "Minigun",
                        const std::string& killerAlt = "0") {
    return fragText({.stamp = stamp,
                     .map = map,
                     .victim = victim,
                     .killer = killer,
                     .dmg = dmg,
                     .victimWeap = victimWeap,
                     .killerWeap = killerWeap,
                     .killerAlt = killerAlt});
}

// A frag line of records built by hand: its stamp, victim and killer, and
// the weapons of both (0 where not given).
inline zedo::fragLine stampedFrag(int date, int time, int victim = 0, int killer = 1, int victimWeap = 0,
                                  int killerWeap = 0) {
    zedo::fragLine f;
    f.date = date;
    f.time = time;
    f.victim = victim;
    f.killer = killer;
    f.victimWeap = static_cast<int8_t>(victimWeap);
    f.killerWeap = static_cast<int8_t>(killerWeap);
    return f;
}

// The records of a read of `lines` on one map, DM-Deck16: players P0, P1,
// ... as many as `players`, or as the lines name where it is -1.
inline zedo::glblInfo recordsOf(const std::vector<zedo::fragLine>& lines, int players = -1) {
    zedo::glblInfo g;
    g.fragLines = lines;
    g.fragLineCount = static_cast<int>(lines.size());
    if (players < 0) {
        players = 0;
        for (const zedo::fragLine& f : lines) players = std::max({players, f.victim + 1, f.killer + 1});
    }
    g.plCount = players;
    for (int p = 0; p < players; ++p) g.plNames.push_back(numbered("P", p));
    g.mapCount = 1;
    g.mapNames = {"DM-Deck16"};
    return g;
}

// The log that the generator writes for `o`; empty when it fails.
inline std::string generatedLog(const genlog::Options& o) {
    bool ok = false;
    const std::string bytes = captureFile([&](std::FILE* f) { ok = genlog::generate(o, f); });
    return ok ? bytes : std::string();
}

// The shape of a random run of frag lines.
struct RandomRunShape {
    int lastPlayer = 14;  // players 0..lastPlayer
    int lastMap = 5;      // maps 0..lastMap, each new one after the ones seen
};

// A random run of `lines` frag lines as records, with the players named P0,
// P1, ... and the maps DM-0, DM-1, ... as they first appear: the map changes
// about once in 41 lines (and maps come back), about one line in eight is a
// suicide, weapons 0..10 (10: none), damage types 0..12, alternate fire at
// random, and stamps that rise by 0 to 20 seconds a line from 01:00 on
// 5 July 1998.
inline glblInfo randomRun(unsigned seed, int lines, const RandomRunShape& shape = {}) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    glblInfo g;
    int map = 0;
    int mapsSeen = 1;
    int sec = 3600;
    int players = 0;
    for (int i = 0; i < lines; ++i) {
        if (pick(0, 40) == 0) {
            const int next = pick(0, std::min(mapsSeen, shape.lastMap));
            if (next == mapsSeen) ++mapsSeen;
            map = next;
        }
        sec += pick(0, 20);
        fragLine f;
        f.date = 19980705;
        f.time = sec / 3600 * 10000 + sec / 60 % 60 * 100 + sec % 60;
        f.map = map;
        f.victim = pick(0, shape.lastPlayer);
        f.killer = pick(0, 7) == 0 ? f.victim : pick(0, shape.lastPlayer);
        f.dmgType = pick(0, 12);
        f.victimWeap = pick(0, 10);
        f.killerWeap = pick(0, 10);
        f.victimAlt = pick(0, 1) != 0;
        f.killerAlt = pick(0, 1) != 0;
        g.fragLines.push_back(f);
        players = std::max({players, f.victim + 1, f.killer + 1});
    }
    for (int p = 0; p < players; ++p) g.plNames.push_back(numbered("P", p));
    for (int m = 0; lines > 0 && m < mapsSeen; ++m) g.mapNames.push_back(numbered("DM-", m));
    g.fragLineCount = static_cast<int>(g.fragLines.size());
    g.plCount = players;
    g.mapCount = static_cast<int>(g.mapNames.size());
    return g;
}

}  // namespace zedo::test
