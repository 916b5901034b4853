/*
 * Writes small logs, runs the reader's entry point on them, and checks the console text, the
 * status of a Fatal, and the counts, names and records it leaves in a glblInfo. The first group
 * goes through `scan`, which reads with default settings; the tests for a folder and a FIFO set up
 * their own input and call the reader directly. The second group goes through the shared
 * `readLog`, which also takes name rules and read options. Console texts are compared character by
 * character, so a change in the reader's wording or spacing shows up here.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "log_reader_util.h"
#include "model/records.h"
#include "reader/log_reader.h"
#include "test_util.h"

namespace {

using zedo::test::captureStdout;
using zedo::test::TempDir;
using zedo::test::writeFile;

// Builds a line with 14 slashes, the count the reader takes as well formed. The weapon fills both
// weapon fields, so one unknown weapon gives two messages.
std::string frag(const std::string& stamp, const std::string& map, const std::string& victim, const std::string& killer,
                 const std::string& weapon = "UnrealI.Minigun") {
    return "ScriptLog: F/" + stamp + "/" + map + "/" + victim + "/" + killer + "/Shot/" + weapon + "/" + weapon +
           "/0/0/0/0/None/None/\n";
}

// The reader fills `g` in place, so what it stored before a Fatal can still be looked at next to
// the console text.
struct Scan {
    zedo::glblInfo g;
    std::string out;
    int status = -1;  // the Fatal status, -1 when the scan completed
};

// Scans `log` written as "game.log" (or the named file as it is).
Scan scan(const std::string* log, const std::string& name = "game.log") {
    // Held until the function returns, so that the folder outlives both the writing and the
    // reading of the log.
    TempDir dir;
    // A null `log` writes nothing, which is how a test gets a name with no file behind it. An
    // empty string still makes an empty file.
    if (log) writeFile(name, *log);
    zedo::pathSet paths;
    paths.logFile = name;
    Scan s;
    // The Fatal is caught inside the captured call, so the text printed before it is still
    // returned and can be compared.
    s.out = captureStdout([&] {
        try {
            zedo::readLOGparse(paths, s.g);
        } catch (const zedo::Fatal& f) {
            s.status = f.status;
        }
    });
    return s;
}

// Lets tests pass a temporary or a literal. Taking its address is fine because the string lives
// until the call is over.
Scan scan(const std::string& log) { return scan(&log); }

// The victim of a line is numbered before its killer. Line one gives A 0 and B 1, line two C 2,
// line three D 3, and the last line E 4, since B is known by then.
TEST(LogReader, NumbersPlayersAndMapsInOrderOfFirstAppearance) {
    // The two untagged lines count towards the 6 total lines but not towards the 4 frag lines.
    const std::string log = "Log: Log file open\n" + frag("19981005120000", "DM-Deck16", "A", "B") + "Log: noise\n" +
                            frag("19981005120100", "DM-Fractal", "C", "A") +
                            frag("19981005130203", "DM-Deck16", "D", "D") +
                            frag("19981005130300", "DM-Codex", "B", "E");
    const Scan s = scan(log);
    EXPECT_EQ(s.status, -1);
    // The uptime is the span from the first record to the last: 12:00:00 to 13:03:00 is 1:03'00.
    EXPECT_EQ(s.out,
              "Parse1: Frag Lines 4  Total lines: 6\n"
              "Parse2: Ripping Frag Lines appart\n"
              "Step 3: Find unique player & map names.\n"
              "        Number of unique Player Names 5\n"
              "        Number of unique Map Names 3\n"
              "        Copying Player and Map names Into Global Struct\n"
              "        First Frag at  October 5th  12:00:00  1998\n"
              "        Last  Frag at  October 5th  13:03:00  1998\n"
              "        Uptime  1:03'00 Hours\n"
              "        Freeing tmp Player Array Mem\n");
    EXPECT_EQ(s.g.plNames, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(s.g.mapNames, (std::vector<std::string>{"DM-Deck16", "DM-Fractal", "DM-Codex"}));
    ASSERT_EQ(s.g.fragLines.size(), 4u);
    const int want[4][3] = {{0, 0, 1}, {1, 2, 0}, {0, 3, 3}, {2, 1, 4}};  // map, victim, killer
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.g.fragLines[i].map, want[i][0]) << i;
        EXPECT_EQ(s.g.fragLines[i].victim, want[i][1]) << i;
        EXPECT_EQ(s.g.fragLines[i].killer, want[i][2]) << i;
    }
    // The last six digits of the stamp as a number: 19981005130203 gives 130203.
    EXPECT_EQ(s.g.fragLines[2].time, 130203);
    // The default weapon of `frag` is a known one with number 0; an unrecognised weapon gets -1
    // instead.
    EXPECT_EQ(s.g.fragLines[0].killerWeap, 0);
    EXPECT_EQ(s.g.totalLines, 6);
    EXPECT_EQ(s.g.fragLineCount, 4);
    EXPECT_EQ(s.g.plCount, 5);
    EXPECT_EQ(s.g.mapCount, 3);
    EXPECT_EQ(s.g.firstFrag, "October 5th  12:00:00  1998");
    EXPECT_EQ(s.g.lastFrag, "October 5th  13:03:00  1998");
    EXPECT_EQ(s.g.upTime, "1:03'00 Hours");
    // The records take exactly the room they need, with no spare capacity left over from growing.
    EXPECT_EQ(s.g.fragLines.capacity(), 4u);
}

TEST(LogReader, PlayerNamesIgnoreCaseMapNamesDoNot) {
    const std::string log = frag("19981005120000", "DM-Deck16", "Bob", "Al") +
                            frag("19981005120001", "dm-deck16", "BOB", "al") +
                            frag("19981005120002", "DM-Deck16", "bob", "BoB") +
                            frag("19981005120003", "DM-Deck16", "\xe9t\xe9", "\xc9T\xc9");
    const Scan s = scan(log);
    // The spelling met first is the one kept, so BOB and BoB show up as Bob. In the last pair the
    // plain t and T would match, but the bytes around them differ, which makes two players.
    EXPECT_EQ(s.g.plNames, (std::vector<std::string>{"Bob", "Al", "\xe9t\xe9", "\xc9T\xc9"}));
    EXPECT_EQ(s.g.mapNames, (std::vector<std::string>{"DM-Deck16", "dm-deck16"}));
    EXPECT_EQ(s.g.fragLines[1].victim, 0);
    EXPECT_EQ(s.g.fragLines[1].killer, 1);
    // The lower-case map name is a second map, although both players on that line are already
    // known.
    EXPECT_EQ(s.g.fragLines[1].map, 1);
    // Names equal in upper case: a suicide.
    EXPECT_EQ(s.g.fragLines[2].victim, 0);
    EXPECT_EQ(s.g.fragLines[2].killer, 0);
    // Latin-1 letters are not case-folded.
    EXPECT_EQ(s.g.fragLines[3].victim, 2);
    EXPECT_EQ(s.g.fragLines[3].killer, 3);
}

TEST(LogReader, LongNamesThatDifferLateStayTwo) {
    // The names share 70 characters and differ only in the last, so comparing just a prefix would
    // merge them. The whole line is 230 bytes, still short enough to be read in one piece.
    const std::string a = std::string(70, 'n') + "a", b = std::string(70, 'n') + "b";
    const Scan s = scan(frag("19981005120000", "M", a, b));
    EXPECT_EQ(s.g.plNames, (std::vector<std::string>{a, b}));
}

TEST(LogReader, SingleFragLines) {
    // Between two players: two players, no limit on unique names.
    Scan s = scan(frag("19981005120000", "M", "A", "B"));
    EXPECT_EQ(s.status, -1);
    EXPECT_EQ(s.g.plCount, 2);
    EXPECT_EQ(s.out.find("Step 3-Err"), std::string::npos);
    // A suicide: one player, one map, zero uptime.
    s = scan(frag("19981005120000", "M", "A", "a"));
    EXPECT_EQ(s.g.plCount, 1);
    EXPECT_EQ(s.g.mapCount, 1);
    // With one record the first and the last frag are the same, so the texts match and the span is
    // zero.
    EXPECT_EQ(s.g.firstFrag, s.g.lastFrag);
    EXPECT_EQ(s.g.upTime, "0 Secs");
}

// Each line can bring two new names, so there may be more players than frag lines: here 6 from 3.
TEST(LogReader, ManyPlayersInFewLines) {
    const Scan s = scan(frag("19981005120000", "M", "A", "B") + frag("19981005120000", "M", "C", "D") +
                        frag("19981005120000", "M", "E", "F"));
    EXPECT_EQ(s.status, -1);
    EXPECT_EQ(s.g.plCount, 6);
}

// The first pass writes "Slash-Err" before the Parse1 line; the second writes "SlashErr" in log
// order, mixed with the weapon messages. The quoted line brings its own line end, hence the blank
// line after it.
TEST(LogReader, WrongSlashCountsAreReportedInBothPasses) {
    const std::string good1 = frag("19981005120000", "M", "A", "B");
    const std::string slash13 = "ScriptLog: F/19981005120001/M/A/B/Shot/None/None/0/0/0/0/None/\n";
    const std::string slash15 = "ScriptLog: F/19981005120002/M/A/B/C/Shot/None/None/0/0/0/0/None/None/\n";
    const std::string odd = frag("19981005120003", "M", "B", "A", "Botpack.ImpactHammer");
    // Has the right 14 slashes but not the tag, so it is counted as a line and otherwise passed
    // over in silence.
    const std::string untagged = "Log: F/a/b/c/d/e/f/g/h/i/j/k/l/m/n\n";
    const Scan s = scan(good1 + slash13 + untagged + odd + slash15);
    EXPECT_EQ(s.out, "Slash-Err: " + slash13 +
                         "\n"
                         "Slash-Err: " +
                         slash15 +
                         "\n"
                         "Parse1: Frag Lines 2  Total lines: 5\n"
                         "Parse2: Ripping Frag Lines appart\n"
                         "SlashErr: " +
                         slash13 +
                         "\n"
                         "Rip-Weapon-Err: Line: 1 Unrecognised <BOTPACK.IMPACTHAMMER>\n"
                         "Rip-Weapon-Err: Line: 1 Unrecognised <BOTPACK.IMPACTHAMMER>\n"
                         "SlashErr: " +
                         slash15 +
                         "\n"
                         "Step 3: Find unique player & map names.\n"
                         "        Number of unique Player Names 2\n"
                         "        Number of unique Map Names 1\n"
                         "        Copying Player and Map names Into Global Struct\n"
                         "        First Frag at  October 5th  12:00:00  1998\n"
                         "        Last  Frag at  October 5th  12:00:03  1998\n"
                         "        Uptime  3 Secs\n"
                         "        Freeing tmp Player Array Mem\n");
    // An unknown weapon does not cost the record; it stays, with -1 as its weapon.
    EXPECT_EQ(s.g.fragLines[1].victimWeap, -1);
}

TEST(LogReader, LongLinesAreReadInPieces) {
    // 300 bytes without the tag: two lines, no message.
    const std::string noise = std::string(299, 'x') + "\n";
    // A frag line pushed past 254 bytes: its first piece lacks slashes, the
    // second holds the rest without the tag.
    const std::string padded = std::string(230, ' ') + frag("19981005120000", "M", "A", "B");
    const std::string good = frag("19981005120001", "M", "A", "B");
    const Scan s = scan(noise + padded + good);
    // A piece holds at most 254 bytes and counts as a line. The noise of 300 bytes gives 254 and
    // 46, the padded line of 320 gives 254 and 66, and the good line is one: 2 + 2 + 1 = 5.
    EXPECT_EQ(s.g.totalLines, 5);
    EXPECT_EQ(s.g.fragLineCount, 1);
    const std::string firstPiece = padded.substr(0, 254);
    // The piece ends before any line end, so only the message's own newline follows it. It is
    // reported at all because the tag also counts behind leading spaces.
    EXPECT_EQ(s.out.substr(0, s.out.find("Parse1")), "Slash-Err: " + firstPiece + "\n");
    EXPECT_NE(s.out.find("SlashErr: " + firstPiece + "\n"), std::string::npos);
}

TEST(LogReader, NulByteEndsTheLineText) {
    // After the NUL the line's text is over: the tag behind it is not seen.
    std::string hidden = "Log: x";
    // Added as a single character, because a string built from a literal would stop at the NUL.
    hidden += '\0';
    hidden += frag("19981005120000", "M", "X", "Y");
    // Before it the line is cut: 3 slashes are seen, a malformed frag line.
    std::string cut = "ScriptLog: F/19981005120000/M/A";
    cut += '\0';
    cut += "/B/Shot/None/None/0/0/0/0/None/None/\n";
    const Scan s = scan(hidden + cut + frag("19981005120001", "M", "A", "B"));
    // A NUL ends the text but not the line: the reader goes on to the line end, so each of the
    // three counts once.
    EXPECT_EQ(s.g.totalLines, 3);
    EXPECT_EQ(s.g.fragLineCount, 1);
    EXPECT_EQ(s.g.plNames, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(s.out.substr(0, s.out.find("Parse1")), "Slash-Err: ScriptLog: F/19981005120000/M/A\n");
}

TEST(LogReader, CrLfLineEndsAreKeptInTheRest) {
    std::string line = frag("19981005120000", "M", "A", "B");
    // Puts the CR just before the line feed, behind the last slash, so it does not become part of
    // the last item.
    line.insert(line.size() - 1, "\r");
    const Scan s = scan(line + line);
    EXPECT_EQ(s.g.fragLineCount, 2);
    EXPECT_EQ(s.out.find("Rip-Item-Err"), std::string::npos) << s.out;  // the last item is still "None"
}

TEST(LogReader, NoValidFragLine) {
    const Scan s = scan("Log: nothing\nScriptLog: F/short/line\n");
    EXPECT_EQ(s.status, 1);
    // The first pass runs to its end and prints its counts before the run is given up, and Parse2
    // does not start.
    EXPECT_EQ(s.out,
              "Slash-Err: ScriptLog: F/short/line\n\n"
              "Parse1: Frag Lines 0  Total lines: 2\n"
              "No valid frag lines in your log file...\n  <game.log>\n");
    EXPECT_EQ(scan(std::string()).status, 1);
}

TEST(LogReader, MissingOrUnreadableLog) {
    Scan s = scan(nullptr, "missing.log");
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.out, "Can't >>open<< your log file...\n  <missing.log>\n");

    TempDir dir;
    // A folder passes the opening and fails at the first read, so the message differs from that of
    // a missing file.
    std::filesystem::create_directory("logdir");
    zedo::pathSet paths;
    paths.logFile = "logdir";
    zedo::glblInfo g;
    int status = -1;
    const std::string out = captureStdout([&] {
        try {
            zedo::readLOGparse(paths, g);
        } catch (const zedo::Fatal& f) {
            status = f.status;
        }
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "Error during log read...\n");
}

TEST(LogReader, PipeIsReadOnce) {
    TempDir dir;
    ASSERT_EQ(mkfifo("pipe.log", 0600), 0);
    // Opening a FIFO waits for the other end, so the writer needs its own thread while this one
    // reads.
    std::thread writer([] {
        std::ofstream f("pipe.log");
        f << frag("19981005120000", "M", "A", "B");
    });
    zedo::pathSet paths;
    paths.logFile = "pipe.log";
    zedo::glblInfo g;
    int status = -1;
    const std::string out = captureStdout([&] {
        try {
            zedo::readLOGparse(paths, g);
        } catch (const zedo::Fatal& f) {
            status = f.status;
        }
    });
    // Joined before any check; a thread still joinable when destroyed would end the whole program.
    writer.join();
    EXPECT_EQ(status, -1);
    // The bytes of a pipe are gone once read, so both passes must get their output from a single
    // read.
    EXPECT_EQ(out.substr(0, out.find("Step 3")),
              "Parse1: Frag Lines 1  Total lines: 1\n"
              "Parse2: Ripping Frag Lines appart\n");
    EXPECT_EQ(g.plNames, (std::vector<std::string>{"A", "B"}));
}

TEST(LogReader, ExampleLogScans) {
    const std::string log = zedo::test::readFile(std::string(ZEDO_SOURCE_DIR) + "/example/example.log");
    ASSERT_FALSE(log.empty());
    const Scan s = scan(log);
    EXPECT_EQ(s.status, -1);
    // Lower bounds rather than exact numbers, so the example may change a little without breaking
    // the test.
    EXPECT_GT(s.g.fragLineCount, 1000);
    EXPECT_GE(s.g.plCount, 24);
    EXPECT_GE(s.g.mapCount, 3);
    // Maps come back in rotation: more map changes than maps.
    int changes = 0;
    // Adds one for each record whose map differs from the one before. Playing every map once gives
    // one change fewer than there are maps, so a larger number needs maps that return.
    for (size_t i = 1; i < s.g.fragLines.size(); ++i) changes += s.g.fragLines[i].map != s.g.fragLines[i - 1].map;
    EXPECT_GT(changes, s.g.mapCount);
}

}  // namespace

// ---------------------------------------------------------------- ignore and alias settings

// The log reader with ignore and alias settings: ignored frag lines are left
// out as if they had no tag, the names of an alias are one player shown with
// its first name, and a line between two names of one player is a suicide.
namespace {

using zedo::LogReadOptions;
using zedo::NameRules;
using zedo::test::fragText;
using zedo::test::LogRun;
using zedo::test::readLog;

NameRules rules(const std::vector<std::string>& ignores, const std::vector<std::string>& aliases) {
    NameRules r;
    for (const std::string& i : ignores) r.addIgnore(i);
    std::string why;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value;
    // `why` tells what was wrong with the alias.
    for (const std::string& a : aliases) EXPECT_TRUE(r.addAlias(a, why)) << why;
    return r;
}

// Settings for a second read of the same log, whose result must equal that of the first.
LogReadOptions smallChunks() {
    LogReadOptions o;
    o.threads = 3;
    o.chunkBytes = 512;
    o.blockBytes = 512;
    return o;
}

// Six lines: one malformed and five well formed. Ignoring "Player" takes out two of the five, once
// as victim and once as killer in other case, and leaves three.
const std::string kLog = fragText("19981005120000", "DM-A", "Meph", "Bob") +
                         fragText("19981005120100", "DM-A", "Player", "Bob", "x.Unknown") +  // ignored
                         "ScriptLog: F/a/b\n" +
                         fragText("19981005120200", "DM-B", "[CZ]Mephisto", "meph") +  // a suicide
                         fragText("19981005120300", "DM-B", "Carl", "PLAYER") +        // ignored
                         fragText("19981005120400", "DM-C", "Carl", "Bob", "x.Unknown");

TEST(LogReaderRules, IgnoredLinesAreLeftOutAndAliasesAreOnePlayer) {
    const NameRules r = rules({"Player"}, {"Mephisto/Meph/[CZ]Meph*"});
    const LogRun run = readLog(kLog, {}, r);
    ASSERT_EQ(run.status, -1) << run.out;
    EXPECT_EQ(run.g.totalLines, 6);
    ASSERT_EQ(run.g.fragLineCount, 3);
    // "Mephisto" itself is not in the log; it is shown because it comes first in the alias. The
    // brackets in the pattern stand for themselves and the star covers the rest, so both names of
    // the DM-B suicide get number 0.
    EXPECT_EQ(run.g.plNames, (std::vector<std::string>{"Mephisto", "Bob", "Carl"}));
    EXPECT_EQ(run.g.mapNames, (std::vector<std::string>{"DM-A", "DM-B", "DM-C"}));
    const int expected[3][3] = {{0, 1, 0}, {0, 0, 1}, {2, 1, 2}};  // victim, killer, map
    for (int i = 0; i < 3; ++i) {
        const zedo::fragLine& fl = run.g.fragLines[static_cast<size_t>(i)];
        EXPECT_EQ(fl.victim, expected[i][0]) << i;
        EXPECT_EQ(fl.killer, expected[i][1]) << i;
        EXPECT_EQ(fl.map, expected[i][2]) << i;
    }
    // The malformed line is reported in both passes; the ignored line's
    // unknown weapon is not; the last frag line is number 2.
    const std::string expectedStart =
        "Slash-Err: ScriptLog: F/a/b\n\n"
        "Parse1: Frag Lines 3  Total lines: 6\n"
        "        Ignored Frag Lines 2\n"
        "Parse2: Ripping Frag Lines appart\n"
        "SlashErr: ScriptLog: F/a/b\n\n"
        "Rip-Weapon-Err: Line: 2 Unrecognised <X.UNKNOWN>\n"
        "Rip-Weapon-Err: Line: 2 Unrecognised <X.UNKNOWN>\n"
        "Step 3: ";
    EXPECT_EQ(run.out.substr(0, expectedStart.size()), expectedStart);
    // Compares the whole console and the records byte by byte, not just the start checked above.
    zedo::test::expectSameRead(readLog(kLog, smallChunks(), r), run, "small chunks");
}

TEST(LogReaderRules, TheIgnoredCountIsShownWhenAnIgnoreSettingExists) {
    struct Case {
        const char* name;
        NameRules rules;
        const char* after;  // the line after "Parse1"
        int frags;
    };
    // An alias alone joins names but drops no line, so all 5 frags stay and no ignored count is
    // printed. An ignore that matches nothing still prints its 0.
    const std::vector<Case> cases = {
        {"no settings", {}, "Parse2", 5},
        {"an alias only", rules({}, {"Bob/Carl"}), "Parse2", 5},
        {"an ignore that matches nothing", rules({"Nobody*"}, {}), "        Ignored Frag Lines 0", 5},
        {"every line ignored", rules({"?*"}, {}), "        Ignored Frag Lines 5", 0},
    };
    for (const Case& c : cases) {
        const LogRun run = readLog(kLog, {}, c.rules);
        const size_t parse1 = run.out.find("Parse1: ");
        ASSERT_NE(parse1, std::string::npos) << c.name;
        // The first character after the Parse1 line, so `after` has to match from the start of the
        // next line.
        const size_t next = run.out.find('\n', parse1) + 1;
        EXPECT_EQ(run.out.substr(next, std::string(c.after).size()), c.after) << c.name;
        EXPECT_EQ(run.g.fragLineCount, c.frags) << c.name;
        // With every frag line ignored the run ends like one on a log without frag lines, but the
        // ignored count comes first and tells why.
        if (c.frags == 0) {
            EXPECT_EQ(run.status, 1) << c.name;
            EXPECT_NE(run.out.find("Ignored Frag Lines 5\nNo valid frag lines in your log file...\n"),
                      std::string::npos)
                << run.out;
        }
    }
}

}  // namespace
