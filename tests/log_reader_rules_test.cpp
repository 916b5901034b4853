// The log reader with ignore and alias settings: ignored frag lines are left
// out as if they had no tag, the names of an alias are one player shown with
// its first name, and a line between two names of one player is a suicide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_reader_util.h"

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
    for (const std::string& a : aliases) EXPECT_TRUE(r.addAlias(a, why)) << why;
    return r;
}

LogReadOptions smallChunks() {
    LogReadOptions o;
    o.threads = 3;
    o.chunkBytes = 512;
    o.blockBytes = 512;
    return o;
}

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
    zedo::test::expectSameRead(readLog(kLog, smallChunks(), r), run, "small chunks");
}

TEST(LogReaderRules, TheIgnoredCountIsShownWhenAnIgnoreSettingExists) {
    struct Case {
        const char* name;
        NameRules rules;
        const char* after;  // the line after "Parse1"
        int frags;
    };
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
        const size_t next = run.out.find('\n', parse1) + 1;
        EXPECT_EQ(run.out.substr(next, std::string(c.after).size()), c.after) << c.name;
        EXPECT_EQ(run.g.fragLineCount, c.frags) << c.name;
        if (c.frags == 0) {
            EXPECT_EQ(run.status, 1) << c.name;
            EXPECT_NE(run.out.find("Ignored Frag Lines 5\nNo valid frag lines in your log file...\n"),
                      std::string::npos)
                << run.out;
        }
    }
}

}  // namespace
