// Glicko-2 by day of play: the games of each day gathered as counts of kills
// per pair of players, then every player of the day updated against the
// ratings that stood before it.
#include "stats/rating.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "stats/parallel.h"
#include "stats/rating_days.h"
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

struct State {
    std::vector<Standing> standing;
    std::vector<Opponent> face;    // mu and g(phi) as opponents see them today
    std::vector<DayPoint> points;  // in the order of the days
    explicit State(size_t count) : standing(count), face(count) {}
};

// Updates the players of one day's games `pairs` (by player, then opponent)
// in the runs [first, end) of `runs`, from the ratings before the day in
// `state`, into `out` (one per run).
void updateRuns(const std::vector<PairGames>& pairs, const std::vector<size_t>& runs, size_t first, size_t end,
                const State& state, std::vector<Glicko2>& out) {
    std::vector<Opponent> games;
    for (size_t k = first; k < end; ++k) {
        games.clear();
        for (size_t i = runs[k]; i < runs[k + 1]; ++i) {
            Opponent o = state.face[static_cast<size_t>(pairs[i].opponent)];
            o.wins = pairs[i].wins;
            o.losses = pairs[i].losses;
            games.push_back(o);
        }
        out[k] = update(state.standing[static_cast<size_t>(pairs[runs[k]].player)].now, games.data(), games.size());
    }
}

// The r that `p` gained over the last day of play (lastDay) and over the
// last 7 days, from the history.
void changes(PlayerRating& p, int64_t lastDay) {
    const std::vector<RatingPoint>& h = p.history;
    auto before = [&](int64_t day) {
        // r as it stood at the start of `day`
        const auto it =
            std::lower_bound(h.begin(), h.end(), day, [](const RatingPoint& x, int64_t d) { return x.day < d; });
        return it == h.begin() ? kRatingStart : std::prev(it)->r;
    };
    p.dayChange = p.r - before(lastDay);
    p.weekChange = p.r - before(lastDay - 6);
}

// One day's games and their updates: the pairs by player and opponent, the
// first pair of each player (and the end), one update per player.
struct DayWork {
    std::vector<PairGames> pairs;
    std::vector<size_t> runs;
    std::vector<Glicko2> next;
    size_t players() const { return runs.empty() ? 0 : runs.size() - 1; }
};

// The games of day `d` of `play` into `day`, with room for its updates.
void gatherDay(const glblInfo& g, const PlayDays& play, size_t d, std::vector<uint64_t>& codes,
               std::vector<uint64_t>& spare, DayWork& day) {
    stats::pairsOfDay(g, play, d, codes, spare, day.pairs);
    day.runs.clear();
    for (size_t i = 0; i < day.pairs.size(); ++i) {
        if (i == 0 || day.pairs[i].player != day.pairs[i - 1].player) day.runs.push_back(i);
    }
    day.runs.push_back(day.pairs.size());
    day.next.assign(day.players(), Glicko2{});
}

// The deviations of the players [part) of the day grown over the days of
// play they missed, and their faces as opponents.
void growDeviations(const DayWork& day, std::pair<size_t, size_t> part, int period, State& state) {
    for (size_t k = part.first; k < part.second; ++k) {
        const auto n = static_cast<size_t>(day.pairs[day.runs[k]].player);
        Standing& s = state.standing[n];
        if (s.lastPeriod >= 0) s.now.phi = idlePhi(s.now.phi, s.now.sigma, period - s.lastPeriod - 1);
        state.face[n] = {s.now.mu, glickoG(s.now.phi), 0, 0};
    }
}

// The updates of the players [part) of the day kept, with their games and
// the day's points.
void keepUpdates(const DayWork& day, std::pair<size_t, size_t> part, int period, int64_t dayNumber, State& state) {
    std::vector<DayPoint>& points = state.points;
    for (size_t r = part.first; r < part.second; ++r) {
        const int32_t n = day.pairs[day.runs[r]].player;
        const Glicko2& next = day.next[r];
        Standing& s = state.standing[static_cast<size_t>(n)];
        s.now = next;
        s.lastPeriod = period;
        for (size_t i = day.runs[r]; i < day.runs[r + 1]; ++i) s.games += day.pairs[i].wins + day.pairs[i].losses;
        points.push_back({n, {dayNumber, kRatingStart + kGlickoScale * next.mu, kGlickoScale * next.phi}});
    }
}

// Every player's history from the points of the days.
void fillHistories(State& state, Ratings& ratings) {
    std::vector<size_t> sizes(ratings.players.size());
    for (const DayPoint& p : state.points) ++sizes[static_cast<size_t>(p.player)];
    for (size_t n = 0; n < sizes.size(); ++n) ratings.players[n].history.reserve(sizes[n]);
    for (const DayPoint& p : state.points) ratings.players[static_cast<size_t>(p.player)].history.push_back(p.point);
    std::vector<DayPoint>().swap(state.points);
}

// Rates the days of `play` one after the other into `state`.
void rateDays(const glblInfo& g, const PlayDays& play, const Workers& w, State& state) {
    const size_t dayCount = play.days.size() - 1;
    // The games of the days are gathered a batch of days at a time, the days
    // of a batch side by side; the days are then rated one after the other.
    // Only a day of very many games splits its updates among the parts:
    // the parts of a day meet when it ends, and on a busy machine a meeting
    // can wait for a part that is not running.
    const int threads = w.partsFor(std::max(g.fragLineCount, 0));
    // While the days of one batch are rated, the games of the next batch are
    // gathered beside them, on the other parts.
    const int gatherers = std::max(threads - 1, 1);
    const size_t batch = static_cast<size_t>(gatherers) * 4;
    std::array<std::vector<DayWork>, 2> work{std::vector<DayWork>(batch), std::vector<DayWork>(batch)};
    std::vector<std::vector<uint64_t>> codes(static_cast<size_t>(gatherers));
    std::vector<std::vector<uint64_t>> spare(static_cast<size_t>(gatherers));
    auto gather = [&](size_t first, std::vector<DayWork>& into) {
        const size_t days = std::min(batch, dayCount - first);
        stats::runParts(gatherers, [&](int k) {
            const auto part = static_cast<size_t>(k);
            for (size_t d = part; d < days; d += static_cast<size_t>(gatherers))
                gatherDay(g, play, first + d, codes[part], spare[part], into[d]);
        });
    };
    auto rate = [&](size_t first, std::vector<DayWork>& from) {
        const size_t days = std::min(batch, dayCount - first);
        for (size_t d = 0; d < days; ++d) {
            DayWork& day = from[d];
            const int period = static_cast<int>(first + d);
            const std::pair<size_t, size_t> all(0, day.players());
            growDeviations(day, all, period, state);
            // a pair costs about what 8 frag lines of a tally cost
            const int parts = w.partsFor(static_cast<long long>(day.pairs.size()) * 8);
            stats::runParts(parts, [&](int k) {
                const auto [lo, hi] = stats::partRange(static_cast<int>(day.players()), parts, k);
                updateRuns(day.pairs, day.runs, static_cast<size_t>(lo), static_cast<size_t>(hi), state, day.next);
            });
            keepUpdates(day, all, period, play.days[first + d].first, state);
        }
    };
    if (dayCount > 0) gather(0, work[0]);
    for (size_t first = 0, b = 0; first < dayCount; first += batch, b ^= 1) {
        const size_t next = first + batch;
        if (threads == 1 || next >= dayCount) {
            rate(first, work[b]);
            if (next < dayCount) gather(next, work[b ^ 1]);
            continue;
        }
        stats::runParts(2, [&](int k) {
            if (k == 0)
                rate(first, work[b]);
            else
                gather(next, work[b ^ 1]);
        });
    }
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
    const size_t count = ratings.players.size();
    std::vector<int>& order = ratings.byPlace;
    order.resize(count);
    for (size_t n = 0; n < count; ++n) order[n] = static_cast<int>(n);
    const std::vector<PlayerRating>& pr = ratings.players;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const PlayerRating& x = pr[static_cast<size_t>(a)];
        const PlayerRating& y = pr[static_cast<size_t>(b)];
        if (x.cautious() != y.cautious()) return x.cautious() > y.cautious();
        if (x.r != y.r) return x.r > y.r;
        return a < b;
    });
    for (size_t i = 0; i < count; ++i) ratings.players[static_cast<size_t>(order[i])].place = static_cast<int>(i) + 1;
}

}  // namespace

std::shared_ptr<const Ratings> rateByDay(const glblInfo& g, const Settings& settings, const Workers& w) {
    auto ratings = std::make_shared<Ratings>();
    const size_t count = static_cast<size_t>(std::max(g.plCount, 0));
    ratings->players.resize(count);
    const PlayDays play = stats::playDaysOf(g, settings.dayStartsAt);
    State state(count);
    rateDays(g, play, w, state);
    fillHistories(state, *ratings);
    fillStandings(state, play, *ratings);
    fillPlaces(*ratings);
    countRivals(g, *ratings);
    return ratings;
}

}  // namespace zedo
