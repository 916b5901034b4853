// The matches: where the cut falls (a table of small logs), the scoreboard
// of a match, its sums against the site's totals, and the page names.
#include "stats/matches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feat_fixtures.h"
#include "model/records.h"
#include "stats/global_tallies.h"

using namespace zedo;
using namespace zedo::test::feats;

namespace {

// Checks how a log is cut into matches and what each match then holds: its range of lines, its
// ranked players, its records and its page name. The tests build a log with logOf and pass it
// here, where MapChanges runs on it before cutMatches, so the caller's log is changed too. The
// matches must cover the log without gaps or overlaps, which is why sums over them can be compared
// with the totals of the whole log.
std::vector<Match> matchesOf(glblInfo& g, const Settings& settings = featSettings()) {
    MapChanges(g);
    return cutMatches(g, settings);
}

constexpr int kEvening = 20 * 3600;  // 20:00 of the first day
constexpr int kDay = 86400;

TEST(Matches, CutWhereTheMapChangesOrTheServerStandsIdle) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::vector<int> firstLines;  // of each match
        std::vector<int> periods;     // the map period of each match
    };
    // A match ends at a map change or after more than 1800 idle seconds. In the third case the
    // gaps are 1800 and 3601 - 1800 = 1801, so only the last line opens a new match. An idle cut
    // leaves the map period as it is, while a map that comes back gets a new period.
    const std::vector<Case> cases = {
        {"one incident", {{0, 0, 1, kEvening}}, {0}, {0}},
        {"a map change, and the first map back", {{0, 0, 1, 10}, {1, 0, 1, 20}, {0, 1, 0, 30}}, {0, 1, 2}, {0, 1, 2}},
        {"30 minutes apart is one match, a second more is two",
         {{0, 0, 1, kEvening}, {0, 0, 1, kEvening + 1800}, {0, 1, 0, kEvening + 3601}},
         {0, 2},
         {0, 0}},
        {"a gap across midnight",
         {{0, 0, 1, kDay - 600}, {0, 0, 1, kDay + 600}, {0, 0, 1, kDay + 2401}},
         {0, 2},
         {0, 0}},
        {"the last map of one evening goes on the next evening",
         {{1, 0, 1, kEvening - 100},
          {0, 0, 1, kEvening},
          {0, 1, 0, kEvening + 900},
          {0, 1, 0, kDay + kEvening},
          {2, 0, 1, kDay + kEvening + 900}},
         {0, 1, 3, 4},
         {0, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        glblInfo g = logOf(c.lines);
        const std::vector<Match> m = matchesOf(g);
        std::vector<int> firsts, periods;
        int incidents = 0;
        for (const Match& x : m) {
            firsts.push_back(x.firstLine);
            periods.push_back(x.period);
            incidents += x.incidents;
            EXPECT_EQ(x.map, g.fragLines[static_cast<size_t>(x.firstLine)].map) << c.name;
        }
        EXPECT_EQ(firsts, c.firstLines) << c.name;
        EXPECT_EQ(periods, c.periods) << c.name;
        // Together with the check below that neighbours touch, this shows that no line is lost or
        // counted twice.
        EXPECT_EQ(incidents, g.fragLineCount) << c.name;
        // each match ends where the next one starts
        for (size_t i = 0; i + 1 < m.size(); ++i) EXPECT_EQ(m[i].firstLine + m[i].incidents, m[i + 1].firstLine);
    }
}

TEST(Matches, ScoreboardAndRecords) {
    // P0 kills P1 three times in 4 seconds (a multi-kill of 3 at 2 seconds
    // apart), P1 kills himself, P2 kills P0 without a weapon and with weapon 2.
    const std::vector<Line> lines = {
        {0, 0, 1, 100, 3, 0},     {0, 0, 1, 102, 3, 0}, {0, 0, 1, 104, 5, 0}, {0, 1, 1, 110},
        {0, 2, 0, 120, kNone, 0}, {0, 2, 0, 130, 2, 0}, {0, 1, 2, 140, 1, 0}, {0, 1, 2, 141, 1, 0},
    };
    glblInfo g = logOf(lines);
    // With the setting of 2, kills exactly 2 seconds apart still belong to one multi-kill.
    const std::vector<Match> m = matchesOf(g, featSettings(2));
    // An assertion that stops the test, since m[0] is read next.
    ASSERT_EQ(m.size(), 1u);
    const Match& x = m[0];
    EXPECT_EQ(x.incidents, 8);
    // From the first incident to the last: 141 - 100.
    EXPECT_EQ(x.seconds(), 41);
    ASSERT_EQ(x.players.size(), 3u);
    // scores: P0 3, P2 2, P1 2 - 1 = 1
    EXPECT_EQ(x.players[0].player, 0);
    EXPECT_EQ(x.players[0].frags, 3);
    EXPECT_EQ(x.players[0].deaths, 2);
    // All three kills come before P0's first death at second 120.
    EXPECT_EQ(x.players[0].bestSpree, 3);
    EXPECT_EQ(x.players[0].bestMulti, 3);
    EXPECT_TRUE(x.players[0].firstBlood);
    // Two of the three frags were made with weapon 3, one with weapon 5.
    EXPECT_EQ(x.players[0].mainWeapon, 3);
    EXPECT_EQ(x.players[1].player, 2);
    EXPECT_EQ(x.players[1].frags, 2);
    EXPECT_EQ(x.players[1].bestSpree, 1);  // the frag without a weapon is no kill
    EXPECT_EQ(x.players[1].mainWeapon, 2);
    EXPECT_EQ(x.players[2].player, 1);
    EXPECT_EQ(x.players[2].suis, 1);
    // Only the three kills by P0; the suicide is counted in suis and not here.
    EXPECT_EQ(x.players[2].deaths, 3);
    EXPECT_EQ(x.players[2].bestMulti, 2);
    EXPECT_FALSE(x.players[2].firstBlood);
    EXPECT_EQ(x.longestSpree.player, 0);
    EXPECT_EQ(x.longestSpree.figure, 3);
    // P1's two kills within 1 second are quicker, yet P0's three in 4 seconds hold the record: the
    // number of kills goes before the time.
    EXPECT_EQ(x.fastestMulti.player, 0);
    EXPECT_EQ(x.fastestMulti.figure, 3);
    EXPECT_EQ(x.fastestMulti.seconds, 4);
}

TEST(Matches, SumsEqualTheSiteTotals) {
    std::vector<Line> lines;
    for (int i = 0; i < 400; ++i) {
        const int gap = i % 37 == 0 ? 2000 : 7;
        const int sec = (lines.empty() ? 0 : lines.back().sec) + gap;
        // Killer and victim run through different cycles and are equal at times, which mixes
        // suicides in; every 11th line has no weapon.
        lines.push_back({i / 90 % 3, i * 7 % 5, i * 3 % 4, sec, i % 11 == 0 ? kNone : i % 10, 0});
    }
    glblInfo g = logOf(lines);
    // Counts the totals over the whole log, without the matches, so the sums below have something
    // independent to agree with.
    FragsDeathsSuis(g);
    const std::vector<Match> m = matchesOf(g);
    int frags = 0, deaths = 0, suis = 0, incidents = 0;
    for (const Match& x : m)
        for (const MatchPlayer& p : x.players) {
            frags += p.frags;
            deaths += p.deaths;
            suis += p.suis;
        }
    for (const Match& x : m) incidents += x.incidents;
    EXPECT_GT(m.size(), static_cast<size_t>(g.mapChangeCount));
    EXPECT_EQ(frags, g.totalFrags);
    // Each frag is one death of its victim and suicides are kept apart, so deaths must equal the
    // frags.
    EXPECT_EQ(deaths, g.totalFrags);
    EXPECT_EQ(suis, g.totalSuis);
    EXPECT_EQ(incidents, g.fragLineCount);
}

TEST(Matches, PageNames) {
    Match m;
    m.startDate = 19981005;
    m.startTime = 190106;
    m.mapName = "DM-Deck16";
    EXPECT_EQ(matchPageName(m), "matches/19981005-190106-DM-Deck16.html");
    // Each byte outside the allowed set becomes one underscore, so the name keeps its length and
    // can't lead out of the directory.
    m.mapName = "../a b<\xe9>";
    EXPECT_EQ(matchPageName(m), "matches/19981005-190106-___a_b___.html");
    m.mapName = "";
    // An empty map name is replaced by "map", and the ending is the caller's choice.
    EXPECT_EQ(matchFileName(m, ".json"), "matches/19981005-190106-map.json");
    m.mapName = std::string(100, 'x');
    // Only the map's part of the name is cut, to 64 characters.
    EXPECT_EQ(matchPageName(m), "matches/19981005-190106-" + std::string(64, 'x') + ".html");

    // two matches at the same second on the same map: the second gets a suffix
    glblInfo g = logOf({{0, 0, 1, 50}, {1, 0, 1, 50}, {0, 0, 1, 50}});
    // The two maps differ by number, so the log is still cut at each change, but their equal names
    // make all three page names clash.
    g.mapNames = {"DM-A", "DM-A"};
    const std::vector<Match> cut = matchesOf(g);
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(matchPageName(cut[0]), "matches/19980705-000050-DM-A.html");
    EXPECT_EQ(matchPageName(cut[1]), "matches/19980705-000050-DM-A-2.html");
    // matchPageName sees one match alone, so the number that tells the pages apart must already be
    // set by cutMatches.
    EXPECT_EQ(matchPageName(cut[2]), "matches/19980705-000050-DM-A-3.html");
}

}  // namespace
