// The feats of the players: kills, deaths, sprees, multi-kills, first
// bloods, rivals and days of play, each by a small table of logs; the
// records and awards with their ties; the places.
#include "stats/feats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "feat_fixtures.h"
#include "model/records.h"
#include "stats/player_sort.h"
#include "stats/ranking.h"
#include "stats/workers.h"
#include "test_util.h"

using namespace zedo;
using namespace zedo::test::feats;

namespace {

// Runs the tally of the lines alone, which needs no player table. The default settings are those
// of the fixture: 3 seconds for a multi-kill and days that start at 6.
Feats tallied(const glblInfo& g, const Settings& settings = featSettings()) {
    Feats f;
    tallyFeats(g, settings, f);
    return f;
}

// One expected figure. The pointer to member lets a row of the table pick any int field of
// PlayerFeats.
struct Expect {
    int player;
    int PlayerFeats::*field;
    int value;
};

// Fields that a case does not list go unchecked. multiKillSeconds comes last so that a row can
// leave it out and get 3.
struct Case {
    const char* name;
    std::vector<Line> lines;
    std::vector<Expect> expect;
    int multiKillSeconds = 3;
};

using PF = PlayerFeats;

// Lines read {map, killer, victim, second, killer's weapon, victim's weapon}. In the first case
// P0's kills at 10 and 20 make a spree of 2, the suicide at 30 adds a death but no kill, and the
// kill at 40 starts again at 1: 3 kills, best spree 2.
TEST(Feats, EachDefinitionByItsCases) {
    // Some edges the rows fix: a lone kill leaves bestMulti at 0, not 1; a gap equal to the limit
    // still joins two kills; a suicide or a frag without a weapon is passed over for first blood;
    // and a map that returns opens a new period. Among equal rivals "seen first" means the lower
    // player number: P1 is P0's nemesis with 2 kills although P2, also with 2, killed him earlier.
    const std::vector<Case> cases = {
        {"a suicide ends a spree",
         {{0, 0, 1, 10}, {0, 0, 2, 20}, {0, 0, 0, 30}, {0, 0, 1, 40}},
         {{0, &PF::kills, 3}, {0, &PF::deaths, 1}, {0, &PF::bestSpree, 2}, {1, &PF::deaths, 2}}},
        {"a map change ends a spree, a returning map too",
         {{0, 0, 1, 10}, {0, 0, 1, 20}, {1, 0, 1, 30}, {0, 0, 1, 40}, {0, 0, 1, 50}},
         {{0, &PF::kills, 5}, {0, &PF::bestSpree, 2}}},
        {"a death by a frag without a weapon ends the victim's spree",
         {{0, 0, 1, 10}, {0, 0, 1, 20}, {0, 1, 0, 30, kNone, 0}, {0, 0, 1, 40}},
         {{0, &PF::bestSpree, 2}, {0, &PF::deaths, 1}, {1, &PF::kills, 0}}},
        {"a frag without a weapon neither counts as a kill nor ends the killer's life",
         {{0, 0, 1, 10}, {0, 0, 2, 11, kNone, 0}, {0, 0, 1, 12}, {0, 0, 2, 13, 0, kNone}},
         {{0, &PF::kills, 2}, {0, &PF::bestSpree, 2}, {0, &PF::bestMulti, 2}, {2, &PF::deaths, 2}}},
        {"a player with only frags without a weapon",
         {{0, 0, 1, 10, kNone, 0}, {0, 0, 1, 11, 0, kNone}},
         {{0, &PF::kills, 0},
          {0, &PF::bestSpree, 0},
          {0, &PF::firstBloods, 0},
          {0, &PF::victim, -1},
          {1, &PF::nemesis, -1},
          {1, &PF::deaths, 2},
          {0, &PF::days, 1}}},
        {"a multi-kill: 3 seconds apart at most",
         {{0, 0, 1, 10}, {0, 0, 2, 13}, {0, 0, 1, 16}, {0, 0, 2, 20}, {0, 0, 1, 23}},
         {{0, &PF::bestMulti, 3}, {0, &PF::bestSpree, 5}}},
        {"a multi-kill across the turn of a minute and of a day",
         {{0, 0, 1, 58}, {0, 0, 2, 61}, {0, 0, 1, 86398}, {0, 0, 2, 86400}, {0, 0, 1, 86403}},
         {{0, &PF::bestMulti, 3}, {0, &PF::bestSpree, 5}, {1, &PF::bestMulti, 0}}},
        {"a 4-second gap breaks a multi-kill",
         {{0, 0, 1, 10}, {0, 0, 2, 14}},
         {{0, &PF::bestMulti, 0}, {0, &PF::bestSpree, 2}}},
        {"a death breaks a multi-kill",
         {{0, 0, 1, 10}, {0, 2, 0, 11}, {0, 0, 1, 12}, {0, 0, 2, 13}},
         {{0, &PF::bestMulti, 2}, {0, &PF::bestSpree, 2}}},
        {"a clock that steps back breaks a multi-kill; kills in the same second make one",
         {{0, 0, 1, 20}, {0, 0, 2, 19}, {0, 0, 1, 19}, {0, 0, 2, 19}},
         {{0, &PF::bestMulti, 3}, {0, &PF::bestSpree, 4}}},
        {"a map change breaks a multi-kill", {{0, 0, 1, 10}, {1, 0, 1, 11}}, {{0, &PF::bestMulti, 0}}},
        {"MultiKillSeconds 5 lets a 4-second gap pass",
         {{0, 0, 1, 10}, {0, 0, 2, 14}, {0, 0, 1, 20}},
         {{0, &PF::bestMulti, 2}},
         5},
        {"first blood: the first kill of each map period",
         {{0, 1, 1, 5}, {0, 2, 0, 6, kNone, 0}, {0, 1, 0, 10}, {0, 0, 1, 11}, {1, 0, 2, 20}, {0, 2, 1, 30}},
         {{1, &PF::firstBloods, 1}, {0, &PF::firstBloods, 1}, {2, &PF::firstBloods, 1}}},
        {"nemesis and favourite victim: the most kills, ties to the one seen first",
         {{0, 2, 0, 10}, {0, 1, 0, 20}, {0, 2, 0, 30}, {0, 1, 0, 40}, {0, 0, 2, 50}, {0, 0, 1, 60}, {0, 3, 0, 70}},
         {{0, &PF::nemesis, 1},
          {0, &PF::nemesisKills, 2},
          {0, &PF::victim, 1},
          {0, &PF::victimKills, 1},
          {1, &PF::victim, 0},
          {3, &PF::victimKills, 1}}},
        {"days start at 6: a night past midnight is one day",
         {{0, 0, 1, 22 * 3600}, {0, 0, 1, 86400 + 5 * 3600 + 3599}, {0, 0, 1, 86400 + 6 * 3600}},
         {{0, &PF::days, 2}, {1, &PF::days, 2}}},
        {"a day played again after another counts once",
         {{0, 0, 1, 12 * 3600}, {0, 0, 1, 86400 + 12 * 3600}, {0, 0, 1, 13 * 3600}},
         {{0, &PF::days, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glblInfo g = logOf(c.lines);
        // Only the multi-kill limit varies between cases; the start of the day stays at 6.
        const Feats f = tallied(g, featSettings(c.multiKillSeconds));
        for (const Expect& e : c.expect) {
            // The player number indexes the result directly, so an expectation may name only
            // players up to the highest number in the case's lines.
            EXPECT_EQ(f.players[static_cast<size_t>(e.player)].*e.field, e.value) << "player " << e.player;
        }
    }
}

// Tallies the same 20,000 lines on one thread and then on 2, 5 and 16, taking the single thread's
// result as the reference.
TEST(Feats, EverySplitOverThreadsGivesTheSameFeats) {
    std::vector<Line> lines;
    unsigned x = 7;
    auto next = [&](unsigned n) {
        // A fixed seed and unsigned arithmetic, which wraps by definition, give the same log on
        // each run. The upper bits are used because the low bits of such a generator repeat after
        // short periods.
        x = x * 1103515245u + 12345u;
        return static_cast<int>((x >> 16) % n);
    };
    for (int i = 0; i < 20000; ++i) {
        const int k = next(300);
        // One line in eight is made a suicide on purpose, so that sprees are cut often.
        const int v = next(8) == 0 ? k : next(300);
        // The map changes every 97 lines and comes round again after five. Successive stamps lie 0
        // to 4 seconds apart, so gaps fall on both sides of a limit of 3. The calls to next inside
        // the braces run from left to right, which keeps the sequence fixed.
        lines.push_back({i / 97 % 5, k, v, i * 2 - next(3), next(11), next(11)});
    }
    const glblInfo g = logOf(lines);
    Feats one;
    tallyFeats(g, Settings{}, one, Workers{1, 1});
    for (const int threads : {2, 5, 16}) {
        SCOPED_TRACE(threads);
        Feats split;
        tallyFeats(g, Settings{}, split, Workers{threads, 1});
        EXPECT_TRUE(split.players == one.players);
        // A record names a single holder among equals, so parts joined in the wrong order can show
        // here even where the players' own figures agree.
        EXPECT_EQ(split.bestSpree, one.bestSpree);
        EXPECT_EQ(split.bestMulti, one.bestMulti);
        EXPECT_EQ(split.periodKills, one.periodKills);
        EXPECT_EQ(split.dayKills, one.dayKills);
    }
}

// The parts read the lines in windows of a million: the sprees, map periods
// and first bloods that run across a window's end come out as on one thread.
TEST(Feats, FiguresAcrossTheWindowsOfLinesAreTheSameOnThreads) {
    std::vector<Line> lines;
    unsigned x = 11;
    auto next = [&](unsigned n) {
        x = x * 1103515245u + 12345u;
        return static_cast<int>((x >> 16) % n);
    };
    for (int i = 0; i < (1 << 20) + 30000; ++i) {
        const int k = next(300);
        // few kills (weapon None on most lines), so first bloods come late in a period
        const bool none = next(4) != 0;
        // One second a line spreads the log over thirteen calendar days, the last being 17 July,
        // so the simple date arithmetic of stampOf stays within the month.
        lines.push_back({i / 4999 % 3, k, next(16) == 0 ? k : next(300), i, none ? 10 : next(10), next(10)});
    }
    const glblInfo g = logOf(lines);
    Feats one;
    tallyFeats(g, Settings{}, one, Workers{1, 1});
    Feats split;
    // Three threads against one; the lines and settings are the same, so a difference can come
    // only from the split.
    tallyFeats(g, Settings{}, split, Workers{3, 1});
    EXPECT_TRUE(split.players == one.players);
    EXPECT_EQ(split.bestSpree, one.bestSpree);
    EXPECT_EQ(split.periodKills, one.periodKills);
}

TEST(Feats, FirstAndLastSeenAreTheStampsOfTheFirstAndLastLineInLogOrder) {
    // The third line is stamped earlier than the two before it, which sets log order apart from
    // clock order.
    const glblInfo g = logOf({{0, 0, 1, 100}, {0, 2, 0, 200}, {0, 1, 2, 50}});
    const Feats f = tallied(g);
    const PlayerFeats& p0 = f.players[0];
    EXPECT_EQ(p0.firstTime, 140);  // 00:01:40
    EXPECT_EQ(p0.lastTime, 320);   // 00:03:20
    // P2 first appears as the killer at second 200 and last as the victim at second 50, so his
    // last stamp is smaller than his first.
    const PlayerFeats& p2 = f.players[2];
    EXPECT_EQ(p2.firstTime, 320);
    EXPECT_EQ(p2.lastTime, 50);  // the last line, though its clock stepped back
}

TEST(Feats, RecordsHoldTheFirstBestAndGoToThePlayerSeenFirstAmongEquals) {
    // Everyone reaches a spree of 2 and kills 2 on one map; P1 (at 10, 11)
    // and P2 (at 50, 52) make a multi-kill of 2; P0 has 3 kills on the day.
    const glblInfo g = logOf(
        {{0, 1, 2, 10}, {0, 1, 2, 11}, {0, 0, 2, 30}, {0, 0, 2, 40}, {1, 2, 1, 50}, {1, 2, 0, 52}, {1, 0, 2, 60}});
    // P1 reaches a spree of 2 at second 11 and P0 only at 40, yet P0 holds the record: between
    // players the lower number wins, not the earlier moment.
    const Feats f = tallied(g);
    // Checks a whole record. Its map and time belong to the kill that reached the figure, which
    // for the day's record is P0's third kill, on map 1.
    auto check = [](const FeatRecord& r, int player, int figure, int map, int32_t time) {
        EXPECT_EQ(r.player, player);
        EXPECT_EQ(r.figure, figure);
        EXPECT_EQ(r.map, map);
        EXPECT_EQ(r.date, 19980705);
        EXPECT_EQ(r.time, time);
    };
    {
        SCOPED_TRACE("best spree");
        check(f.bestSpree, 0, 2, 0, 40);
    }
    {
        SCOPED_TRACE("best multi-kill");
        // P0 is no rival here: his kills lie 10 seconds or more apart, over the limit of 3.
        check(f.bestMulti, 1, 2, 0, 11);
    }
    {
        SCOPED_TRACE("most kills in one map period");
        check(f.periodKills, 0, 2, 0, 40);
    }
    {
        SCOPED_TRACE("most kills in one day");
        check(f.dayKills, 0, 3, 1, 100);  // 00:01:00, P0's third kill
    }
}

TEST(Feats, ADayOfPlayThatComesBackAddsToItsKills) {
    // P0 kills twice on day 0, once on day 1, then twice on day 0 again
    // (a log file of an earlier day read later); P1 plays day 1 only.
    const int day1 = 86400 + 12 * 3600;
    const glblInfo g = logOf({{0, 0, 1, 12 * 3600},
                              {0, 0, 1, 12 * 3600 + 10},
                              {0, 0, 1, day1},
                              {0, 1, 0, day1 + 10},
                              {0, 0, 1, 13 * 3600},
                              {0, 0, 1, 13 * 3600 + 10}});
    // The returning day must be joined to its first stretch both within one thread and when the
    // lines are divided between two.
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        Feats f;
        tallyFeats(g, featSettings(), f, Workers{threads, 1});
        EXPECT_EQ(f.players[0].days, 2);
        // Being killed counts as playing: P1 is the victim on day 0 and the killer on day 1, which
        // makes two days.
        EXPECT_EQ(f.players[1].days, 2);
        EXPECT_EQ(f.dayKills.player, 0);
        // 2 kills at noon and 2 after 13:00 of the same day, although a line of the next day
        // stands between them.
        EXPECT_EQ(f.dayKills.figure, 4);
    }
}

TEST(Feats, NoFragLinesGiveNoRecords) {
    // An empty log has no players either, so the list of feats is empty and a record without a
    // holder keeps player -1.
    const Feats f = tallied(logOf({}));
    EXPECT_TRUE(f.players.empty());
    EXPECT_EQ(f.bestSpree.player, -1);
    EXPECT_EQ(f.dayKills.player, -1);
}

TEST(Feats, AwardsGoToTheBestAndAmongEqualsToThePlayerSeenFirst) {
    std::vector<Line> lines;
    // P1 and P2 both get 3 frags with weapon 4; P2 has 2 more with weapon 1
    // and dies 20 times: 25 incidents, the only one with 20 or more.
    for (int i = 0; i < 3; ++i) lines.push_back({0, 1, 0, 10 * i, 4, 0});
    // Level with P1 at 3 frags with weapon 4, so this award is decided by the tie rule.
    for (int i = 0; i < 3; ++i) lines.push_back({0, 2, 0, 100 + 10 * i, 4, 0});
    for (int i = 0; i < 2; ++i) lines.push_back({0, 2, 0, 200 + 10 * i, 1, 0});
    // These give P0 20 frags. With his 8 deaths (3 + 3 + 2) he has 28 incidents, and P2 has 5 + 20
    // = 25, so both can compete for the best netto while P1, with 3, cannot.
    for (int i = 0; i < 20; ++i) lines.push_back({0, 0, 2, 300 + 10 * i, 0, 0});
    const TalliedRun r(lines);
    // award() returns null when there is no such row, so its presence is asserted before the
    // pointer is used.
    ASSERT_NE(r.award(AwardKind::kMostFrags), nullptr);
    EXPECT_EQ(r.award(AwardKind::kMostFrags)->player, 0);  // 20 frags
    ASSERT_NE(r.award(AwardKind::kWeaponFrags, 4), nullptr);
    EXPECT_EQ(r.award(AwardKind::kWeaponFrags, 4)->player, 1);
    EXPECT_EQ(r.award(AwardKind::kWeaponFrags, 4)->figure, 3);
    EXPECT_EQ(r.award(AwardKind::kWeaponFrags, 1)->player, 2);
    EXPECT_EQ(r.award(AwardKind::kWeaponFrags, 2), nullptr);  // no frags with weapon 2: no row
    ASSERT_NE(r.award(AwardKind::kBestNetto), nullptr);
    // P0 (20 frags, 6 deaths) and P2 (5 frags, 20 deaths) have 20 incidents or more
    EXPECT_EQ(r.award(AwardKind::kBestNetto)->player, 0);
    EXPECT_EQ(r.award(AwardKind::kSuicides), nullptr);  // nobody killed himself
    EXPECT_EQ(r.award(AwardKind::kDeaths)->player, 2);
    // The whole log is one map period and P1 makes its first kill, so there is a single first
    // blood to award.
    EXPECT_EQ(r.award(AwardKind::kFirstBloods)->player, 1);
    // the order of the table
    std::vector<AwardKind> kinds;
    for (const Award& a : r.g.feats.awards) kinds.push_back(a.kind);
    // The order of the enumerators is the order of the rows. Rows of the same kind, such as those
    // of weapons 1 and 4, may stand next to each other.
    EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end()));
}

TEST(Feats, BestNettoNeedsTwentyIncidents) {
    std::vector<Line> lines;
    // 19 kills give P0 and P1 19 incidents each, one short of the threshold; the line added below
    // brings both to exactly 20.
    for (int i = 0; i < 19; ++i) lines.push_back({0, 0, 1, 10 * i});
    const TalliedRun few(lines);
    EXPECT_EQ(few.award(AwardKind::kBestNetto), nullptr);
    lines.push_back({0, 0, 1, 500});
    const TalliedRun enough(lines);
    ASSERT_NE(enough.award(AwardKind::kBestNetto), nullptr);
    EXPECT_EQ(enough.award(AwardKind::kBestNetto)->player, 0);
    // 20 frags and no deaths give a whole 100, so the comparison can be exact.
    EXPECT_EQ(enough.award(AwardKind::kBestNetto)->figure, 100.0);
}

TEST(Feats, FavouriteWeaponPlacesAndPages) {
    // P0: 2 frags with weapon 3, 2 with weapon 5 (the lower number wins);
    // P1 and P2 only die; P3 kills without a weapon only.
    const TalliedRun r(
        {{0, 0, 1, 10, 5, 0}, {0, 0, 1, 20, 3, 0}, {0, 0, 2, 30, 5, 0}, {0, 0, 2, 40, 3, 0}, {0, 3, 1, 50, kNone, 0}},
        2);
    const auto& p = r.g.feats.players;
    // Weapon 5 was used first, but on equal frags the lower number decides, not the order of use.
    EXPECT_EQ(p[0].favouriteWeapon, 3);
    EXPECT_EQ(p[1].favouriteWeapon, -1);
    EXPECT_EQ(p[3].favouriteWeapon, -1);
    // activity: P0 4 incidents, P1 3, P2 2, P3 1; the two most active have pages
    EXPECT_EQ(p[0].activityPlace, 1);
    EXPECT_EQ(p[1].activityPlace, 2);
    // The frag without a weapon gives P3 no favourite weapon, but it still counts as his one
    // incident of activity.
    EXPECT_EQ(p[3].activityPlace, 4);
    EXPECT_TRUE(p[0].hasPage);
    EXPECT_TRUE(p[1].hasPage);
    EXPECT_FALSE(p[2].hasPage);
    EXPECT_EQ(r.g.feats.rankCount, 2);
    // Only being ranked is checked here; the exact places are compared with the ranking in the
    // next test.
    EXPECT_GT(p[0].rankPlace, 0);
    // A player without a page gets place 0, which means not ranked.
    EXPECT_EQ(p[2].rankPlace, 0);
}

// The places foreseen for the player pages are those the ranking step gives
// after the standard run's sorts.
TEST(Feats, ForeseenRankingPlacesAreTheRankingsOwn) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::vector<Line> lines;
        unsigned x = seed;
        auto next = [&](unsigned n) {
            x = x * 1103515245u + 12345u;
            return (x >> 16) % n;
        };
        // 5 to 44 players. With the cap of 30 pages below, a seed may leave some players without a
        // page or give one to everybody.
        const int players = 5 + static_cast<int>(next(40));
        for (int i = 0; i < 1500; ++i) {
            const int k = static_cast<int>(next(static_cast<unsigned>(players)));
            const int v = next(9) == 0 ? k : static_cast<int>(next(static_cast<unsigned>(players)));
            lines.push_back(
                {static_cast<int>(i / 300), k, v, i * 3, static_cast<int>(next(11)), static_cast<int>(next(11))});
        }
        // The constructor has already worked out the foreseen places, before any of the sorts
        // below has touched the list.
        TalliedRun r(lines, std::min(players, 30));
        PlayerList& list = r.table.players;
        test::captureStdout([&] {
            // The order of these calls matters: each works on the list and the matrix as the calls
            // before it left them.
            plInfoSort(r.g, list, kSortActivity);
            plInfoSort(r.g, list, kSortStatPlayersName);
            plInfoSort(r.g, list, kSortStatPlayersNetto);
            DetermineRealRankingPlayers(r.g, list);
            matrixInit(r.g);
            FillMatrixWithPlayerData(r.g, list);
            CalcRank(r.g, list);
        });
        ASSERT_EQ(r.g.feats.rankCount, r.g.rankCount);
        int ranked = 0;
        // Goes through the records rather than the sorted list; p.index ties each one to its feats
        // whatever the sorts did.
        for (const plyrInfo& p : r.table.records) {
            const PlayerFeats& pf = r.g.feats.players[static_cast<size_t>(p.index)];
            if (pf.rankPlace == 0) continue;
            ++ranked;
            // rankPos counts from 0 and rankPlace from 1, so the leader has 0 in one and 1 in the
            // other.
            EXPECT_EQ(pf.rankPlace, p.rankPos + 1) << p.name;
            EXPECT_DOUBLE_EQ(pf.rankScore, p.rankScore) << p.name;
        }
        // The loop skips players with place 0, so without this count a result that ranked too few
        // players would pass unnoticed.
        EXPECT_EQ(ranked, r.g.rankCount);
    }
}

}  // namespace
