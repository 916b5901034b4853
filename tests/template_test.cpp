// Template expansion: plain lines are copied, marker lines become what their
// keyword names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/diag.h"
#include "fixtures.h"
#include "model/records.h"
#include "model/vocabulary.h"
#include "reader/log_reader.h"
#include "site/template.h"
#include "stats/feats.h"
#include "stats/global_tallies.h"
#include "stats/player_sort.h"
#include "stats/player_tallies.h"
#include "stats/ranking.h"
#include "stats/rating.h"
#include "tables/global_summary.h"
#include "tables/global_weapons.h"
#include "tables/per_map.h"
#include "tables/player_frags_deaths.h"
#include "tables/player_lists.h"
#include "tables/player_weapon_usage.h"
#include "tables/ranking_lists.h"
#include "tables/ranking_matrix.h"
#include "tables/rating_tables.h"
#include "tables/weapon_correlation.h"

using namespace zedo;
using zedo::test::captureFile;
using zedo::test::captureStdout;
using zedo::test::TempDir;
using zedo::test::writeFile;

namespace {

// Expands small templates in a temporary folder and compares the page, console and standard error
// text with exact expected strings. Template works on globals and two records filled in by hand,
// so values such as 37 players are known beforehand. TemplateTables first takes a short log
// through reading, statistics and ranking, because the table keywords need those results. Both
// hand their template to ReadHeaderInsertData, with the page caught in a temporary file and the
// console caught around it. Plain file names are enough because the TempDir member makes its
// folder the working directory before SetUp runs.
struct Expansion {
    std::string page;
    std::string console;
    std::string errors;  // standard error
};

class Template : public ::testing::Test {
protected:
    void SetUp() override {
        forgetWarnings();  // each test's warnings are shown from the first
        g.plCount = 37;
        g.statPlayers = 12;
        g.sysDateLong = "Monday, October 5th 12:00 1998";
        for (int p = 0; p < kPages; ++p) paths.pageLink[p] = std::string("ZedoStats") + pagelist[p] + ".html";
        records.resize(2);
        records[0].name = "Alice";
        // The name holds the characters that HTML escaping must replace and a byte above 0x7f that
        // must come through unchanged.
        records[1].name = "Tom & <Jerry> \"\xe9\"";
        records[1].index = 1;
        // The list holds pointers into records, so records must have its final size by now: a
        // later resize could move the elements and leave the pointers dangling.
        for (plyrInfo& r : records) players.push_back(&r);
    }

    Expansion expand(const std::string& tmpl) {
        writeFile("t.html", tmpl);
        Expansion e;
        testing::internal::CaptureStderr();
        e.console = captureStdout([&] {
            e.page = captureFile(
                [&](std::FILE* f) { ReadHeaderInsertData("t.html", f, paths, Settings{}, g, players, cursor); });
        });
        e.errors = testing::internal::GetCapturedStderr();
        return e;
    }

    TempDir dir;
    glblInfo g;
    PageCursor cursor;  // the page's player and site
    pathSet paths;
    std::vector<plyrInfo> records;
    PlayerList players;
};

// The site is rated only where a template shows the rating: a keyword that
// writes what the rating gives, not the link to its page nor a line that
// only looks like one.
TEST_F(Template, ShowsRatingWhereAKeywordOfTheRatingStands) {
    const struct {
        std::string text;
        bool shows;
    } cases[] = {
        {"<!--Zedo TableRatingTop-->\n", true},
        {"<p>\n<!--Zedo PlayerChartRating-->\n", true},
        {"<!--Zedo TablePlayerRivals-->\n", true},
        {"<!--Zedo LinkRating-->\n<!--Zedo Players-->\n", false},
        {"<p>TableRatingTop</p>\n <!--Zedo TableRating-->\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile("t.html", c.text);
        EXPECT_EQ(showsRating("t.html"), c.shows);
    }
    EXPECT_FALSE(showsRating("missing.html"));
}

// The marker is the nine bytes "<!--Zedo " at the start of a line, and each near miss here breaks
// one part of it. The 600-byte line is longer than a piece and must come out joined again, and the
// last line must not gain a line end.
TEST_F(Template, LinesWithoutTheExactMarkerAreCopiedByteForByte) {
    const std::string tmpl =
        "<html>\r\n"
        "<!--zedo Players-->\n"  // letter case differs
        "<!--ZEDO Players-->\n"
        "<!--Zedo\n"  // no space after the word
        "<!--Zedo-Players-->\n"
        " <!--Zedo Players-->\n"  // not at the start of the line
        "<!-- Zedo Players -->\n"
        "\n"
        "short\n"
        "Latin-1 \xe9 N\xb0 \x01\x7f\xff\n" +
        std::string(600, 'w') + "\n" + "last line without an end of line";
    const Expansion e = expand(tmpl);
    EXPECT_EQ(e.page, tmpl);
    EXPECT_EQ(e.console, "");
}

TEST_F(Template, EachValueKeywordWritesItsRow) {
    struct Case {
        std::string line;
        int rankCount;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"<!--Zedo BackGROUND-->\n", 0, ""},
        {"<!--Zedo MaxPlayers-->\n", 0, "90\n"},
        {"<!--Zedo Players-->\n", 0, "37\n"},
        {"<!--Zedo Players\n", 0, "37\n"},
        {"<!--Zedo Players-->\r\n", 0, "37\n"},
        {"<!--Zedo PlayersOnline-->\n", 0, "37\n"},  // the first keyword that is a prefix wins
        {"<!--Zedo MadeItPlayers-->\n", 0, "12\n"},
        {"<!--Zedo LastUpDated-->\n", 0, "Monday, October 5th 12:00 1998\n"},
        {"<!--Zedo PlayerName-->\n", 0, "Tom &amp; &lt;Jerry&gt; &quot;\xe9&quot;\n"},
        {"<!--Zedo TableRankMaxPlNumber-->\n", 0, "24\n"},
        {"<!--Zedo TableRankMax-1PlNumber-->\n", 0, "-1\n"},
        {"<!--Zedo TableRankMax-1PlNumber-->\n", 7, "6\n"},
        {"<!--Zedo TableRankPlMatrixNo-->\n", 0, "0\n"},
        {"<!--Zedo TableRankPlMatrixNo-->\n", 7, "7\n"},
        {"<!--Zedo LinkRankMatrix-->\n", 0, "<a href=ZedoStatsFragMatrix.html>\n"},
        {"<!--Zedo LinkDiffMatrix-->\n", 0, "<a href=ZedoStatsDiffMatrix.html>\n"},
        {"<!--Zedo LinkRanking-->\n", 0, "<a href=ZedoStatsRanking.html>\n"},
        {"<!--Zedo LinkPlayerNames-->\n", 0, "<a href=ZedoStatsPlayerNames.html>\n"},
        // Before the ranking nobody is ranked: the matrices and the summary stay away.
        {"<!--Zedo TableRankFragMatrix-->\n", 0, ""},
        {"<!--Zedo TableRankDiffMatrix-->\n", 0, ""},
        {"<!--Zedo TableRankIntFragMatrix-->\n", 0, ""},
        {"<!--Zedo TableRankIntDiffMatrix-->\n", 0, ""},
        {"<!--Zedo TableRankSummery-->\n", 0, ""},
    };
    cursor.curPlayer = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        g.rankCount = c.rankCount;
        const Expansion e = expand("before\n" + c.line + "after\n");
        EXPECT_EQ(e.page, "before\n" + c.written + "after\n");
        EXPECT_EQ(e.console, "");
    }
}

// The time of the last game, which a page shows instead of the time of the
// run: the log's, and the page's player's (a dash for a player with no frag
// line, or none at curPlayer).
TEST_F(Template, LastGameKeywordsShowTheTimeOfTheLastFragLine) {
    g.lastFrag = "October 9th  20:21:07  1998";
    g.feats.players.resize(2);
    g.feats.players[1].days = 3;
    g.feats.players[1].lastDate = 19981007;
    g.feats.players[1].lastTime = 91505;
    const struct {
        std::string line;
        int curPlayer;
        std::string written;
    } cases[] = {
        {"<!--Zedo LastGame-->\n", 1, "October 9th  20:21:07  1998\n"},
        {"<!--Zedo PlayerLastGame-->\n", 1, "October 7th  9:15:05  1998\n"},
        {"<!--Zedo PlayerLastGame-->\n", 0, "-\n"},
        {"<!--Zedo PlayerLastGame-->\n", 5, ""},  // no player there: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line + std::to_string(c.curPlayer));
        cursor.curPlayer = c.curPlayer;
        EXPECT_EQ(expand(c.line).page, c.written);
    }
}

TEST_F(Template, UnrecognisedMarkerLinesWriteNothingAndAreReported) {
    struct Case {
        std::string line;
        std::string console;
        std::string warning;  // after "zedostats: t.html:2: "
    };
    const std::string msg = "Step 4-Err: KeyWord Unrecognised in: ";
    // The console gets the raw text after the marker, its own line end included, and then one more
    // "\n"; this is why most rows end in two. The warning drops "-->" and the line end and shows
    // control bytes as \x1b and the like, so they cannot act on a terminal. "Playe" fails because
    // the whole keyword must be present, not just its beginning.
    const std::vector<Case> cases = {
        {"<!--Zedo  Players-->\n", msg + " Players-->\n\n", "unrecognised keyword:  Players"},  // a second space
        {"<!--Zedo players-->\n", msg + "players-->\n\n", "unrecognised keyword: players"},     // case-sensitive
        {"<!--Zedo \n", msg + "\n\n", "unrecognised keyword"},                                  // the marker alone
        {"<!--Zedo Playe-->\r\n", msg + "Playe-->\r\n\n", "unrecognised keyword: Playe"},
        {"<!--Zedo Nothing-->", msg + "Nothing-->\n", "unrecognised keyword: Nothing"},  // no end of line
        {"<!--Zedo ", msg + "\n", "unrecognised keyword"},
        {"<!--Zedo Table\x1b]0;x\x07", msg + "Table\x1b]0;x\x07\n", "unrecognised keyword: Table\\x1b]0;x\\x07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Expansion e = expand("before\n" + c.line);
        EXPECT_EQ(e.page, "before\n");
        EXPECT_EQ(e.console, c.console);
        EXPECT_EQ(e.errors, "zedostats: t.html:2: " + c.warning + "\n");
    }
    // Processing goes on after the message; lines are counted by their line
    // ends, a line longer than a piece counting once.
    const Expansion e =
        expand("<!--Zedo Nope\nafter\n" + std::string(600, 'l') + "\n<!--Zedo Players\n<!--Zedo TableFoo-->\n");
    EXPECT_EQ(e.page, "after\n" + std::string(600, 'l') + "\n37\n");
    EXPECT_EQ(e.errors,
              "zedostats: t.html:1: unrecognised keyword: Nope\n"
              "zedostats: t.html:5: unrecognised keyword: TableFoo\n");
    // Known keywords warn nothing.
    EXPECT_EQ(expand("<!--Zedo Players-->\n<!--Zedo BackGROUND\n").errors, "");
}

// At most 20 warnings about one template in a run, however often it is
// expanded; the count of the others comes when the run reports them. The
// console keeps every message.
TEST_F(Template, WarningsAreCappedAtTwentyPerTemplate) {
    std::string tmpl;
    for (int i = 1; i <= 25; ++i) tmpl += zedo::test::numbered("<!--Zedo Bad", i) + "\n";
    const Expansion first = expand(tmpl);
    std::string expected;
    for (int i = 1; i <= 20; ++i)
        expected += "zedostats: t.html:" + std::to_string(i) + ": unrecognised keyword: Bad" + std::to_string(i) + "\n";
    EXPECT_EQ(first.errors, expected);
    EXPECT_EQ(zedo::test::occurrences(first.console, "Step 4-Err"), 25u);
    const Expansion again = expand(tmpl);  // the next player's page
    EXPECT_EQ(again.errors, "");
    EXPECT_EQ(zedo::test::occurrences(again.console, "Step 4-Err"), 25u);
    writeFile("u.html", "<!--Zedo Other\n");  // another template has its own count
    testing::internal::CaptureStderr();
    captureStdout([&] {
        captureFile([&](std::FILE* f) { ReadHeaderInsertData("u.html", f, paths, Settings{}, g, players, cursor); });
    });
    reportHiddenWarnings();
    reportHiddenWarnings();  // nothing new to tell
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zedostats: u.html:1: unrecognised keyword: Other\n"
              "zedostats: t.html: 30 more warnings not shown\n");
}

TEST_F(Template, LongLinesAreHandledInPiecesOf254Bytes) {
    // A marker at byte 254 of a line starts a piece of its own.
    EXPECT_EQ(expand(std::string(254, 'x') + "<!--Zedo Players-->\n").page, std::string(254, 'x') + "37\n");
    // 508 is twice 254, so the marker opens the third piece.
    EXPECT_EQ(expand(std::string(508, 'x') + "<!--Zedo MadeItPlayers\n").page, std::string(508, 'x') + "12\n");
    // Anywhere else inside a piece it is plain text.
    const std::string inside = std::string(250, 'y') + "<!--Zedo Players-->\n";
    // The marker starts at byte 250, so the first piece ends after "<!--" and the second begins
    // with "Zedo Players". Neither piece starts with the full marker, and both are copied.
    EXPECT_EQ(expand(inside).page, inside);
    // A marker line longer than a piece: the rest is a piece of plain text.
    const std::string tail(300, 't');
    // The marker and keyword take 16 bytes, so the first piece also swallows 238 of the 300 t's.
    // The other 62 and the line end form the next piece, which has no marker and is copied.
    EXPECT_EQ(expand("<!--Zedo Players" + tail + "\n").page, "37\n" + tail.substr(254 - 16) + "\n");
}

TEST_F(Template, PiecesAreWrittenUpToTheirFirstNulByte) {
    // The lengths 11, 19 and 15 are given because a string built from a bare literal would stop at
    // its first NUL.
    const Expansion e = expand(std::string("ab\0cd\nnext\n", 11) + std::string("<!--Zedo Players\0x\n", 19) +
                               std::string("<!--Zedo No\0pe\n", 15));
    // The line end after "ab" lies behind the NUL and is lost with it, so "next" follows on the
    // same line. The keyword row still gets its "\n", which does not come from the template.
    EXPECT_EQ(e.page, "abnext\n37\n");
    // One "\n" instead of the usual two, since the marker line's own end was cut off at the NUL.
    EXPECT_EQ(e.console, "Step 4-Err: KeyWord Unrecognised in: No\n");
}

TEST_F(Template, TemplateThatCannotBeReadEndsTheRun) {
    // None of them may block or be read for ever: a FIFO without a writer,
    // an endless device, a folder.
    std::filesystem::create_directory("dir.html");
    ASSERT_EQ(::mkfifo("fifo.html", 0600), 0);
    writeFile("zo.cfg", "");  // a site, whose hint is to add its templates
    struct Case {
        std::string name;
        std::string console;
        std::string errors;
    };
    const std::string readError = "Error during subHead read...\n\n";
    const std::vector<Case> cases = {
        {"missing.html", "Can't >>open<< read your subHeader file...\n  <missing.html>\n",
         "zedostats: missing.html: cannot open: No such file or directory (run zedostats in the site folder, or "
         "zedostats --init . to add the default templates here)\n"},
        {"dir.html", readError, "zedostats: dir.html: cannot read: Is a directory\n"},
        {"fifo.html", readError, "zedostats: fifo.html: cannot read: not a regular file\n"},
        {"/dev/zero", readError, "zedostats: /dev/zero: cannot read: not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = 0;
        std::string page = "untouched";
        testing::internal::CaptureStderr();
        const std::string console = captureStdout([&] {
            page = captureFile([&](std::FILE* f) {
                try {
                    ReadHeaderInsertData(c.name, f, paths, Settings{}, g, players, cursor);
                } catch (const Fatal& fatal) {
                    status = fatal.status;
                }
            });
        });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(console, c.console);
        EXPECT_EQ(page, "");
    }
}

TEST_F(Template, PlayerKeywordsWriteNothingWithoutAPlayer) {
    const std::vector<std::string> keywords = {"TablePlWeaponUsage",    "TablePlFragsDeaths", "TablePlAltWeaponUsage",
                                               "TablePlAltFragsDeaths", "PlayerName",         "TablePlayerSDT",
                                               "TableFPHPerMap",        "TableFPHOtherInfo"};
    for (int cur : {0, 2, -1}) {
        PlayerList none;
        PlayerList& list = cur == 0 ? none : players;  // an empty array, or a position outside it
        cursor.curPlayer = cur;
        for (const std::string& k : keywords) {
            SCOPED_TRACE(k + " at " + std::to_string(cur));
            writeFile("t.html", "<!--Zedo " + k + "-->\n");
            std::string page;
            const std::string console = captureStdout([&] {
                page = captureFile(
                    [&](std::FILE* f) { ReadHeaderInsertData("t.html", f, paths, Settings{}, g, list, cursor); });
            });
            EXPECT_EQ(page, "");
            EXPECT_EQ(console, "");
        }
    }
}

// ---- the table keywords, on the records of a real little log ----

using zedo::test::frag;

class TemplateTables : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile("small.log",
                  frag("19981005120010", "DM-Deck16", "Alice", "Bob", "Shot", "Minigun", "Minigun") +
                      frag("19981005120120", "DM-Deck16", "Bob", "Alice", "Exploded", "ASMD", "Eightball", "1") +
                      frag("19981005120230", "DM-Deck16", "Carol", "Alice", "Shredded", "Stinger", "Razorjack") +
                      frag("19981005121000", "DM-Morpheus", "Alice", "Alice", "Fell", "None", "None") +
                      frag("19981005121500", "DM-Morpheus", "Carol", "Bob", "Decapitated", "AutoMag", "Rifle") +
                      frag("19981005122000", "DM-Morpheus", "Bob", "Carol", "Shot", "FlakCannon", "GESBioRifle"));
        captureStdout([&] {
            glblInfoInit(g);
            paths.logFile = "small.log";
            paths.plLinkBase = "players/ZedoStatsPlayer";
            g.sysDateShort = "Monday, October 5th 1998";
            readLOGparse(paths, g);
            MapChanges(g);
            PlayersPerMap(g);
            FragsDeathsSuis(g);
            FillweapFDMatrix(g);
            plyrInfoInit(table, g.plCount);
            plSeenInMaps(g, table.players);
            plFragsDeathsSuis(g, table.players);
            plFPH(g, table.players);
            plNettoPercent(g, table.players);
            g.statPlayers = g.plCount;
            plInfoSort(g, table.players, 0);
            DetermineRealRankingPlayers(g, table.players);
            matrixInit(g);
            FillMatrixWithPlayerData(g, table.players);
            CalcRank(g, table.players);
        });
        cursor.curPlayer = 1;
    }

    TempDir dir;
    glblInfo g;
    PageCursor cursor;  // the page's player and site
    pathSet paths;
    PlayerTable table;
};

TEST_F(TemplateTables, EachTableKeywordCallsItsWriterInItsMode) {
    PlayerList& pl = table.players;
    using Writer = std::function<void(std::FILE*)>;
    const std::vector<std::pair<std::string, Writer>> cases = {
        {"TableMiscGlobalInfo", [&](std::FILE* f) { TableGlobalMisc(f, g); }},
        {"TableFragInventory", [&](std::FILE* f) { TableGlobalFragInv(f, g); }},
        {"TableWeaponFrags", [&](std::FILE* f) { TableGlobalWeapons(f, g, 0); }},
        {"TableSuicides", [&](std::FILE* f) { TableGlobalSuicides(f, g); }},
        {"TableMapNamesPlPerMap", [&](std::FILE* f) { TableGlobalMNPlPerMap(f, g, pl, cursor.curPlayer, 0); }},
        {"TablePlPerMap", [&](std::FILE* f) { TableGlobalPlPerMap(f, g, pl, cursor.curPlayer, 0); }},
        {"TableWeaponDeaths", [&](std::FILE* f) { TableGlobalWeapons(f, g, 1); }},
        {"TableWeaponFDs", [&](std::FILE* f) { TableGlobalWeaponsFD(f, g, pl, cursor.curPlayer, 0); }},
        {"TableCorrelationWFDs", [&](std::FILE* f) { TableGlobalCorrWFD(f, g); }},
        {"TableSDT", [&](std::FILE* f) { TableGlobalWeaponsFD(f, g, pl, cursor.curPlayer, 1); }},
        {"TablePlWeaponUsage", [&](std::FILE* f) { TablePlayerWeaponUsage(f, g, pl, cursor.curPlayer, 0); }},
        {"TablePlFragsDeaths", [&](std::FILE* f) { TablePlayerFragsDeaths(f, g, pl, cursor.curPlayer, 0); }},
        {"TablePlAltWeaponUsage", [&](std::FILE* f) { TablePlayerWeaponUsage(f, g, pl, cursor.curPlayer, 1); }},
        {"TablePlAltFragsDeaths", [&](std::FILE* f) { TablePlayerFragsDeaths(f, g, pl, cursor.curPlayer, 1); }},
        {"TablePlayerSDT", [&](std::FILE* f) { TableGlobalWeaponsFD(f, g, pl, cursor.curPlayer, 2); }},
        {"TableFPHPerMap", [&](std::FILE* f) { TableGlobalPlPerMap(f, g, pl, cursor.curPlayer, 1); }},
        {"TableFPHOtherInfo", [&](std::FILE* f) { TableGlobalMNPlPerMap(f, g, pl, cursor.curPlayer, 1); }},
        {"TableRankFragMatrix", [&](std::FILE* f) { TableRankingMatrix(f, g, pl, 0); }},
        {"TableRankDiffMatrix", [&](std::FILE* f) { TableRankingMatrix(f, g, pl, 1); }},
        {"TableRankPlayerNames", [&](std::FILE* f) { TableRankingPlayerList(f, g, pl, 0); }},
        {"TableRankIntFragMatrix", [&](std::FILE* f) { TableRankingMatrix(f, g, pl, 2); }},
        {"TableRankIntDiffMatrix", [&](std::FILE* f) { TableRankingMatrix(f, g, pl, 3); }},
        {"TableRankSummery", [&](std::FILE* f) { TableRankingSummery(f, g, pl); }},
        {"TableRankINTPlayerNames", [&](std::FILE* f) { TableRankingPlayerList(f, g, pl, 1); }},
        // The list tables sort the array; they come last so that the others
        // see the order of the ranking.
        {"TablePlayerNames", [&](std::FILE* f) { TablePlayerOverview(f, paths, g, pl, 1); }},
        {"TablePlayerNetto", [&](std::FILE* f) { TablePlayerOverview(f, paths, g, pl, 2); }},
    };
    ASSERT_GT(g.rankCount, 0);
    for (const auto& [keyword, writer] : cases) {
        SCOPED_TRACE(keyword);
        writeFile("t.html", "<table>\n<!--Zedo " + keyword + "-->\n</table>\n");
        std::string page;
        const std::string console = captureStdout([&] {
            page =
                captureFile([&](std::FILE* f) { ReadHeaderInsertData("t.html", f, paths, Settings{}, g, pl, cursor); });
        });
        const std::string direct = captureFile(writer);
        EXPECT_EQ(page, "<table>\n" + direct + "</table>\n");
        EXPECT_EQ(console, "");
    }
}

// The rating's keywords: each writes what its writer writes (the longer
// keywords are not taken for "TableRating"), and nothing before the run has
// rated the log.
TEST_F(TemplateTables, RatingKeywordsCallTheirWriters) {
    PlayerList& pl = table.players;
    g.feats = computeFeats(g, Settings{}, pl);
    using Writer = std::function<void(std::FILE*)>;
    const std::vector<std::pair<std::string, Writer>> cases = {
        {"LinkRating", [&](std::FILE* f) { std::fprintf(f, "<a href=%s>\n", ratingPageLink(paths).c_str()); }},
        {"TableRatingTop", [&](std::FILE* f) { TableRating(f, paths, g, 10); }},
        {"TableRatingClimbers", [&](std::FILE* f) { TableRatingClimbers(f, paths, g); }},
        {"TableRating", [&](std::FILE* f) { TableRating(f, paths, g, 0); }},
        {"PlayerRatingCard", [&](std::FILE* f) { PlayerRatingCard(f, paths, g, pl, cursor.curPlayer); }},
        {"PlayerChartRating", [&](std::FILE* f) { PlayerChartRating(f, g, pl, cursor.curPlayer); }},
        {"TablePlayerRivals", [&](std::FILE* f) { TablePlayerRivals(f, paths, g, pl, cursor.curPlayer); }},
        {"TablePlayerTopRivals", [&](std::FILE* f) { TablePlayerRivals(f, paths, g, pl, cursor.curPlayer, false); }},
    };
    for (const bool rated : {false, true}) {
        if (rated) g.ratings = rateByDay(g, Settings{});
        for (const auto& [keyword, writer] : cases) {
            SCOPED_TRACE(keyword + (rated ? " rated" : ""));
            writeFile("t.html", "<!--Zedo " + keyword + "-->\n");
            std::string page;
            const std::string console = captureStdout([&] {
                page = captureFile(
                    [&](std::FILE* f) { ReadHeaderInsertData("t.html", f, paths, Settings{}, g, pl, cursor); });
            });
            EXPECT_EQ(page, captureFile(writer));
            EXPECT_EQ(page.empty(), !rated && keyword != "LinkRating");
            EXPECT_EQ(console, "");
        }
    }
}

// The search's index line, and the list's page links, which only a player
// list page written in pages has.
TEST_F(Template, SearchIndexAndListPageLinks) {
    const Expansion e = expand("<!--Zedo SearchIndex-->\n<!--Zedo PlayerListPages-->\n");
    EXPECT_EQ(e.page, "<meta name=\"zs-search-index\" content=\"search-index.js\">\n");
}

// The link keywords of the main and netto pages.
TEST_F(Template, MainAndNettoPagesHaveLinkKeywords) {
    const Expansion e = expand("<nav>\n<!--Zedo LinkMainPage-->\nServer</a>\n<!--Zedo LinkPlayerNetto-->\nNetto</a>\n");
    EXPECT_EQ(e.page, "<nav>\n<a href=ZedoStats.html>\nServer</a>\n<a href=ZedoStatsPlayerNetto.html>\nNetto</a>\n");
    EXPECT_EQ(e.console, "");
}

// The new keywords come last, so no keyword of the table is taken for a later
// one that starts with it, and the new ones reach their own actions.
TEST_F(Template, EveryKeywordIsReachedByItsOwnName) {
    for (size_t k = 0; k < keylist.size(); ++k)
        for (size_t earlier = 0; earlier < k; ++earlier)
            EXPECT_FALSE(std::string(keylist[k]).starts_with(keylist[earlier]))
                << keylist[k] << " would be taken as " << keylist[earlier];
    EXPECT_STREQ(keylist[39], "LinkMainPage");
    EXPECT_STREQ(keylist[40], "LinkPlayerNetto");
    EXPECT_STREQ(keylist[41], "PlayerLinkData");
}

}  // namespace
