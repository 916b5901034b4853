// Glicko-2 by day of play: the games of each day gathered as counts of kills
// per pair of players, then every player of the day updated against the
// ratings that stood before it.
#include "stats/rating.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <span>

#include "stats/parallel.h"
#include "stats/rating_days.h"
#include "stats/rating_meeting.h"
#include "stats/rating_rivals.h"

namespace zedo {

namespace {

using stats::PairGames;
using stats::PlayDays;

constexpr double kPi = 3.14159265358979323846;
constexpr double kPhiMax = kRdStart / kGlickoScale;  // RD 350 on the Glicko-2 scale
constexpr double kEpsilon = 0.000001;                // where the volatility iteration stops

// The deviation after `idle` periods without a game.
double idlePhi(double phi, double sigma, int idle) {
    if (idle <= 0) return phi;
    return std::min(std::sqrt(phi * phi + idle * sigma * sigma), kPhiMax);
}

// The new volatility: the root of Glickman's f by the Illinois iteration.
double newSigma(double phi, double sigma, double v, double delta) {
    const double a = std::log(sigma * sigma);
    const double tau2 = kRatingTau * kRatingTau;
    const double phi2 = phi * phi;
    const double delta2 = delta * delta;
    auto f = [&](double x) {
        const double ex = std::exp(x);
        const double d = phi2 + v + ex;
        return ex * (delta2 - phi2 - v - ex) / (2.0 * d * d) - (x - a) / tau2;
    };
    double A = a;
    double B = 0.0;
    if (delta2 > phi2 + v) {
        B = std::log(delta2 - phi2 - v);
    } else {
        int k = 1;
        while (f(a - k * kRatingTau) < 0.0) ++k;
        B = a - k * kRatingTau;
    }
    double fA = f(A);
    double fB = f(B);
    while (std::fabs(B - A) > kEpsilon) {
        const double C = A + (A - B) * fA / (fB - fA);
        const double fC = f(C);
        if (fC * fB <= 0.0) {
            A = B;
            fA = fB;
        } else {
            fA /= 2.0;
        }
        B = C;
        fB = fC;
    }
    return std::exp(A / 2.0);
}

double expected(double mu, double muOpponent, double gOpponent) {
    return 1.0 / (1.0 + std::exp(-gOpponent * (mu - muOpponent)));
}

}  // namespace

double glickoG(double phi) { return 1.0 / std::sqrt(1.0 + 3.0 * phi * phi / (kPi * kPi)); }

double expectedShare(const Glicko2& a, const Glicko2& b) {
    return expected(a.mu, b.mu, glickoG(std::sqrt(a.phi * a.phi + b.phi * b.phi)));
}

Glicko2 toGlicko2(double r, double rd, double sigma) {
    return {(r - kRatingStart) / kGlickoScale, rd / kGlickoScale, sigma};
}

namespace {

// An opponent as a game against them weighs: mu and g(phi).
struct Opponent {
    double mu = 0.0;
    double g = 0.0;
    int wins = 0;
    int losses = 0;
};

// A player's rating after one period with the games `games` (at least one
// game), deviation capped at RD 350.
Glicko2 update(const Glicko2& before, const Opponent* games, size_t count) {
    double vInverse = 0.0;
    double sum = 0.0;
    for (size_t j = 0; j < count; ++j) {
        const Opponent& o = games[j];
        const double e = expected(before.mu, o.mu, o.g);
        vInverse += (o.wins + o.losses) * o.g * o.g * e * (1.0 - e);
        sum += o.g * (o.wins * (1.0 - e) - o.losses * e);
    }
    const double v = 1.0 / vInverse;
    const double delta = v * sum;
    Glicko2 after;
    after.sigma = newSigma(before.phi, before.sigma, v, delta);
    const double phiStar = std::sqrt(before.phi * before.phi + after.sigma * after.sigma);
    const double phi = 1.0 / std::sqrt(1.0 / (phiStar * phiStar) + 1.0 / v);
    after.phi = std::min(phi, kPhiMax);
    after.mu = before.mu + phi * phi * sum;
    return after;
}

}  // namespace

Glicko2 glicko2Update(const Glicko2& before, const std::vector<Glicko2Games>& games) {
    std::vector<Opponent> opponents;
    for (const Glicko2Games& o : games) opponents.push_back({o.mu, glickoG(o.phi), o.wins, o.losses});
    return update(before, opponents.data(), opponents.size());
}

namespace {

// Every player's state along the days, by player number.
struct Standing {
    Glicko2 now;
    int lastPeriod = -1;  // the last period played, -1: none yet
    int games = 0;
};

// A day's rating of one player, kept in the order of the days; put into the
// players' histories at the end.
struct DayPoint {
    int32_t player = 0;
    RatingPoint point;
};

// The players are shared among the parts by their numbers: part k updates
// the players n with n % parts == k on every day, so that a player's state
// is only ever written by one part.
struct State {
    std::vector<Standing> standing;
    // mu and g(phi) as opponents see them on a day, by the day's parity: the
    // faces of a day are made while the updates of the day before still read
    // the faces of theirs.
    std::array<std::vector<Opponent>, 2> face;
    // per part (player n's in points[n % owners]), in the order of the days
    std::vector<std::vector<DayPoint>> points;
    int owners = 1;  // the parts that ran
    State(size_t count, int parts)
        : standing(count),
          face{std::vector<Opponent>(count), std::vector<Opponent>(count)},
          points(static_cast<size_t>(parts)) {}
};

// One day's games and their updates: the pairs by player and opponent, the
// first pair of each player (and the end), one update per player.
struct DayWork {
    std::vector<PairGames> pairs;
    std::vector<size_t> runs;
    std::vector<Glicko2> next;
    // the players of each part (their places in runs), part by part
    std::vector<uint32_t> shares;
    std::vector<size_t> shareStart;  // parts + 1 entries
    size_t players() const { return runs.empty() ? 0 : runs.size() - 1; }
    int32_t player(size_t r) const { return pairs[runs[r]].player; }
    // The places of the players of part k.
    std::span<const uint32_t> share(int k) const {
        const auto at = static_cast<size_t>(k);
        return {shares.data() + shareStart[at], shareStart[at + 1] - shareStart[at]};
    }
};

// The part of the players of one day that one part works on: player n is
// part n % parts's on every day.
struct Share {
    int part = 0;
    int parts = 1;
};

// Updates the players of `share` of one day, from the ratings before the
// day in `state` and the day's faces `face`, into day.next.
void updateShare(DayWork& day, Share share, const State& state, const std::vector<Opponent>& face) {
    thread_local std::vector<Opponent> games;
    for (const uint32_t k : day.share(share.part)) {
        const int32_t n = day.player(k);
        games.clear();
        for (size_t i = day.runs[k]; i < day.runs[k + 1]; ++i) {
            Opponent o = face[static_cast<size_t>(day.pairs[i].opponent)];
            o.wins = day.pairs[i].wins;
            o.losses = day.pairs[i].losses;
            games.push_back(o);
        }
        day.next[k] = update(state.standing[static_cast<size_t>(n)].now, games.data(), games.size());
    }
}

// The r that `p` gained over the last day of play (lastDay) and over the
// last 7 days, from the history.
void changes(PlayerRating& p, int64_t lastDay) {
    const std::span<const RatingPoint> h = p.history;
    auto before = [&](int64_t day) {
        // r as it stood at the start of `day`
        const auto it =
            std::lower_bound(h.begin(), h.end(), day, [](const RatingPoint& x, int64_t d) { return x.day < d; });
        return it == h.begin() ? kRatingStart : std::prev(it)->r;
    };
    p.dayChange = p.r - before(lastDay);
    p.weekChange = p.r - before(lastDay - 6);
}

// The games of day `d` of `play` into `day`, with room for its updates.
void gatherDay(const glblInfo& g, const PlayDays& play, size_t d, int parts, stats::DayRoom& room, DayWork& day) {
    stats::pairsOfDay(g, play, d, room, day.pairs);
    day.runs.clear();
    for (size_t i = 0; i < day.pairs.size(); ++i) {
        if (i == 0 || day.pairs[i].player != day.pairs[i - 1].player) day.runs.push_back(i);
    }
    day.runs.push_back(day.pairs.size());
    day.next.assign(day.players(), Glicko2{});
    const size_t players = day.players();
    day.shareStart.assign(static_cast<size_t>(parts) + 1, 0);
    day.shares.resize(players);
    for (size_t r = 0; r < players; ++r) ++day.shareStart[static_cast<size_t>(day.player(r) % parts) + 1];
    for (size_t k = 0; k < static_cast<size_t>(parts); ++k) day.shareStart[k + 1] += day.shareStart[k];
    std::vector<size_t> place(day.shareStart.begin(), day.shareStart.end() - 1);
    for (size_t r = 0; r < players; ++r)
        day.shares[place[static_cast<size_t>(day.player(r) % parts)]++] = static_cast<uint32_t>(r);
}

// The deviations of the players of `share` of the day grown over the days of
// play they missed, and their faces as opponents into `face`.
void growDeviations(const DayWork& day, Share share, int period, State& state, std::vector<Opponent>& face) {
    for (const uint32_t k : day.share(share.part)) {
        const auto n = static_cast<size_t>(day.player(k));
        Standing& s = state.standing[n];
        if (s.lastPeriod >= 0) s.now.phi = idlePhi(s.now.phi, s.now.sigma, period - s.lastPeriod - 1);
        face[n] = {s.now.mu, glickoG(s.now.phi), 0, 0};
    }
}

// The updates of the players of `share` of the day kept, with their games
// and the day's points.
void keepUpdates(const DayWork& day, Share share, int period, int64_t dayNumber, State& state) {
    for (const uint32_t r : day.share(share.part)) {
        const int32_t n = day.player(r);
        std::vector<DayPoint>& points = state.points[static_cast<size_t>(n % state.owners)];
        const Glicko2& next = day.next[r];
        Standing& s = state.standing[static_cast<size_t>(n)];
        s.now = next;
        s.lastPeriod = period;
        for (size_t i = day.runs[r]; i < day.runs[r + 1]; ++i) s.games += day.pairs[i].wins + day.pairs[i].losses;
        points.push_back({n, {dayNumber, kRatingStart + kGlickoScale * next.mu, kGlickoScale * next.phi}});
    }
}

// Every player's history from the points of the days: one array, player by
// player and each in the order of the days, that the players' histories view.
// A player's points are all in one part, in the order of the days, so the
// parts count and place their own players side by side.
void fillHistories(State& state, Ratings& ratings) {
    const size_t count = ratings.players.size();
    const int parts = static_cast<int>(state.points.size());
    std::vector<size_t> at(count + 1);
    stats::runParts(parts, [&](int k) {
        for (const DayPoint& p : state.points[static_cast<size_t>(k)]) ++at[static_cast<size_t>(p.player) + 1];
    });
    for (size_t n = 0; n < count; ++n) at[n + 1] += at[n];
    ratings.points.resize(at[count]);
    for (size_t n = 0; n < count; ++n)
        ratings.players[n].history = std::span<const RatingPoint>(ratings.points.data() + at[n], at[n + 1] - at[n]);
    stats::runParts(parts, [&](int k) {
        std::vector<DayPoint>& part = state.points[static_cast<size_t>(k)];
        for (const DayPoint& p : part) ratings.points[at[static_cast<size_t>(p.player)]++] = p.point;
        std::vector<DayPoint>().swap(part);
    });
}

// Rates the days of `play` one after the other into `state`, on `parts`
// parts (fewer when the threads cannot be had). The games of the days are gathered a batch of days at a time, the
// days of a batch side by side; the days are then rated one after the other,
// each part updating its own players, and the parts meet once a day: the
// faces of a day must all stand before any update of the day reads them.
void rateDays(const glblInfo& g, const PlayDays& play, int parts, State& state) {
    const size_t dayCount = play.days.size() - 1;
    const size_t batch = static_cast<size_t>(parts) * 4;
    std::vector<DayWork> work(batch);
    std::vector<stats::DayRoom> rooms(static_cast<size_t>(parts));
    stats::Meeting meet;
    std::atomic<bool> alone{false};
    // the parts as many as ran: share.parts
    auto rateAll = [&](Share share) {
        const auto k = static_cast<size_t>(share.part);
        double waited = 0.0;  // part 0's time at the meetings of a batch, in seconds
        auto sync = [&] {
            if (share.parts == 1) return;
            const auto start = std::chrono::steady_clock::now();
            meet.arriveAndWait();
            if (k == 0) waited += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        for (size_t first = 0; first < dayCount; first += batch) {
            const auto batchStart = std::chrono::steady_clock::now();
            waited = 0.0;
            const size_t days = std::min(batch, dayCount - first);
            for (size_t d = k; d < days; d += static_cast<size_t>(share.parts))
                gatherDay(g, play, first + d, share.parts, rooms[k], work[d]);
            sync();
            for (size_t d = 0; d < days; ++d) {
                const size_t period = first + d;
                if (d > 0)
                    keepUpdates(work[d - 1], share, static_cast<int>(period - 1), play.days[period - 1].first, state);
                std::vector<Opponent>& face = state.face[period & 1];
                growDeviations(work[d], share, static_cast<int>(period), state, face);
                sync();
                updateShare(work[d], share, state, face);
            }
            keepUpdates(work[days - 1], share, static_cast<int>(first + days - 1), play.days[first + days - 1].first,
                        state);
            // On a busy machine the parts may wait for each other far longer
            // than they work: then part 0 goes on alone, its players being
            // every part's.
            if (k == 0 && share.parts > 1) {
                const double spent =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - batchStart).count();
                if (waited > 2.0 * (spent - waited)) alone.store(true);
            }
            sync();  // before the next batch is gathered into the same room
            if (share.parts > 1 && alone.load()) {
                if (k != 0) return;
                share = Share{0, 1};
            }
        }
    };
    stats::runMeetingParts(parts, meet, [&](int k, int running) {
        if (k == 0) state.owners = running;  // before any part passes the first meeting
        rateAll(Share{k, running});
    });
}

// Every player's rating as the log leaves it: r, RD grown to the last day of
// play, games, and the changes over the last day and week.
void fillStandings(const State& state, const PlayDays& play, Ratings& ratings) {
    const size_t count = ratings.players.size();
    const size_t dayCount = play.days.size() - 1;
    ratings.periods = static_cast<int>(dayCount);
    ratings.lastDay = dayCount == 0 ? 0 : play.days[dayCount - 1].first;
    for (size_t n = 0; n < count; ++n) {
        const Glicko2& now = state.standing[n].now;
        PlayerRating& p = ratings.players[n];
        p.games = state.standing[n].games;
        p.sigma = now.sigma;
        p.r = kRatingStart + kGlickoScale * now.mu;
        const int last = state.standing[n].lastPeriod;
        const int idle = last < 0 ? 0 : ratings.periods - 1 - last;
        p.rd = kGlickoScale * idlePhi(now.phi, now.sigma, idle);
        changes(p, ratings.lastDay);
    }
}

// The places: by the cautious estimate, then r, then the player number.
void fillPlaces(Ratings& ratings) {
    struct Key {
        double cautious;
        double r;
        int n;
    };
    const size_t count = ratings.players.size();
    std::vector<Key> keys(count);
    for (size_t n = 0; n < count; ++n) {
        const PlayerRating& p = ratings.players[n];
        keys[n] = {p.cautious(), p.r, static_cast<int>(n)};
    }
    std::sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) {
        if (x.cautious != y.cautious) return x.cautious > y.cautious;
        if (x.r != y.r) return x.r > y.r;
        return x.n < y.n;
    });
    std::vector<int>& order = ratings.byPlace;
    order.resize(count);
    for (size_t i = 0; i < count; ++i) {
        order[i] = keys[i].n;
        ratings.players[static_cast<size_t>(keys[i].n)].place = static_cast<int>(i) + 1;
    }
}

}  // namespace

std::shared_ptr<const Ratings> rateByDay(const glblInfo& g, const Settings& settings, const Workers& w) {
    auto ratings = std::make_shared<Ratings>();
    const size_t count = static_cast<size_t>(std::max(g.plCount, 0));
    ratings->players.resize(count);
    const int parts = w.partsFor(std::max(g.fragLineCount, 0));
    const PlayDays play = stats::playDaysOf(g, settings.dayStartsAt, parts);
    State state(count, parts);
    rateDays(g, play, parts, state);
    fillHistories(state, *ratings);
    fillStandings(state, play, *ratings);
    fillPlaces(*ratings);
    countRivals(g, *ratings, w);
    return ratings;
}

}  // namespace zedo
