// Whole runs with an archive: a month of evenings as a server and logrotate
// make them (restarts, rotation by renaming and by copying and truncating,
// compression, old logs deleted), after each of which the site must be the
// one that a single run over every line written so far makes; a run with
// nothing new; a damaged archive; the history written out as one log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "compress_util.h"
#include "fixtures.h"
#include "model/page_address.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using zedo::test::ChildRun;
using zedo::test::readFile;
using zedo::test::runZedostats;
using zedo::test::TempDir;
using zedo::test::writeFile;

const fs::path kTemplates = fs::path(ZEDO_SOURCE_DIR) / "tests" / "golden" / "templates";

// A site folder with the frozen design and a zo.cfg.
void makeSite(const fs::path& dir, const std::string& cfg) {
    fs::create_directories(dir / "players");
    fs::create_directories(dir / "headers");
    for (const auto& entry : fs::directory_iterator(kTemplates)) {
        fs::copy_file(entry.path(), dir / "headers" / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    writeFile(dir / "zo.cfg", cfg);
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The text between `before` and `after` on the console.
std::string between(const std::string& text, const std::string& before, const std::string& after) {
    const size_t at = text.find(before);
    if (at == std::string::npos) return "";
    const size_t from = at + before.size();
    return text.substr(from, text.find(after, from) - from);
}

using Site = std::map<std::string, std::string>;

// The pages and data of a site folder, the run's own dates masked.
Site siteOf(const fs::path& dir, const std::string& console) {
    const std::string dates[] = {between(console, "Long  <", ">"), between(console, "Short <", ">"),
                                 between(console, "Log Date: <", ">")};
    Site site;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string rel = fs::relative(entry.path(), dir).generic_string();
        if (!entry.is_regular_file() || rel.rfind("headers/", 0) == 0 || rel == "zo.cfg") continue;
        if (rel.rfind(".zedo", 0) == 0) continue;  // the lock
        std::string bytes = readFile(entry.path());
        for (const std::string& d : dates) replaceAll(bytes, d, "<date>");
        // The data names the log files the run was given.
        const size_t files = bytes.find("\"files\"");
        if (files != std::string::npos) bytes.erase(files, bytes.find(']', files) - files);
        site[rel] = bytes;
    }
    return site;
}

void expectSameSite(const Site& expected, const Site& actual, const std::string& when) {
    std::vector<std::string> a, b;
    for (const auto& [name, bytes] : expected) a.push_back(name);
    for (const auto& [name, bytes] : actual) b.push_back(name);
    ASSERT_EQ(a, b) << when;
    for (const auto& [name, bytes] : expected) EXPECT_TRUE(actual.at(name) == bytes) << when << ": " << name;
}

// Frag lines of a small server: players come and go, some write their name
// in another letter case, maps change, a few lines are malformed or chat.
class Server {
public:
    explicit Server(unsigned seed) : rng_(seed) {}
    // The lines of one evening of play on day `day`.
    std::string evening(int day, int lines) {
        std::string log;
        int second = 19 * 3600;
        for (int i = 0; i < lines; ++i) {
            second += static_cast<int>(rng_() % 40);
            if (rng_() % 30 == 0) map_ = "DM-Map" + std::to_string(rng_() % 6);
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "202601%02d%02d%02d%02d", day, second / 3600 % 24, second / 60 % 60,
                          second % 60);
            const std::string victim = player(day);
            const std::string killer = rng_() % 12 == 0 ? victim : player(day);
            const char* weapons[] = {"Botpack.ShockRifle", "Botpack.Minigun2", "Botpack.UT_FlakCannon", "None"};
            log += zedo::test::fragText({.stamp = stamp,
                                         .map = map_,
                                         .victim = victim,
                                         .killer = killer,
                                         .dmg = rng_() % 9 == 0 ? "Decapitated" : "Shot",
                                         .victimWeap = weapons[rng_() % 4],
                                         .killerWeap = weapons[rng_() % 4],
                                         .killerAlt = rng_() % 3 == 0 ? "1" : "0"});
            if (rng_() % 25 == 0) log += "ScriptLog: Say " + victim + ": gg\n";
            if (rng_() % 60 == 0) log += "ScriptLog: F/broken/line\n";
        }
        return log;
    }

private:
    std::string player(int day) {
        const int n = static_cast<int>((static_cast<unsigned>(day) * 3 + rng_() % 14) % 60);
        std::string name = "Player" + std::to_string(n);
        if (rng_() % 17 == 0) name[0] = 'p';
        return name;
    }
    std::mt19937 rng_;
    std::string map_ = "DM-Deck16";
};

struct ArchiveRun : ::testing::Test {
    TempDir dir;
    fs::path logs = dir.path() / "logs";
    fs::path archived = dir.path() / "archived";  // the site with an archive
    fs::path plain = dir.path() / "plain";        // the site of one run over everything
    std::string cfg;

    void SetUp() override { fs::create_directories(logs); }
    void sites(const std::string& extra) {
        cfg = extra;
        makeSite(archived, "set archive " + (dir.path() / "archive").string() + "/\n" + extra);
        makeSite(plain, extra);
    }

    // A history begun anew: no archive, and no player pages left from the
    // runs before in either site (a page no longer written keeps the time
    // of the run that wrote it).
    void startAgain() {
        fs::remove_all(dir.path() / "archive");
        for (const fs::path& site : {archived, plain}) {
            fs::remove_all(site / "players");
            fs::create_directories(site / "players");
        }
    }

    // The log files as `ls -tr ucc.log*` names them: the oldest first.
    std::vector<std::string> logFiles() const {
        std::vector<std::string> files;
        for (int n = 9; n >= 1; --n) {
            for (const char* suffix : {".gz", ""}) {
                const fs::path p = logs / ("ucc.log." + std::to_string(n) + suffix);
                if (fs::exists(p)) files.push_back(p.string());
            }
        }
        if (fs::exists(logs / "ucc.log")) files.push_back((logs / "ucc.log").string());
        return files;
    }

    ChildRun runArchived(const std::vector<std::string>& extraArgs = {}) {
        std::vector<std::string> args = logFiles();
        args.insert(args.begin(), extraArgs.begin(), extraArgs.end());
        return runZedostats(args, archived);
    }
    // The site a single run over `history` makes.
    Site plainSite(const std::string& history) {
        writeFile(plain / "all.log", history);
        const ChildRun r = runZedostats({"all.log"}, plain);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        fs::remove(plain / "all.log");
        return siteOf(plain, r.out);
    }
};

// logrotate's daily rotation with `rotate 7, compress, delaycompress`: in
// its create form the log is renamed, in its copytruncate form copied and
// emptied in place.
void rotate(const fs::path& logs, bool copytruncate) {
    fs::remove(logs / "ucc.log.7.gz");
    for (int n = 6; n >= 2; --n) {
        const fs::path from = logs / ("ucc.log." + std::to_string(n) + ".gz");
        if (fs::exists(from)) fs::rename(from, logs / ("ucc.log." + std::to_string(n + 1) + ".gz"));
    }
    if (fs::exists(logs / "ucc.log.1")) {
        writeFile(logs / "ucc.log.2.gz", zedo::test::gzipped(readFile(logs / "ucc.log.1")));
        fs::remove(logs / "ucc.log.1");
    }
    if (copytruncate) {
        fs::copy_file(logs / "ucc.log", logs / "ucc.log.1");
        fs::resize_file(logs / "ucc.log", 0);
    } else {
        fs::rename(logs / "ucc.log", logs / "ucc.log.1");
        writeFile(logs / "ucc.log", "");
    }
}

void append(const fs::path& file, const std::string& bytes) { writeFile(file, readFile(file) + bytes); }

TEST_F(ArchiveRun, AMonthOfEveningsIsOneRunOverEverything) {
    sites("set period week 7\n");
    Server server(11);
    std::string history;  // every line written, in order
    writeFile(logs / "ucc.log", "");
    auto restarts = [](int day) { return day % 5 == 0; };  // the server starts its log anew
    for (int day = 1; day <= 30; ++day) {
        // A restart, then play before the rotation of the night, the
        // rotation (create and copytruncate by turns), and play after.
        if (restarts(day)) {
            const std::string head = "Log: Log file open, day " + std::to_string(day) + "\n";
            writeFile(logs / "ucc.log", head);
            history += head;
        }
        const std::string before = server.evening(day, 20);
        append(logs / "ucc.log", before);
        history += before;
        if (day % 3 == 0) rotate(logs, day % 2 == 0);
        const std::string after = server.evening(day, 40);
        // A line still being written when the run comes is left for the
        // next run (but for the eve of a restart, which would lose it).
        const size_t cut = restarts(day + 1) ? after.size() : after.size() - 7;
        const size_t lineStart = after.rfind('\n', cut - 1) + 1;
        append(logs / "ucc.log", after.substr(0, cut));
        history += after.substr(0, lineStart);
        const ChildRun r = runArchived();
        ASSERT_EQ(r.status, 0) << "day " << day << "\n" << r.out << r.err;
        expectSameSite(plainSite(history), siteOf(archived, r.out), "day " + std::to_string(day));
        if (HasFailure()) return;
        append(logs / "ucc.log", after.substr(cut));
        history += after.substr(lineStart);
    }
}

TEST_F(ArchiveRun, ARunWithNothingNewChangesNoPage) {
    sites("");
    Server server(5);
    const std::string log = server.evening(3, 200);
    writeFile(logs / "ucc.log", log);
    const ChildRun first = runArchived();
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    const Site before = siteOf(archived, first.out);
    // the same log, and a copy of it under another name, compressed
    writeFile(logs / "ucc.log.2.gz", zedo::test::gzipped(log));
    const ChildRun second = runArchived();
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    expectSameSite(before, siteOf(archived, second.out), "second run");
    expectSameSite(plainSite(log), before, "one run");
}

// Rules set in zo.cfg after the lines were archived apply to the whole
// history at the next run, new lines or not.
// A compressed log read once is not decoded again: the same file under the
// next name, whose middle is even damaged by now, adds nothing and stops
// nothing; a compressed file of other bytes is read.
TEST_F(ArchiveRun, ACompressedLogReadBeforeIsNotReadAgain) {
    sites("");
    Server server(29);
    const std::string day1 = server.evening(1, 4000), day2 = server.evening(2, 100);
    writeFile(logs / "ucc.log.2.gz", zedo::test::gzipped(day1));
    ASSERT_EQ(runArchived().status, 0);
    fs::rename(logs / "ucc.log.2.gz", logs / "ucc.log.3.gz");
    std::string gz = readFile(logs / "ucc.log.3.gz");
    ASSERT_GT(gz.size(), 3 * 4096u);  // the middle is past the ends that are compared
    gz[gz.size() / 2] = static_cast<char>(gz[gz.size() / 2] ^ 0x55);
    writeFile(logs / "ucc.log.3.gz", gz);
    writeFile(logs / "ucc.log.2.gz", zedo::test::gzipped(day2));
    const ChildRun r = runArchived();
    ASSERT_EQ(r.status, 0) << r.err;
    expectSameSite(plainSite(day1 + day2), siteOf(archived, r.out), "the damaged copy skipped");
}

TEST_F(ArchiveRun, ChangedRulesApplyToTheWholeHistory) {
    sites("");
    Server server(21);
    const std::string day1 = server.evening(1, 150), day2 = server.evening(2, 150);
    writeFile(logs / "ucc.log", day1);
    ASSERT_EQ(runArchived().status, 0);
    writeFile(logs / "ucc.log", day2);  // a restart: day 1's log is gone
    ASSERT_EQ(runArchived().status, 0);
    for (const std::string& rules :
         {std::string("set ignore Player4\n"), std::string("set alias Player5/Player6/player7\nset MaxPlayers 5\n"),
          std::string("set period day 1\nset title Gone Days\n")}) {
        writeFile(archived / "zo.cfg", "set archive " + (dir.path() / "archive").string() + "/\n" + rules);
        writeFile(plain / "zo.cfg", rules);
        // (pages of players no longer shown stay from a run before: none
        // from either site here)
        for (const fs::path& site : {archived, plain}) {
            fs::remove_all(site / "players");
            fs::create_directories(site / "players");
        }
        const ChildRun r = runArchived();
        ASSERT_EQ(r.status, 0) << r.err;
        expectSameSite(plainSite(day1 + day2), siteOf(archived, r.out), rules);
    }
}

// With an archive, the player pages that an earlier run wrote and this one
// does not (fewer players shown, in the site and in a period's) are removed
// with the commit; files the program did not write stay, whatever their
// names.
TEST_F(ArchiveRun, StalePlayerPagesAreRemovedAndNothingElse) {
    Server server(31);
    const std::string day1 = server.evening(1, 300);
    const std::string base = "set archive " + (dir.path() / "archive").string() + "/\nset period week 7\n";
    makeSite(archived, base + "set MaxPlayers 12\n");
    writeFile(logs / "ucc.log", day1);
    ASSERT_EQ(runArchived().status, 0);
    ASSERT_TRUE(fs::exists(archived / "players/ZedoStatsPlayer11.html"));
    writeFile(archived / "players/ZedoStatsPlayer999.html", "the admin's own\n");
    writeFile(archived / "players/notes.txt", "mine\n");
    writeFile(archived / "zo.cfg", base + "set MaxPlayers 3\n");
    const ChildRun r = runArchived();
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* folder : {"players", "week/players"}) {
        size_t pages = 0;
        for (const auto& e : fs::directory_iterator(archived / folder)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("ZedoStatsPlayer", 0) == 0 && name != "ZedoStatsPlayer999.html") ++pages;
        }
        EXPECT_EQ(pages, 3u) << folder;
    }
    EXPECT_EQ(readFile(archived / "players/ZedoStatsPlayer999.html"), "the admin's own\n");
    EXPECT_TRUE(fs::exists(archived / "players/notes.txt"));
}

TEST_F(ArchiveRun, ADamagedArchiveStopsTheRunAndWritesNothing) {
    sites("");
    Server server(7);
    writeFile(logs / "ucc.log", server.evening(4, 100));
    ASSERT_EQ(runArchived().status, 0);
    append(logs / "ucc.log", server.evening(5, 100));
    const ChildRun second = runArchived();
    ASSERT_EQ(second.status, 0);
    const Site before = siteOf(archived, second.out);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir.path() / "archive")) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 3u);  // the index and two segments
    append(logs / "ucc.log", server.evening(6, 100));
    for (const fs::path& file : files) {
        const std::string good = readFile(file);
        for (const size_t at : {size_t{30}, good.size() / 2, good.size() - 1}) {
            std::string bad = good;
            bad[at] = static_cast<char>(bad[at] ^ 0x40);
            for (const std::string& damaged : {bad, good.substr(0, at)}) {
                writeFile(file, damaged);
                const ChildRun r = runArchived();
                EXPECT_EQ(r.status, 1) << file << " " << at;
                EXPECT_NE(r.err.find(file.filename().string()), std::string::npos) << r.err;
                EXPECT_EQ(readFile(file), damaged);
                expectSameSite(before, siteOf(archived, second.out), file.string());
            }
        }
        writeFile(file, good);
    }
    EXPECT_EQ(runArchived().status, 0);
}

// A commit that stops at any of its renames leaves site and archive to be
// finished together by the next run or --recover: the lines are counted
// once, whichever rename failed.
TEST_F(ArchiveRun, AnInterruptedCommitIsFinishedWithTheArchive) {
    sites("");
    Server server(13);
    const std::string day1 = server.evening(1, 60), day2 = server.evening(2, 60), day3 = server.evening(3, 60);
    for (const int failAt : {1, 3, 6, 9, 12, 14}) {
        startAgain();
        writeFile(logs / "ucc.log", day1);
        const ChildRun first = runArchived();
        ASSERT_EQ(first.status, 0) << first.out << first.err;
        append(logs / "ucc.log", day2);
        std::vector<std::string> args = logFiles();
        const ChildRun failed = runZedostats(args, archived, {"ZEDO_TEST_RENAME_FAIL=" + std::to_string(failAt)});
        ASSERT_EQ(failed.status, 1) << failAt << failed.err;
        if (failAt % 2 == 0) {
            ASSERT_EQ(runZedostats({"--recover"}, archived).status, 0);
        }
        const ChildRun again = runArchived();
        ASSERT_EQ(again.status, 0) << again.err;
        expectSameSite(plainSite(day1 + day2), siteOf(archived, again.out), "after rename " + std::to_string(failAt));
        append(logs / "ucc.log", day3);
        const ChildRun next = runArchived();
        ASSERT_EQ(next.status, 0) << next.err;
        expectSameSite(plainSite(day1 + day2 + day3), siteOf(archived, next.out), "next, " + std::to_string(failAt));
    }
}

// The program on the logs in `cwd`, killed (SIGKILL) after `delay`; its
// console and errors go nowhere. True when the kill came before its end.
bool killedRun(const std::vector<std::string>& logs, const fs::path& cwd, std::chrono::microseconds delay,
               const std::string& env) {
    std::vector<std::string> words{ZEDO_BINARY};
    words.insert(words.end(), logs.begin(), logs.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::putenv(const_cast<char*>(env.c_str()));
        ::execv(ZEDO_BINARY, argv.data());
        ::_exit(127);
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFSIGNALED(st);
}

// Killed at any moment of a run with new lines, the next run gives the site
// of one run over all that was written, and the archive holds each line once.
TEST_F(ArchiveRun, AKillAtAnyMomentLeavesBothOldOrBothNew) {
    sites("");
    Server server(17);
    const std::string day1 = server.evening(1, 300), day2 = server.evening(2, 300), day3 = server.evening(3, 50);
    std::mt19937 rng(3);
    int killed = 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        startAgain();
        writeFile(logs / "ucc.log", day1);
        ASSERT_EQ(runArchived().status, 0);
        append(logs / "ucc.log", day2);
        // renames slowed down, so the kill falls anywhere from the start to
        // the end of the commit
        killed +=
            killedRun(logFiles(), archived, std::chrono::microseconds(rng() % 120000), "ZEDO_TEST_RENAME_PAUSE_MS=4");
        const ChildRun again = runArchived();
        ASSERT_EQ(again.status, 0) << again.err;
        expectSameSite(plainSite(day1 + day2), siteOf(archived, again.out), "after a kill");
        append(logs / "ucc.log", day3);
        const ChildRun next = runArchived();
        ASSERT_EQ(next.status, 0) << next.err;
        expectSameSite(plainSite(day1 + day2 + day3), siteOf(archived, next.out), "the run after");
        if (HasFailure()) return;
    }
    EXPECT_GT(killed, 3);
}

// The archive folder, or a folder on the way to it, that is a symbolic link
// is refused before anything is read or written; its target is left alone.
TEST_F(ArchiveRun, NoLinkIsFollowedToTheArchive) {
    sites("");
    Server server(23);
    writeFile(logs / "ucc.log", server.evening(1, 50));
    fs::create_directories(dir.path() / "elsewhere");
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "archive");
    const ChildRun r = runArchived();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("symbolic link"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));
    EXPECT_FALSE(fs::exists(archived / "ZedoStats.html"));
}

// An archive of whole blocks and a part of one, with more names than a
// thread keeps numbered (so each thread's numbering starts over along the
// history), read on several threads and on one: the same site as one run,
// the rules and the periods' spellings included.
// Many blocks of lines, decoded on several threads into their places (or,
// where an ignore rule leaves lines out, handed over as chunks); the new
// segment's bytes the same however the log was cut into chunks.
TEST_F(ArchiveRun, ManyBlocksAndNamesOnAnyThreadsAreOneRun) {
    for (const char* rules : {"set alias Player5/Player6\nset ignore Player4\n", "set alias Player5/Player6\n"}) {
        startAgain();
        sites(std::string("set period day 1\n") + rules);
        Server server(13);
        std::string history = server.evening(1, 200);
        for (int i = 0; i < 40000; ++i) {
            // a newcomer on every line, some written again in other letters
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "20260102%02d%02d%02d", i / 3600, i / 60 % 60, i % 60);
            history += zedo::test::fragText({.stamp = stamp,
                                             .map = i % 5000 < 2500 ? "DM-Fractal" : "DM-Deck16",
                                             .victim = "New" + std::to_string(i),
                                             .killer = i % 7 == 0   ? "NEW" + std::to_string(i - 1)
                                                       : i % 3 == 0 ? "Player5"
                                                                    : "player6"});
        }
        writeFile(logs / "ucc.log", history);
        ASSERT_EQ(runArchived().status, 0);
        const std::string segment = readFile(dir.path() / "archive" / "segment-000001.zar");
        fs::remove_all(dir.path() / "archive");
        ASSERT_EQ(runZedostats(logFiles(), archived, {"ZEDO_CHUNK_BYTES=4096", "ZEDO_THREADS=3"}).status, 0);
        EXPECT_TRUE(readFile(dir.path() / "archive" / "segment-000001.zar") == segment) << rules;
        const std::string day2 = server.evening(2, 300);
        history += day2;
        writeFile(logs / "ucc.log", day2);  // a restart
        const fs::path saved = dir.path() / "saved";
        fs::remove_all(saved);
        fs::copy(dir.path() / "archive", saved);
        const Site one = plainSite(history);
        for (const char* threads : {"ZEDO_THREADS=3", "ZEDO_THREADS=1"}) {
            fs::remove_all(dir.path() / "archive");
            fs::copy(saved, dir.path() / "archive");
            const ChildRun r = runZedostats(logFiles(), archived, {threads});
            ASSERT_EQ(r.status, 0) << r.err;
            expectSameSite(one, siteOf(archived, r.out), std::string(threads) + " " + rules);
        }
    }
}

TEST_F(ArchiveRun, TheHistoryAsOneLogMakesTheSameSite) {
    sites("set alias Player3/Player4\n");
    Server server(9);
    std::string history;
    for (int day = 1; day <= 3; ++day) {
        const std::string evening = server.evening(day, 80);
        writeFile(logs / "ucc.log", evening);  // a restart every day
        history += evening;
        ASSERT_EQ(runArchived().status, 0);
    }
    const ChildRun out = runZedostats({"--archive-log"}, archived);
    ASSERT_EQ(out.status, 0) << out.err;
    const Site fromHistory = plainSite(history);
    expectSameSite(fromHistory, plainSite(out.out), "the archive's log");
}

// Each player's address (stats.json) in the site folder `site`, by the
// player's name in upper case (a name is spelled as at its first line in a site).
std::map<std::string, std::string> addressesOf(const fs::path& site) {
    std::map<std::string, std::string> out;
    const nlohmann::json j = nlohmann::json::parse(readFile(site / "stats.json"));
    EXPECT_EQ(j["schema_version"], 2);
    for (const auto& p : j["players"]) {
        std::string key = p["name"].get<std::string>();
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out[key] = p["address"].get<std::string>();
    }
    return out;
}

// The player pages named after the players over a month of rotated logs:
// an address once given never changes and is never another player's, a
// name clash is settled once and kept (the old logs that gave the first
// name are deleted long before the second comes), a player who comes back
// finds their page where it was, and every site of the run names a player's
// page alike, its period links going to the same player in the other sites.
TEST_F(ArchiveRun, PlayerAddressesStayForLife) {
    sites("set PlayerPages byname\nset period week 7\nset period day 1\nset MaxPlayers 25\n");
    for (const fs::path& site : {archived, plain}) {
        for (const auto& entry : fs::directory_iterator(fs::path(ZEDO_SOURCE_DIR) / "headers"))  // the period links
            fs::copy_file(entry.path(), site / "headers" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    }
    Server server(23);
    writeFile(logs / "ucc.log", "");
    std::map<std::string, std::string> given;  // every address given, by name in upper case
    std::map<std::string, std::string> owner;  // and the other way round
    // "Ann.B" on day 2 and day 27, "ann b" (the same readable name) from day 15 on
    auto guests = [](int day) {
        std::vector<std::string> names;
        if (day == 2 || day == 27) names.push_back("Ann.B");
        if (day >= 15) names.push_back("ann b");
        return names;
    };
    std::string history;  // every line written, in order
    std::string console;  // the last run's
    for (int day = 1; day <= 30; ++day) {
        if (day % 5 == 0) {  // a restart
            const std::string head = "Log: Log file open, day " + std::to_string(day) + "\n";
            writeFile(logs / "ucc.log", head);
            history += head;
        }
        std::string evening = server.evening(day, 30);
        for (const std::string& guest : guests(day)) {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "202601%02d230000", day);
            for (int k = 0; k < 40; ++k)  // enough to have a page
                evening += zedo::test::fragText({.stamp = stamp, .victim = "Player1", .killer = guest});
        }
        append(logs / "ucc.log", evening);
        history += evening;
        if (day % 3 == 0) rotate(logs, day % 2 == 0);
        const ChildRun r = runArchived();
        ASSERT_EQ(r.status, 0) << "day " << day << "\n" << r.out << r.err;
        console = r.out;
        const auto all = addressesOf(archived);
        for (const auto& [key, address] : all) {
            const auto [at, fresh] = given.emplace(key, address);
            EXPECT_EQ(at->second, address) << "day " << day << ": " << key;
            const auto [by, unused] = owner.emplace(address, key);
            EXPECT_EQ(by->second, key) << "day " << day << ": " << address;
        }
        for (const char* period : {"week", "day"}) {
            for (const auto& [name, address] : addressesOf(archived / period))
                EXPECT_EQ(all.at(name), address) << "day " << day << ", " << period << ": " << name;
        }
        // Each of a player page's period links leads to the same player's
        // page in the other site where there is one, else to its main page.
        for (const auto& entry : fs::recursive_directory_iterator(archived)) {
            const std::string rel = fs::relative(entry.path(), archived).generic_string();
            if (rel.find("players/ZedoStatsPlayer") == std::string::npos) continue;
            const std::string page = readFile(entry.path());
            const fs::path root = entry.path().parent_path().parent_path();  // the page's <base href="../">
            const std::string nav = between(page, "<nav class=\"periods\"", "</nav>");
            int links = 0;
            for (size_t at = nav.find("href=\""); at != std::string::npos; at = nav.find("href=\"", at + 1), ++links) {
                const fs::path target = (root / nav.substr(at + 6, nav.find('"', at + 6) - at - 6)).lexically_normal();
                EXPECT_TRUE(fs::is_regular_file(target)) << "day " << day << ": " << rel << " -> " << target;
                const bool toPlayer = target.parent_path().filename() == "players";
                const fs::path site = toPlayer ? target.parent_path().parent_path() : target.parent_path();
                EXPECT_EQ(toPlayer, fs::exists(site / "players" / entry.path().filename()))
                    << "day " << day << ": " << rel << " -> " << target;
                if (toPlayer) {
                    EXPECT_EQ(target.filename(), entry.path().filename());
                }
            }
            EXPECT_EQ(links, 3) << rel;
        }
        if (HasFailure()) return;
    }
    // The names given are those of a single run over everything written.
    expectSameSite(plainSite(history), siteOf(archived, console), "one run");
    EXPECT_EQ(given.at("ANN.B"), "players/ZedoStatsPlayer-ann-b.html");
    EXPECT_EQ(given.at("ANN B"), "players/ZedoStatsPlayer-ann-b_" + zedo::pageNameHash("ann b") + ".html");
    EXPECT_TRUE(fs::is_regular_file(archived / "players/ZedoStatsPlayer-ann-b.html"));  // came back on day 27
    // A player page links to the same player's page in a period where there is one.
    EXPECT_NE(readFile(archived / "players/ZedoStatsPlayer-player1.html")
                  .find("href=\"week/players/ZedoStatsPlayer-player1.html\""),
              std::string::npos);
    // A damaged file of the names given stops the run like a damaged archive.
    const fs::path names = dir.path() / "archive" / "pages.zar";
    std::string bad = readFile(names);
    bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x40);
    writeFile(names, bad);
    append(logs / "ucc.log", server.evening(30, 10));
    const ChildRun r = runArchived();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("pages.zar: archive: the file is damaged"), std::string::npos) << r.err;
}

}  // namespace
