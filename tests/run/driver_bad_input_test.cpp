// Bad input end to end: the real program on broken, hostile or missing input.
// Every case checks the console message and the exit status, and that nothing
// good was lost: pages of an earlier good run keep their bytes when a later
// run fails, and no run leaves a temporary file behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fixtures.h"

namespace fs = std::filesystem;
using zedo::test::readFile;
using zedo::test::TempDir;
using zedo::test::writeFile;

namespace {

using RunResult = zedo::test::ChildRun;

// Runs the program with `args` in the working directory.
RunResult runProgram(const std::vector<std::string>& args) { return zedo::test::runZedostats(args); }

using zedo::test::frag;

// A small good log: Alice has the most incidents, so she gets the first
// player page; three players, two maps, a suicide.
std::string goodLog() {
    // Other tests count on this text: 6 frag lines, 3 players and 2 maps in 8 lines. A test that
    // appends one good line therefore expects parse1(7, ...), and one that adds a new player
    // expects 4 names. Alice stands in five of the six frag lines, Bob in four and Carol in two.
    // The text must end with a line end, because tests append more lines directly to it.
    return "Log: Log file open, 10/05/98 12:00:00\n" + frag("19981005120010", "DM-Deck16", "Alice", "Bob") +
           frag("19981005120120", "DM-Deck16", "Bob", "Alice", "Exploded", "ASMD", "Eightball") +
           frag("19981005120230", "DM-Deck16", "Carol", "Alice", "Shredded", "Stinger", "Razorjack") +
           frag("19981005121000", "DM-Morpheus", "Alice", "Alice", "Fell", "None", "None") +
           frag("19981005121500", "DM-Morpheus", "Carol", "Bob", "Decapitated", "AutoMag", "Rifle", "1") +
           frag("19981005122000", "DM-Morpheus", "Bob", "Alice", "Shot", "FlakCannon", "GESBioRifle") +
           "Log: Log file closed\n";
}

// isPageName, goodRun and expectGoodRun share this list. A page that the program writes in the
// main folder but that is not listed here would be reported by strayFiles as left behind.
const std::vector<std::string> kSinglePages = {
    "ZedoStats.html",        "ZedoStatsPlayerNames.html", "ZedoStatsPlayerNetto.html",
    "ZedoStatsRanking.html", "ZedoStatsDiffMatrix.html",  "ZedoStatsFragMatrix.html"};

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test must come first: the subtraction is unsigned, so for a tail longer than the
    // text it would wrap and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

using Snapshot = std::map<std::string, std::string>;

// Every file under the working directory with its bytes.
Snapshot snapshot() {
    Snapshot s;
    // The keys are relative paths without a leading "./", such as "players/ZedoStatsPlayer0.html",
    // and the other helpers compare against that form. Folders are not recorded, so an empty
    // folder that appears or goes does not change a snapshot.
    for (const auto& e : fs::recursive_directory_iterator("."))
        if (e.is_regular_file()) s[fs::relative(e.path(), ".").string()] = readFile(e.path());
    return s;
}

// Files a run may write: the six pages and the player pages.
bool isPageName(const std::string& rel) {
    if (std::find(kSinglePages.begin(), kSinglePages.end(), rel) != kSinglePages.end()) return true;
    const std::string base = "players/ZedoStatsPlayer";
    // Both conditions together make the path at least as long as the base plus ".html", so the
    // length computed below cannot wrap.
    if (rel.rfind(base, 0) != 0 || !endsWith(rel, ".html")) return false;
    // The 5 is the length of ".html". "players/ZedoStatsPlayer12.html" gives "12" and counts as a
    // page; "players/ZedoStatsPlayer.html" gives an empty text and does not, nor does a name with
    // further characters around the digits.
    const std::string number = rel.substr(base.size(), rel.size() - base.size() - 5);
    return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
}

// Files that are neither input nor a page: temporary files left behind.
std::vector<std::string> strayFiles(const std::vector<std::string>& inputs) {
    // Works by exclusion: whatever is not a page, a template, the configuration, a file the
    // program keeps for itself or a named input is stray. A new kind of output file has to be
    // added here, or the tests that call this will fail.
    std::vector<std::string> stray;
    for (const auto& [rel, bytes] : snapshot()) {
        if (isPageName(rel) || rel.rfind("headers/", 0) == 0 || rel == "zo.cfg" || rel == ".zedostats.lock" ||
            rel == ".zedostats.files")
            continue;
        if (rel == "stats.json" || rel == "stats.js") continue;  // the statistics data
        if (std::find(inputs.begin(), inputs.end(), rel) != inputs.end()) continue;
        stray.push_back(rel);
    }
    return stray;
}

// Lets a test compare the stray files with "", so that a failure prints their names.
std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : " ") + n;
    return s;
}

std::vector<std::string> pagesIn(const Snapshot& s) {
    std::vector<std::string> pages;
    for (const auto& [rel, bytes] : s)
        if (isPageName(rel)) pages.push_back(rel);
    return pages;
}

// Every occurrence of `needle` comes right after `prefix`.
bool onlyAfter(const std::string& text, const std::string& needle, const std::string& prefix) {
    // The p < prefix.size() test keeps the subtraction from wrapping when a match stands near the
    // start of the text. A text without the needle passes, so a caller that needs it to be present
    // has to check that separately.
    for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1))
        if (p < prefix.size() || text.compare(p - prefix.size(), prefix.size(), prefix) != 0) return false;
    return true;
}

std::string parse1(int frags, int total) {
    return "Parse1: Frag Lines " + std::to_string(frags) + "  Total lines: " + std::to_string(total) + "\n";
}

// The number of pieces of at most 254 bytes that a log reads as.
int pieceCount(const std::string& bytes) {
    // A line end counts towards the length of its piece. A line of 300 bytes and its line end make
    // two pieces, 254 and 47 bytes; a line of exactly 254 bytes also makes two, the second holding
    // only the line end.
    int n = 0;
    size_t len = 0;
    for (char c : bytes) {
        ++len;
        if (c == '\n' || len == 254) {
            ++n;
            len = 0;
        }
    }
    // A last piece without a line end still counts; an empty log has no pieces.
    return n + (len > 0 ? 1 : 0);
}

// The console text between two lines (both included), or "".
std::string between(const std::string& out, const std::string& from, const std::string& to) {
    // The end text is looked for only after the start text, and the result runs on to the end of
    // the line that holds it. Two consoles that both lack the texts would give equal empty
    // results, so a caller that compares two results must also check that they are not empty.
    const size_t a = out.find(from);
    if (a == std::string::npos) return "";
    const size_t b = out.find(to, a);
    if (b == std::string::npos) return "";
    const size_t e = out.find('\n', b);
    return out.substr(a, e == std::string::npos ? std::string::npos : e + 1 - a);
}

// The page bytes with the run's own date texts replaced, so that two runs can
// be compared.
std::string withoutRunDates(std::string page, const std::string& console) {
    // Takes the date text from the console, from just after the given label up to the next '>'.
    // The labels must match the console's spacing exactly; an unknown label gives an empty text.
    const auto field = [&](const std::string& before) {
        const size_t a = console.find(before);
        if (a == std::string::npos) return std::string();
        const size_t b = console.find('>', a + before.size());
        return console.substr(a + before.size(), b - a - before.size());
    };
    // The long form is replaced first, so that a short form contained in it cannot break it up
    // before it is matched.
    for (const std::string& d : {field("          Long  <"), field("Sys Date: Short <")}) {
        // An empty text would be found at every position and the replacement loop would never end.
        if (d.empty()) continue;
        for (size_t p = page.find(d); p != std::string::npos; p = page.find(d, p)) page.replace(p, d.size(), "@DATE@");
    }
    return page;
}

// Fixture for runs in a temporary site. The folder member is built before SetUp runs and becomes
// the working directory, which is why everything here uses relative paths. Tests that loop over
// cases create a further TempDir for each case and call SetUp again to lay out that one.
class DriverBadInput : public ::testing::Test {
protected:
    // Needs a working directory without these templates: copy_file throws when its target already
    // exists, so this can run only once for each folder.
    void SetUp() override {
        fs::create_directories("headers");
        // the frozen templates of the golden tests: these tests look at the
        // program's bytes, not at the shipped design's script elements
        for (const auto& e : fs::directory_iterator(fs::path(ZEDO_SOURCE_DIR) / "tests" / "golden" / "templates"))
            if (e.is_regular_file()) fs::copy_file(e.path(), fs::path("headers") / e.path().filename());
        fs::create_directories("players");
    }

    // A good run of the small log; its pages are then on disk.
    Snapshot goodRun() {
        // Leaves good.log in the folder, so a later strayFiles call has to name it as an input.
        // The checks are EXPECT and not ASSERT because ASSERT cannot be used in a function that
        // returns a value.
        writeFile("good.log", goodLog());
        const RunResult r = runProgram({"good.log"});
        EXPECT_EQ(r.status, 0) << r.out;
        const Snapshot s = snapshot();
        for (const std::string& p : kSinglePages) EXPECT_TRUE(s.count(p)) << p << " missing after a good run";
        EXPECT_TRUE(s.count("players/ZedoStatsPlayer0.html"));
        return s;
    }

    // Checks a run that must end with `tail` and status 1 without writing any
    // page: first in a fresh folder, then over the pages of a good run.
    void expectFailsTouchingNothing(const std::vector<std::string>& args, const std::string& tail,
                                    const std::vector<std::string>& inputs) {
        // The fresh folder has to come first: once goodRun has put pages there, finding no pages
        // would no longer be a possible check. The caller must already have made the bad input.
        RunResult r = runProgram(args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(endsWith(r.out, tail)) << "console:\n" << r.out;
        EXPECT_TRUE(pagesIn(snapshot()).empty()) << "a failed run wrote a page";
        EXPECT_EQ(joined(strayFiles(inputs)), "") << "files left behind";

        const Snapshot before = goodRun();
        r = runProgram(args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(endsWith(r.out, tail)) << "console:\n" << r.out;
        // Compares the whole folder, not only the pages: a file added, removed or changed
        // anywhere, the program's own data files included, fails the test.
        EXPECT_TRUE(snapshot() == before) << "a failed run changed the site";
    }

    // Checks a run that must succeed and leave a complete site.
    RunResult expectGoodRun(const std::string& log, const std::vector<std::string>& inputs) {
        // The inputs must name every log in the folder, also those of earlier runs in the same
        // test, or they count as left behind. The result is returned so that the caller can check
        // the console.
        RunResult r = runProgram({log});
        EXPECT_EQ(r.status, 0) << r.out;
        const Snapshot s = snapshot();
        for (const std::string& p : kSinglePages) EXPECT_TRUE(s.count(p)) << p << " missing";
        EXPECT_EQ(joined(strayFiles(inputs)), "") << "files left behind";
        // Checks each page for NUL bytes, which NulBytesEndALineTheWayAStringEnds relies on for
        // its pages.
        for (const std::string& p : pagesIn(s)) EXPECT_EQ(s.at(p).find('\0'), std::string::npos) << p;
        return r;
    }

    TempDir dir_;
};

// ---- the log cannot be used at all ----

TEST_F(DriverBadInput, LogProblemsEndTheRunAndKeepTheSite) {
    // The fixed seed makes the 65536 bytes the same in every run, since the standard defines this
    // generator's output. The expected number of lines is still computed with pieceCount, because
    // the random bytes hold line ends of their own.
    std::mt19937 rng(20240601);
    std::string random(64 * 1024, '\0');
    for (char& c : random) c = static_cast<char>(rng());
    std::string malformed;
    // Each of these lines has 5 slashes where a good frag line has 14, so all three are read but
    // none counts: parse1(0, 3).
    for (int i = 0; i < 3; ++i) malformed += "ScriptLog: F/19981005120010/DM-Deck16/Alice/Bob/Shot\n";

    struct Case {
        const char* what;
        std::function<void()> make;
        std::string log;
        std::string tail;
    };
    const std::vector<Case> cases = {
        {"missing log", [] {}, "nosuch.log", "Can't >>open<< your log file...\n  <nosuch.log>\n"},
        {"log is a directory", [] { fs::create_directory("logdir"); }, "logdir", "Error during log read...\n"},
        {"random bytes", [&] { writeFile("random.log", random); }, "random.log",
         parse1(0, pieceCount(random)) + "No valid frag lines in your log file...\n  <random.log>\n"},
        {"empty log", [] { writeFile("empty.log", ""); }, "empty.log",
         parse1(0, 0) + "No valid frag lines in your log file...\n  <empty.log>\n"},
        {"only malformed frag lines", [&] { writeFile("bad.log", malformed); }, "bad.log",
         parse1(0, 3) + "No valid frag lines in your log file...\n  <bad.log>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        // Lays out the new folder; it must come after the TempDir above and before the case makes
        // its input there.
        SetUp();
        c.make();
        expectFailsTouchingNothing({c.log}, c.tail, {c.log, "good.log"});
    }
}

TEST_F(DriverBadInput, DefaultLogNameIsUsedAndReported) {
    // Without arguments the program falls back to u.tst, which the fixture does not create, so the
    // run has to fail on opening it.
    const RunResult r = runProgram({});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Log File: <u.tst>\n"), std::string::npos) << r.out;
    EXPECT_TRUE(endsWith(r.out, "Can't >>open<< your log file...\n  <u.tst>\n")) << r.out;
}

// ---- damaged logs that still hold good frag lines ----

TEST_F(DriverBadInput, RandomBytesAroundGoodLinesAreSkipped) {
    std::mt19937 rng(7);
    std::string log;
    const std::string good = goodLog();
    // Walks the good log line by line. This relies on the log ending with a line end: with none
    // found, nl + 1 would wrap to 0 and the loop would start over for ever.
    for (size_t pos = 0; pos < good.size();) {
        const size_t nl = good.find('\n', pos);
        log += good.substr(pos, nl + 1 - pos);
        pos = nl + 1;
        // Up to 599 bytes, so one stretch of junk can fill several pieces. The line end added
        // after it makes the next good line start a line of its own.
        std::string junk(rng() % 600, '\0');
        for (char& c : junk) c = static_cast<char>(rng());
        log += junk + "\n";
    }
    writeFile("noisy.log", log);
    const RunResult r = expectGoodRun("noisy.log", {"noisy.log"});
    EXPECT_NE(r.out.find(parse1(6, pieceCount(log))), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("        Number of unique Player Names 3\n"), std::string::npos);
}

TEST_F(DriverBadInput, NulBytesEndALineTheWayAStringEnds) {
    using namespace std::string_literals;
    // The s suffix matters for the texts with a NUL further down: as plain C strings they would be
    // cut at the first NUL before they reached the log.
    const std::string cut = "ScriptLog: F/19981005120100/DM-Deck16/Bo"s;
    // A NUL after the last slash: still a good frag line.
    std::string tailNul = frag("19981005123000", "DM-Deck16", "Bob", "Carol");
    // Inserts before the line end, so the NUL follows the last slash and all 14 slashes are still
    // in front of it.
    tailNul.insert(tailNul.size() - 1, "\0tail"s);
    const std::string log = goodLog() +
                            // a NUL inside a name: the line ends there, with too few slashes
                            cut + "\0b/Alice/Shot/Minigun/Minigun/0/0/0/0/None/None/\n"s +
                            // a NUL before the tag: not a frag line
                            "junk\0"s + frag("19981005120200", "DM-Deck16", "Dave", "Alice") + tailNul;
    writeFile("nul.log", log);
    const RunResult r = expectGoodRun("nul.log", {"nul.log"});
    // The six good lines and the one with the NUL at its end make 7. The cut line is reported, and
    // the line with Dave is not taken as a frag line, so the players stay at 3.
    EXPECT_NE(r.out.find(parse1(7, pieceCount(log))), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Slash-Err: " + cut + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SlashErr: " + cut + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("        Number of unique Player Names 3\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\0'), std::string::npos) << "a NUL byte reached the console";
}

TEST_F(DriverBadInput, CrlfLogGivesTheSameSiteAsLf) {
    writeFile("lf.log", goodLog());
    const RunResult lf = expectGoodRun("lf.log", {"lf.log"});
    // Taken now because the second run writes over the same pages.
    Snapshot lfSite = snapshot();

    std::string crlf;
    for (char c : goodLog()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    writeFile("crlf.log", crlf);
    const RunResult cr = expectGoodRun("crlf.log", {"lf.log", "crlf.log"});
    Snapshot crSite = snapshot();

    // Each line is far shorter than 254 bytes even with the added carriage return, so the line
    // counts have to agree as well.
    EXPECT_EQ(between(lf.out, "Parse1", "Uptime"), between(cr.out, "Parse1", "Uptime"));
    EXPECT_NE(between(cr.out, "Parse1", "Uptime"), "");
    for (const std::string& page : pagesIn(lfSite)) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(crSite.count(page));
        // Each page is stripped with the console of its own run, since the two runs may show
        // different times.
        EXPECT_EQ(withoutRunDates(lfSite[page], lf.out), withoutRunDates(crSite[page], cr.out));
    }
}

TEST_F(DriverBadInput, TruncatedLastLine) {
    const std::string half = "ScriptLog: F/19981005123000/DM-Deck16/Alice/Bo";
    writeFile("cut.log", goodLog() + half);
    RunResult r = expectGoodRun("cut.log", {"cut.log"});
    // The half line has no line end but is still read as one more piece: 8 + 1 = 9 lines, of which
    // 6 are frag lines.
    EXPECT_NE(r.out.find(parse1(6, pieceCount(goodLog()) + 1)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Slash-Err: " + half + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SlashErr: " + half + "\n"), std::string::npos) << r.out;

    // Cut just after the last slash, before the line end: still a frag line.
    std::string whole = frag("19981005123000", "DM-Deck16", "Dave", "Alice");
    // Removes only the line end; the last slash stays, so Dave's line counts and makes a seventh
    // frag line and a fourth player.
    whole.pop_back();
    writeFile("cut2.log", goodLog() + whole);
    r = expectGoodRun("cut2.log", {"cut.log", "cut2.log"});
    EXPECT_NE(r.out.find(parse1(7, pieceCount(goodLog()) + 1)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("        Number of unique Player Names 4\n"), std::string::npos) << r.out;
}

TEST_F(DriverBadInput, LongLinesAreReadInPieces) {
    const std::string junk(10000, 'x');
    const std::string longName(10000, 'N');
    const std::string longTagged = "ScriptLog: F/" + std::string(10000, 'a') + "\n";
    // The name alone is longer than a piece, so the first piece has the tag but too few slashes
    // and is reported. The pieces after it do not start with the tag and are passed over.
    const std::string longFrag = frag("19981005123000", "DM-Deck16", longName, "Alice");
    // Exactly 254 bytes before the line end: the frag line is one piece and
    // the line end a piece of its own.
    std::string exact = frag("19981005123100", "DM-Deck16", "Erin", "Alice");
    // The size without the line end is what has to reach 254, hence the - 1. The padding goes into
    // the map name, which is why the run below finds a third map.
    const std::string pad(254 - (exact.size() - 1), 'M');
    exact = frag("19981005123100", "DM-Deck16" + pad, "Erin", "Alice");
    ASSERT_EQ(exact.size(), 255u);
    const std::string log = goodLog() + junk + "\n" + longTagged + longFrag + exact;
    writeFile("long.log", log);

    const RunResult r = expectGoodRun("long.log", {"long.log"});
    EXPECT_NE(r.out.find(parse1(7, pieceCount(log))), std::string::npos) << r.out;
    // Only the first piece of 254 bytes is reported, followed by a line end that the console adds.
    EXPECT_NE(r.out.find("Slash-Err: " + longTagged.substr(0, 254) + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("Slash-Err: " + longFrag.substr(0, 254) + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("        Number of unique Player Names 4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("        Number of unique Map Names 3\n"), std::string::npos) << r.out;
}

TEST_F(DriverBadInput, WrongSlashCountsAreReportedInBothPasses) {
    std::string thirteen = frag("19981005123000", "DM-Deck16", "Dave", "Alice");
    // "/None/" is 6 bytes long, so its last match plus 5 is the position of the final slash. That
    // leaves 13 slashes; the line below gets a fifteenth.
    thirteen.erase(thirteen.rfind("/None/") + 5, 1);  // drop the last slash
    std::string fifteen = frag("19981005123100", "DM-Deck16", "Dave", "Alice");
    fifteen.insert(fifteen.size() - 1, "/");
    const std::string log = goodLog() + thirteen + fifteen;
    writeFile("slash.log", log);

    const RunResult r = expectGoodRun("slash.log", {"slash.log"});
    // Checks the order as well as the text: the first pass reports with "Slash-Err" before its
    // total, the second with "SlashErr" after it. Both lines keep their own line end and the
    // console adds another, hence the blank line after each.
    const std::string pass1 = "Slash-Err: " + thirteen + "\nSlash-Err: " + fifteen + "\n" + parse1(6, pieceCount(log)) +
                              "Parse2: Ripping Frag Lines appart\n" + "SlashErr: " + thirteen +
                              "\nSlashErr: " + fifteen + "\nStep 3: Find unique player & map names.\n";
    EXPECT_NE(r.out.find(pass1), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("        Number of unique Player Names 3\n"), std::string::npos) << r.out;
}

TEST_F(DriverBadInput, HugeNumbersSaturate) {
    // Six lines with values beyond 32 bits, negative ones, a month 13 and an all-zero date. All
    // six must still count as frag lines, and the run must finish with a complete site.
    const std::string log =
        frag("19981005120000", "DM-Deck16", "Alice", "Bob") +
        frag("99999999999999999999999", "DM-Deck16", "Bob", "Alice", "Shot", "Minigun", "Minigun",
             "99999999999999999999") +
        frag("-9999999999999999999999", "DM-Deck16", "Alice", "Bob", "Shot", "Minigun", "Minigun", "-99999999999") +
        "ScriptLog: F/19981005120000/DM-Morpheus/Bob/Alice/Shot/Minigun/Minigun/2147483648/4294967296/"
        "99999999999/-99999999999/None/None/\n" +
        frag("19981399996099", "DM-Morpheus", "Alice", "Bob") + frag("00000000000000", "DM-Deck16", "Bob", "Bob");
    writeFile("huge.log", log);
    const RunResult r = expectGoodRun("huge.log", {"huge.log"});
    EXPECT_NE(r.out.find(parse1(6, 6)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("        Uptime  "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("        Number of unique Player Names 2\n"), std::string::npos) << r.out;
}

// ---- templates ----

TEST_F(DriverBadInput, TemplateProblemsKeepTheOldPage) {
    struct Case {
        const char* tmpl;
        bool asDirectory;
        const char* page;
    };
    const std::vector<Case> cases = {
        {"ZedoStatsHead.html", false, "ZedoStats.html"},
        {"ZedoStatsPlayerNamesHead.html", true, "ZedoStatsPlayerNames.html"},
        {"ZedoStatsPlayerStatsHead.html", false, "players/ZedoStatsPlayer0.html"},
        {"ZedoStatsRankingHead.html", true, "ZedoStatsRanking.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        TempDir fresh;
        SetUp();
        // The good run needs the template, so it comes before the template is removed.
        const Snapshot before = goodRun();
        const fs::path t = fs::path("headers") / c.tmpl;
        fs::remove(t);
        // A folder under the template's name fails on reading and not on opening, which gives the
        // other console message.
        if (c.asDirectory) fs::create_directory(t);

        const RunResult r = runProgram({"good.log"});
        EXPECT_EQ(r.status, 1) << r.out;
        const std::string tail =
            c.asDirectory ? std::string("Error during subHead read...\n\n")
                          : "Can't >>open<< read your subHeader file...\n  <./headers/" + std::string(c.tmpl) + ">\n";
        EXPECT_TRUE(endsWith(r.out, tail)) << r.out;
        const Snapshot after = snapshot();
        ASSERT_TRUE(after.count(c.page));
        // Only the page whose template is broken is compared here; the checks make no claim about
        // the other pages.
        EXPECT_TRUE(after.at(c.page) == before.at(c.page)) << c.page << " lost its bytes";
        EXPECT_EQ(joined(strayFiles({"good.log"})), "") << "files left behind";
    }
}

TEST_F(DriverBadInput, MissingTemplateInAFreshFolderLeavesNoPage) {
    // No good run comes before this one, so a main page found afterwards could only come from the
    // failed run.
    fs::remove("headers/ZedoStatsHead.html");
    writeFile("good.log", goodLog());
    const RunResult r = runProgram({"good.log"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(endsWith(r.out, "Can't >>open<< read your subHeader file...\n  <./headers/ZedoStatsHead.html>\n"))
        << r.out;
    EXPECT_TRUE(snapshot().count("ZedoStats.html") == 0) << "a half-written page was left";
    EXPECT_EQ(joined(strayFiles({"good.log"})), "") << "files left behind";
}

// ---- output folders ----

TEST_F(DriverBadInput, OutputThatCannotBeWritten) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string tail;
    };
    const std::vector<Case> cases = {
        {"missing player folder", [] { fs::remove_all("players"); },
         "Can't >>open<< write your subHTML file...\n  <./players/ZedoStatsPlayer0.html>\n"},
        {"a file in place of the player folder",
         [] {
             fs::remove_all("players");
             writeFile("players", "not a folder\n");
         },
         "Can't >>open<< write your subHTML file...\n  <./players/ZedoStatsPlayer0.html>\n"},
        {"a folder in place of the main page", [] { writeFile("ZedoStats.html/keep.txt", "kept\n"); },
         "Can't >>open<< write your HTML file...\n  <./ZedoStats.html>\n"},
        {"a file in place of the output folder",
         [] {
             // Sends the pages to out/, where a plain file of that name stands in the way.
             writeFile("zo.cfg", "set path out/\n");
             writeFile("out", "not a folder\n");
         },
         "Can't >>open<< write your HTML file...\n  <out/ZedoStats.html>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        SetUp();
        writeFile("good.log", goodLog());
        c.make();
        // Taken after the obstacle is made, so the obstacle itself is among the files that must
        // keep their bytes.
        const Snapshot before = snapshot();
        const RunResult r = runProgram({"good.log"});
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(endsWith(r.out, c.tail)) << r.out;
        // One list serves all cases; names that a case does not create do no harm.
        EXPECT_EQ(joined(strayFiles({"good.log", "players", "out", "ZedoStats.html/keep.txt"})), "")
            << "files left behind";
        // What stood in the way is untouched.
        const Snapshot after = snapshot();
        // Goes through the earlier files only, so pages that the run wrote before it failed are
        // allowed.
        for (const auto& [rel, bytes] : before) EXPECT_TRUE(after.count(rel) && after.at(rel) == bytes) << rel;
    }
}

TEST_F(DriverBadInput, ReadOnlyOutputFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root; covered by the cases above";
    const Snapshot before = goodRun();
    // Read and search rights remain, so snapshot can still list and read the folder while no file
    // can be created in it.
    fs::permissions("players", fs::perms::owner_read | fs::perms::owner_exec);
    const RunResult r = runProgram({"good.log"});
    // Restored before any check, so that the folder can be changed and deleted again whatever the
    // checks find.
    fs::permissions("players", fs::perms::owner_all);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(endsWith(r.out, "Can't >>open<< write your subHTML file...\n  <./players/ZedoStatsPlayer0.html>\n"))
        << r.out;
    EXPECT_TRUE(snapshot().at("players/ZedoStatsPlayer0.html") == before.at("players/ZedoStatsPlayer0.html"));
}

// ---- hostile names ----

TEST_F(DriverBadInput, HostileNamesAreEscapedInEveryPageAndRawOnTheConsole) {
    // A slash ends a field, so no name can hold a closing tag.
    const std::string script = "<script>alert(1)";
    const std::string img = "<img src=x onerror=alert(1)>";
    const std::string amp = "Tom & Jerry";
    const std::string quote = "\"Quoted\" 'Name'";
    const std::string latin = "Jos\xe9 M\xfcller\xb0";
    const std::string map = "DM-<b>Bold<b>&\"x\"";
    std::string log;
    const std::vector<std::string> names = {script, img, amp, quote, latin};
    int t = 0;
    // Every ordered pair of two different names gives 5 * 4 = 20 lines, one minute apart from
    // 12:00.
    for (const std::string& v : names)
        for (const std::string& k : names) {
            if (v == k) continue;
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "19981005%02d%02d00", 12 + t / 60, t % 60);
            ++t;
            // The counter has already gone up, so the 3rd, 6th and each further third line uses
            // the hostile map name, 6 of the 20.
            log += frag(stamp, t % 3 ? "DM-Deck16" : map, v, k);
        }
    // On the console, raw: a malformed line and an unrecognised weapon.
    const std::string bad = "ScriptLog: F/19981005120000/DM-Deck16/<script>alert(1)</script>/Jos\xe9 & \"x\"\n";
    log += bad + frag("19981005150000", map, img, script, "Shot", img, "Minigun");
    writeFile("names.log", log);

    const RunResult r = expectGoodRun("names.log", {"names.log"});
    EXPECT_NE(r.out.find("Slash-Err: " + bad + "\n"), std::string::npos) << r.out;
    // The weapon name is shown in capitals. The outer angle brackets belong to the message, the
    // inner ones to the name.
    EXPECT_NE(r.out.find("Unrecognised <<IMG SRC=X ONERROR=ALERT(1)>>\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("        Number of unique Player Names 5\n"), std::string::npos) << r.out;

    const Snapshot site = snapshot();
    for (const std::string& page : pagesIn(site)) {
        SCOPED_TRACE(page);
        const std::string& html = site.at(page);
        for (const std::string& raw : {script, img, amp, quote, map, std::string("<b>Bold")})
            EXPECT_EQ(html.find(raw), std::string::npos) << "raw name: " << raw;
        // The frozen templates have no script elements, so one found here would have come from a
        // name.
        EXPECT_EQ(html.find("<script"), std::string::npos);
        // Escaping does not alter this text, so its presence proves nothing; what counts is that
        // an escaped "&lt;img" stands before it each time.
        EXPECT_TRUE(onlyAfter(html, "onerror=alert", "&lt;img src=x ")) << "an unescaped attribute";
    }
    // Every name shows, escaped, on the names page and on the player's own page.
    const std::string& namesPage = site.at("ZedoStatsPlayerNames.html");
    // The single quotes and the Latin-1 bytes are expected unchanged; only &, <, > and the double
    // quote become entities here.
    for (const std::string& shown :
         {std::string("&lt;script&gt;alert(1)"), std::string("&lt;img src=x onerror=alert(1)&gt;"),
          std::string("Tom &amp; Jerry"), std::string("&quot;Quoted&quot; 'Name'"), latin})
        EXPECT_NE(namesPage.find(shown), std::string::npos) << shown;
    EXPECT_NE(site.at("players/ZedoStatsPlayer0.html").find("&lt;script&gt;alert(1)"), std::string::npos);
    EXPECT_NE(site.at("ZedoStats.html").find("DM-&lt;b&gt;Bold&lt;b&gt;&amp;&quot;x&quot;"), std::string::npos)
        << "the map name shows on the main page";
}

}  // namespace
