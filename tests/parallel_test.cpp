// The per-map player tallies are counted in parts of the frag lines that
// have counters of their own, or in parts that split the players, and kept
// only for the maps a player played. Every way must give the counts of the
// rules: a frag counts for the victim's deaths and the killer's frags on the
// line's map, a suicide for the victim's suicides, a frag with weapon "None"
// for the killer's suicides and the victim's deaths.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/records.h"
#include "stats/global_tallies.h"
#include "stats/matches.h"
#include "stats/player_tallies.h"
#include "stats/ranking.h"
#include "stats/rating.h"
#include "stats/workers.h"
#include "test_util.h"

using namespace zedo;

namespace {

void checkPerMapCounts(int players, int maps, int lines, unsigned seed, int threads) {
    std::mt19937 rng(seed);
    glblInfo g;
    g.plCount = players;
    g.mapCount = maps;
    for (int i = 0; i < lines; ++i) {
        fragLine f;
        f.date = 19981005;
        f.time = 120000 + i % 60;
        f.map = static_cast<int>(rng() % static_cast<unsigned>(maps));
        f.victim = static_cast<int>(rng() % static_cast<unsigned>(players));
        f.killer = rng() % 10 == 0 ? f.victim : static_cast<int>(rng() % static_cast<unsigned>(players));
        f.victimWeap = static_cast<int>(rng() % 12) - 1;  // -1 .. 10
        f.killerWeap = static_cast<int>(rng() % 12) - 1;
        f.dmgType = static_cast<int>(rng() % 14) - 1;
        g.fragLines.push_back(f);
    }
    g.fragLineCount = lines;
    const Workers w{threads, 1};
    MapChanges(g, w);
    PlayerTable table;
    plyrInfoInit(table, players);
    plFragsDeathsSuis(g, table.players, w);

    // [player, map] -> frags, deaths, suicides
    std::map<std::pair<int, int>, std::tuple<int, int, int>> want;
    for (const fragLine& f : g.fragLines) {
        if (f.victim == f.killer) {
            ++std::get<2>(want[{f.victim, f.map}]);
        } else if (f.victimWeap != kWeapNone && f.killerWeap != kWeapNone) {
            ++std::get<1>(want[{f.victim, f.map}]);
            ++std::get<0>(want[{f.killer, f.map}]);
        } else {
            ++std::get<2>(want[{f.killer, f.map}]);
            ++std::get<1>(want[{f.victim, f.map}]);
        }
    }
    size_t entries = 0;
    for (const plyrInfo& p : table.records) {
        for (size_t i = 1; i < p.perMap.size(); ++i) ASSERT_LT(p.perMap[i - 1].map, p.perMap[i].map);
        for (const MapTally& t : p.perMap) {
            const auto it = want.find({p.index, t.map});
            ASSERT_NE(it, want.end()) << "player " << p.index << " has an entry for map " << t.map;
            ASSERT_EQ((std::tuple<int, int, int>{t.frags, t.deaths, t.suis}), it->second)
                << players << " players, " << maps << " maps, " << threads << " threads: player " << p.index << " map "
                << t.map;
        }
        entries += p.perMap.size();
    }
    // and no (player, map) of the log is missing
    EXPECT_EQ(entries, want.size());
}

TEST(TalliesEquivalence, PerMapCountsWithCountersForEveryPart) {
    for (int threads : {1, 2, 7}) checkPerMapCounts(300, 25, 20000, 1, threads);
}

TEST(TalliesEquivalence, PerMapCountsWhenThePartsSplitThePlayers) {
    // 20,000 players on 7 threads: counters for every part; 60,000: seven
    // slices of the players, each counted by a part of its own
    checkPerMapCounts(20000, 1000, 20000, 2, 7);
    checkPerMapCounts(60000, 40, 20000, 3, 7);
    // lines enough for several windows of the parts' lists
    checkPerMapCounts(60000, 30, 700000, 4, 5);
}

// Every figure the statistics steps leave in the records, as text.
template <class A>
void put(std::ostringstream& o, const A& a) {
    for (int v : a) o << v << ',';
    o << ';';
}

std::string allTallies(glblInfo& g, PlayerTable& table, const Workers& w) {
    testing::internal::CaptureStdout();
    MapChanges(g, w);
    PlayersPerMap(g, w);
    FragsDeathsSuis(g, w);
    FillweapFDMatrix(g, w);
    plyrInfoInit(table, g.plCount);
    plSeenInMaps(g, table.players, w);
    plFragsDeathsSuis(g, table.players, w);
    plFPH(g, table.players);
    plNettoPercent(g, table.players);
    plWeaponDetails(g, table.players, g.plCount);
    // the ranking's matrix of kills among the ranked players
    g.statPlayers = std::min(g.plCount, kMaxStatPlayers);
    DetermineRealRankingPlayers(g, table.players);
    matrixInit(g);
    FillMatrixWithPlayerData(g, table.players, w);
    const std::shared_ptr<const Ratings> ratings = rateByDay(g, Settings{}, w);
    std::ostringstream o;
    o << testing::internal::GetCapturedStdout();
    o << g.mapChangeCount << ' ' << g.plServed << ' ' << g.totalFrags << ' ' << g.totalSuis << '\n';
    put(o, g.mapChangeIdx);
    put(o, g.plPerMapChange);
    put(o, g.mapTime);
    put(o, g.suisPerDmg);
    put(o, g.incPerDmg);
    put(o, g.fragsPerWeap);
    put(o, g.deathsPerWeap);
    for (const WeapCounts& row : g.weapFDMatrix) put(o, row);
    for (const std::vector<int>& row : g.rankMatrix) put(o, row);
    for (const plyrInfo& p : table.records) {
        o << '\n'
          << p.index << ' ' << p.name << ' ' << p.connects << ' ' << p.incSum << ' ' << p.detail->altIncSum << ' '
          << p.netto << ' ';
        const PageDetail& detail = *p.detail;
        for (const auto* a : {&p.frags, &detail.deaths, &detail.altFrags, &detail.altDeaths}) put(o, *a);
        for (const auto* a : {&detail.suis, &detail.dmgTypes, &detail.altSuis}) put(o, *a);
        for (const MapTally& t : p.perMap)
            o << t.map << ':' << t.frags << '/' << t.deaths << '/' << t.suis << '/' << t.fph << ' ';
        // the rating, to the last bit
        const PlayerRating& r = ratings->players[static_cast<size_t>(p.index)];
        o << std::hexfloat << r.r << ' ' << r.rd << ' ' << r.sigma << std::defaultfloat << ' ' << r.games << ' '
          << r.place << ' ' << r.history.size();
        for (const RatingPoint& d : r.history) o << ' ' << d.day << ':' << std::hexfloat << d.r << std::defaultfloat;
    }
    // the matches, with their names and scoreboards
    for (const Match& m : cutMatches(g, Settings{}, w)) {
        o << '\n'
          << m.fileBase << ' ' << m.firstLine << ' ' << m.incidents << ' ' << m.longestSpree.player << ':'
          << m.longestSpree.figure << ' ' << m.fastestMulti.player << ':' << m.fastestMulti.seconds;
        for (const MatchPlayer& p : m.players)
            o << ' ' << p.player << ':' << p.frags << '/' << p.deaths << '/' << p.suis << '/' << p.bestMulti << '/'
              << p.mainWeapon;
    }
    return o.str();
}

TEST(TalliesEquivalence, EverySplitOfTheWorkGivesTheSameFigures) {
    // Map periods of 1 to 40 lines, maps that return, a crowd of a few players
    // per period; both alternate-fire flags, weapons -1..10, damage -1..12.
    // 40 players: counters for every part; 20,000 and 40,000: counters for
    // every part on few threads, slices of the players over the parts on many.
    for (const int players : {40, 20000, 40000}) {
        std::mt19937 rng(static_cast<unsigned>(players));
        glblInfo g;
        g.plCount = players;
        g.mapCount = 60;
        for (int p = 0; p < players; ++p) g.plNames.push_back(test::numbered("P", p));
        int map = 0;
        int stamp = 0;
        while (g.fragLines.size() < 30000) {
            map = static_cast<int>(rng() % 60);
            const int run = 1 + static_cast<int>(rng() % 40);
            const int base = static_cast<int>(rng() % static_cast<unsigned>(players));
            for (int i = 0; i < run; ++i) {
                fragLine f;
                stamp += static_cast<int>(rng() % 20);
                f.date = 19981005 + stamp / 86400;
                f.time = stamp % 86400 / 3600 * 10000 + stamp % 3600 / 60 * 100 + stamp % 60;
                f.map = map;
                f.victim = (base + static_cast<int>(rng() % 6)) % players;
                f.killer = rng() % 8 == 0 ? f.victim : (base + static_cast<int>(rng() % 6)) % players;
                f.victimWeap = static_cast<int>(rng() % 12) - 1;
                f.killerWeap = static_cast<int>(rng() % 12) - 1;
                f.dmgType = static_cast<int>(rng() % 14) - 1;
                f.victimAlt = rng() % 3 == 0;
                f.killerAlt = rng() % 4 == 0;
                g.fragLines.push_back(f);
            }
        }
        g.fragLineCount = static_cast<int>(g.fragLines.size());
        glblInfo one = g;
        PlayerTable oneTable;
        const std::string want = allTallies(one, oneTable, Workers{1, 1});
        for (const Workers w : {Workers{2, 1}, Workers{3, 7}, Workers{7, 1}, Workers{64, 1}}) {
            glblInfo again = g;
            PlayerTable table;
            const std::string got = allTallies(again, table, w);
            // the first line that differs, not all of them
            std::istringstream a(got), b(want);
            std::string gotLine, wantLine;
            while (std::getline(a, gotLine) && std::getline(b, wantLine) && gotLine == wantLine) {
            }
            EXPECT_EQ(got.size(), want.size()) << players << " players, " << w.threads << " threads";
            EXPECT_EQ(gotLine, wantLine) << players << " players, " << w.threads << " threads";
        }
    }
}

}  // namespace
