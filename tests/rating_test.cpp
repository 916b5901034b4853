// The skill rating: Glicko-2 with a day of play as the rating period.
#include "stats/rating.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "base/dates.h"
#include "fixtures.h"
#include "log_reader_util.h"
#include "model/records.h"
#include "stats/rating_rivals.h"
#include "stats/workers.h"
#include "test_util.h"

using namespace zedo;

namespace {

int64_t dayOf(int date) { return dayOfStamp(date, 120000, 0); }

TEST(Rating, GlickmansExample) {
    const Glicko2 before = toGlicko2(1500, 200, 0.06);
    const std::vector<Glicko2Games> games = {
        {toGlicko2(1400, 30, 0.06).mu, toGlicko2(1400, 30, 0.06).phi, 1, 0},
        {toGlicko2(1550, 100, 0.06).mu, toGlicko2(1550, 100, 0.06).phi, 0, 1},
        {toGlicko2(1700, 300, 0.06).mu, toGlicko2(1700, 300, 0.06).phi, 0, 1},
    };
    const Glicko2 after = glicko2Update(before, games);
    EXPECT_NEAR(kRatingStart + kGlickoScale * after.mu, 1464.06, 0.01);
    EXPECT_NEAR(kGlickoScale * after.phi, 151.52, 0.01);
    EXPECT_NEAR(after.sigma, 0.05999, 0.00001);
}

// Player 0 kills player 1 three times on Monday (the night past midnight
// belongs to it) and once on Tuesday; player 1's suicide is no game. The
// figures are the formulas worked by hand.
TEST(Rating, OneSidedPairByTheFormulas) {
    const glblInfo g =
        test::recordsOf({test::stampedFrag(19981005, 210000, 1, 0), test::stampedFrag(19981005, 230000, 1, 0),
                         test::stampedFrag(19981006, 20000, 1, 0), test::stampedFrag(19981006, 30000, 1, 1),
                         test::stampedFrag(19981006, 200000, 1, 0)},
                        2);
    const auto ratings = rateByDay(g, Settings{});
    ASSERT_EQ(ratings->periods, 2);
    EXPECT_EQ(ratings->lastDay, dayOf(19981006));
    const PlayerRating& a = ratings->players[0];
    const PlayerRating& b = ratings->players[1];
    ASSERT_EQ(a.history.size(), 2u);
    EXPECT_EQ(a.history[0].day, dayOf(19981005));
    EXPECT_NEAR(a.history[0].r, 1799.6258037737, 1e-6);
    EXPECT_NEAR(a.history[0].rd, 227.7354024900, 1e-6);
    EXPECT_NEAR(b.history[0].r, 1200.3741962263, 1e-6);
    EXPECT_NEAR(a.r, 1812.7740557279, 1e-6);
    EXPECT_NEAR(a.rd, 221.2858939712, 1e-6);
    EXPECT_NEAR(a.sigma, 0.0600000886, 1e-9);
    EXPECT_NEAR(b.r, 1187.2259442721, 1e-6);
    EXPECT_NEAR(b.rd, 221.2858939712, 1e-6);
    EXPECT_EQ(a.games, 4);
    EXPECT_EQ(b.games, 4);
    EXPECT_NEAR(a.dayChange, 1812.7740557279 - 1799.6258037737, 1e-6);
    EXPECT_NEAR(a.weekChange, 312.7740557279, 1e-6);
    EXPECT_EQ(a.place, 1);
    EXPECT_EQ(b.place, 2);
    EXPECT_EQ(ratings->byPlace, (std::vector<int>{0, 1}));
}

// A day on which a player did not play grows their deviation; a calendar day
// on which nobody played is no period at all; a player never met stays new.
TEST(Rating, IdleDaysGrowTheDeviationOnlyOnDaysOfPlay) {
    const glblInfo g =
        test::recordsOf({test::stampedFrag(19981005, 200000, 1, 0), test::stampedFrag(19981006, 200000, 3, 2),
                         test::stampedFrag(19981020, 200000, 2, 3), test::stampedFrag(19981021, 200000, 0, 1)},
                        5);
    const auto ratings = rateByDay(g, Settings{});
    ASSERT_EQ(ratings->periods, 4);
    const PlayerRating& a = ratings->players[0];
    ASSERT_EQ(a.history.size(), 2u);
    // before the fourth day: grown over the two days of play between
    const double phi = a.history[0].rd / kGlickoScale;
    const double sigma0 = 0.0600005157;  // after the first day, as worked by hand
    const Glicko2 opponent = toGlicko2(ratings->players[1].history[0].r, ratings->players[1].history[0].rd, sigma0);
    const Glicko2 grown{toGlicko2(a.history[0].r, 0, 0).mu, std::sqrt(phi * phi + 2 * sigma0 * sigma0), sigma0};
    const Glicko2 opponentGrown{opponent.mu, std::sqrt(opponent.phi * opponent.phi + 2 * sigma0 * sigma0), sigma0};
    const Glicko2 byHand = glicko2Update(grown, {{opponentGrown.mu, opponentGrown.phi, 0, 1}});
    EXPECT_NEAR(a.r, kRatingStart + kGlickoScale * byHand.mu, 1e-4);
    EXPECT_NEAR(a.rd, kGlickoScale * byHand.phi, 1e-4);
    // players 2 and 3 last played on the third day: one day of growth
    const PlayerRating& c = ratings->players[2];
    const double cPhi = c.history.back().rd / kGlickoScale;
    EXPECT_NEAR(c.rd, kGlickoScale * std::sqrt(cPhi * cPhi + c.sigma * c.sigma), 1e-9);
    EXPECT_EQ(c.dayChange, 0.0);                    // did not play on the last day
    EXPECT_EQ(a.weekChange, a.r - a.history[0].r);  // 5 Oct is before the last 7 days
    EXPECT_NE(c.weekChange, 0.0);                   // 20 Oct is within the last 7 days
    // player 4 never played: a new player's rating, the last place
    const PlayerRating& e = ratings->players[4];
    EXPECT_EQ(e.r, kRatingStart);
    EXPECT_EQ(e.rd, kRdStart);
    EXPECT_EQ(e.games, 0);
    EXPECT_TRUE(e.history.empty());
    EXPECT_EQ(e.place, 5);
}

// Many players: shuffling the lines within their day changes no bit, and
// neither does splitting a day's updates over parts.
TEST(Rating, OrderWithinADayAndTheSplitChangeNoBit) {
    std::mt19937 rng(7);
    std::vector<fragLine> lines;
    for (int day = 0; day < 6; ++day) {
        for (int i = 0; i < 3000; ++i) {
            const unsigned players = day < 3 ? 40 : 25;
            const int victim = static_cast<int>(rng() % players);
            const int killer = rng() % 20 == 0 ? victim : static_cast<int>(rng() % players);
            lines.push_back(test::stampedFrag(19981005 + day, 100000 + i % 100 * 100, victim, killer));
        }
    }
    const glblInfo plain = test::recordsOf(lines, 40);
    for (int day = 0; day < 6; ++day) {
        std::shuffle(lines.begin() + day * 3000, lines.begin() + (day + 1) * 3000, rng);
    }
    const glblInfo shuffled = test::recordsOf(lines, 40);
    const auto a = rateByDay(plain, Settings{});
    Workers split;
    split.threads = 4;
    split.minLines = 1;
    for (const auto& b : {rateByDay(shuffled, Settings{}), rateByDay(shuffled, Settings{}, split)}) {
        ASSERT_EQ(b->players.size(), a->players.size());
        for (size_t n = 0; n < a->players.size(); ++n) {
            const PlayerRating& x = a->players[n];
            const PlayerRating& y = b->players[n];
            EXPECT_EQ(x.r, y.r) << n;
            EXPECT_EQ(x.rd, y.rd) << n;
            EXPECT_EQ(x.sigma, y.sigma) << n;
            EXPECT_EQ(x.games, y.games) << n;
            EXPECT_EQ(x.place, y.place) << n;
            ASSERT_EQ(x.history.size(), y.history.size()) << n;
            for (size_t d = 0; d < x.history.size(); ++d) EXPECT_EQ(x.history[d].r, y.history[d].r) << n;
        }
    }
    // the players missing from the last three days are idle there
    EXPECT_EQ(a->players[30].history.size(), 3u);
    EXPECT_GT(a->players[30].rd, a->players[30].history.back().rd);
}

TEST(Rating, ExpectedShareFromBothDeviations) {
    const Glicko2 a = toGlicko2(1700, 50, 0.06);
    const Glicko2 b = toGlicko2(1500, 120, 0.06);
    const double g = 1.0 / std::sqrt(1.0 + 3.0 * (a.phi * a.phi + b.phi * b.phi) / (M_PI * M_PI));
    EXPECT_NEAR(expectedShare(a, b), 1.0 / (1.0 + std::exp(-g * (a.mu - b.mu))), 1e-12);
    EXPECT_NEAR(expectedShare(a, b) + expectedShare(b, a), 1.0, 1e-12);
    EXPECT_EQ(expectedShare(a, a), 0.5);
}

// The names of an alias are one player and an ignored name is nobody: the
// ratings of the log as read with the settings are those of the log with
// the names rewritten by hand.
TEST(Rating, AliasesAreOnePlayerAndIgnoredNamesNoOpponent) {
    using test::fragText;
    NameRules rules;
    rules.addIgnore("Player");
    std::string why;
    ASSERT_TRUE(rules.addAlias("Mephisto/Meph", why)) << why;
    const std::string log = fragText("19981005200000", "DM-A", "Meph", "Bob") +
                            fragText("19981005200100", "DM-A", "Player", "Bob") +     // ignored
                            fragText("19981005200200", "DM-A", "Mephisto", "Meph") +  // a suicide
                            fragText("19981005200300", "DM-A", "Carl", "Bob") +
                            fragText("19981006200000", "DM-A", "Bob", "Mephisto") +
                            fragText("19981006200100", "DM-A", "Bob", "Player");  // ignored
    const std::string byHand = fragText("19981005200000", "DM-A", "Mephisto", "Bob") +
                               fragText("19981005200200", "DM-A", "Mephisto", "Mephisto") +
                               fragText("19981005200300", "DM-A", "Carl", "Bob") +
                               fragText("19981006200000", "DM-A", "Bob", "Mephisto");
    const test::LogRun with = test::readLog(log, {}, rules);
    const test::LogRun plain = test::readLog(byHand);
    ASSERT_EQ(with.g.plNames, (std::vector<std::string>{"Mephisto", "Bob", "Carl"}));
    ASSERT_EQ(plain.g.plNames, with.g.plNames);
    const auto a = rateByDay(with.g, Settings{});
    const auto b = rateByDay(plain.g, Settings{});
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(a->players[n].r, b->players[n].r) << n;
        EXPECT_EQ(a->players[n].rd, b->players[n].rd) << n;
        EXPECT_EQ(a->players[n].games, b->players[n].games) << n;
    }
    EXPECT_EQ(a->players[0].games, 2);  // the suicide is no game
    EXPECT_EQ(a->players[1].games, 3);
}

// The rating worked the plain way: the lines sorted into their days by a
// map, each day's games counted in a map by player and opponent, and every
// player of the day updated by glicko2Update against the ratings before it.
struct PlainRating {
    std::vector<PlayerRating> players;
    std::vector<std::vector<RatingPoint>> history;
    std::vector<std::vector<Rival>> rivals;  // by opponent number
};

PlainRating plainRating(const glblInfo& g, int dayStartsAt) {
    const double phiMax = kRdStart / kGlickoScale;
    auto idlePhi = [&](double phi, double sigma, int idle) {
        if (idle <= 0) return phi;
        return std::min(std::sqrt(phi * phi + idle * sigma * sigma), phiMax);
    };
    std::map<int64_t, std::vector<const fragLine*>> days;
    for (const fragLine& f : g.fragLines) days[dayOfStamp(f.date, f.time, dayStartsAt)].push_back(&f);
    const auto count = static_cast<size_t>(g.plCount);
    std::vector<Glicko2> now(count);
    std::vector<int> last(count, -1);
    PlainRating out;
    out.players.resize(count);
    out.history.resize(count);
    std::vector<std::map<int, Rival>> met(count);
    for (const fragLine& f : g.fragLines) {
        if (f.killer == f.victim) continue;
        ++met[static_cast<size_t>(f.killer)][f.victim].kills;
        ++met[static_cast<size_t>(f.victim)][f.killer].deaths;
    }
    out.rivals.resize(count);
    for (size_t n = 0; n < count; ++n) {
        for (auto [opponent, r] : met[n]) {
            r.opponent = opponent;
            out.rivals[n].push_back(r);
        }
    }
    int period = 0;
    for (const auto& [day, lines] : days) {
        std::map<std::pair<int, int>, std::pair<int, int>> games;  // (player, opponent) -> (wins, losses)
        for (const fragLine* f : lines) {
            if (f->killer == f->victim) continue;
            ++games[{f->killer, f->victim}].first;
            ++games[{f->victim, f->killer}].second;
        }
        std::map<int, Glicko2> before;
        for (const auto& [pair, wl] : games) {
            const auto n = static_cast<size_t>(pair.first);
            if (before.count(pair.first)) continue;
            if (last[n] >= 0) now[n].phi = idlePhi(now[n].phi, now[n].sigma, period - last[n] - 1);
            before[pair.first] = now[n];
        }
        std::map<int, std::vector<Glicko2Games>> byPlayer;
        for (const auto& [pair, wl] : games) {
            const Glicko2& o = before[pair.second];
            byPlayer[pair.first].push_back({o.mu, o.phi, wl.first, wl.second});
            out.players[static_cast<size_t>(pair.first)].games += wl.first + wl.second;
        }
        for (const auto& [n, played] : byPlayer) {
            const auto k = static_cast<size_t>(n);
            now[k] = glicko2Update(before[n], played);
            last[k] = period;
            out.history[k].push_back({day, kRatingStart + kGlickoScale * now[k].mu, kGlickoScale * now[k].phi});
        }
        ++period;
    }
    for (size_t n = 0; n < count; ++n) {
        PlayerRating& p = out.players[n];
        p.r = kRatingStart + kGlickoScale * now[n].mu;
        p.rd = kGlickoScale * idlePhi(now[n].phi, now[n].sigma, last[n] < 0 ? 0 : period - 1 - last[n]);
        p.sigma = now[n].sigma;
    }
    std::vector<size_t> order(count);
    for (size_t n = 0; n < count; ++n) order[n] = n;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const PlayerRating& x = out.players[a];
        const PlayerRating& y = out.players[b];
        return x.cautious() != y.cautious() ? x.cautious() > y.cautious() : x.r > y.r;
    });
    for (size_t i = 0; i < count; ++i) out.players[order[i]].place = static_cast<int>(i) + 1;
    return out;
}

// A randomised log of many days whose clock steps back now and then (lines
// of an earlier day come after later ones), with suicides, idle players and
// days without play: the ratings on 1 and on several parts are those worked
// the plain way, to the last bit. Both days of many games and many days of
// a few games each (more days than the parts gather ahead, most of a day's
// blocks of updates empty).
TEST(Rating, SameAsThePlainWayOnEveryPartCount) {
    struct Log {
        int lines;
        int days;
    };
    for (const Log log : {Log{40000, 40}, Log{3000, 300}}) {
        std::mt19937 rng(33);
        std::vector<fragLine> lines;
        constexpr int kPlayers = 300;
        for (int i = 0; i < log.lines; ++i) {
            int day = static_cast<int>(static_cast<long long>(i) * log.days / log.lines);
            if (rng() % 50 == 0)
                day = static_cast<int>(rng() % static_cast<unsigned>(log.days));  // a line of another day
            if (day % 7 == 6) day -= 1;                                           // nobody plays on the seventh day
            const int crowd = static_cast<int>(rng() % 8);                        // a few players of each day's crowd
            const int victim = (day * 37 + crowd * 11 + static_cast<int>(rng() % 20)) % kPlayers;
            const int killer = rng() % 15 == 0 ? victim : (day * 37 + static_cast<int>(rng() % 90)) % kPlayers;
            const int second = static_cast<int>(rng() % 86400);
            lines.push_back(test::stampedFrag(20240101 + day % 28 + (day / 28) * 100,
                                              second / 3600 * 10000 + second % 3600 / 60 * 100 + second % 60, victim,
                                              killer));
        }
        glblInfo g = test::recordsOf(lines, kPlayers + 5);  // five players never play
        g.statPlayers = 12;                                 // the players with a page get their rivals counted
        for (int n = 0; n < 12; ++n) g.feats.activityOrder.push_back(n * 25);
        Settings settings;
        settings.dayStartsAt = 6;
        const PlainRating want = plainRating(g, settings.dayStartsAt);
        for (const int threads : {1, 2, 3, 8}) {
            const auto got = rateByDay(g, settings, Workers{threads, 1});
            SCOPED_TRACE(testing::Message() << log.days << " days, " << threads << " threads");
            ASSERT_EQ(got->players.size(), want.players.size());
            for (size_t n = 0; n < want.players.size(); ++n) {
                const PlayerRating& x = want.players[n];
                const PlayerRating& y = got->players[n];
                ASSERT_EQ(x.r, y.r) << "player " << n;
                ASSERT_EQ(x.rd, y.rd) << "player " << n;
                ASSERT_EQ(x.sigma, y.sigma) << "player " << n;
                ASSERT_EQ(x.games, y.games) << "player " << n;
                ASSERT_EQ(x.place, y.place) << "player " << n;
                ASSERT_EQ(want.history[n].size(), y.history.size()) << "player " << n;
                ASSERT_EQ(want.rivals[n], rivalsOf(g, *got, static_cast<int>(n))) << "player " << n;
                for (size_t d = 0; d < y.history.size(); ++d) {
                    ASSERT_EQ(want.history[n][d].day, y.history[d].day) << n;
                    ASSERT_EQ(want.history[n][d].r, y.history[d].r) << n;
                    ASSERT_EQ(want.history[n][d].rd, y.history[d].rd) << n;
                }
            }
        }
    }
}

}  // namespace
