// Glicko-2 by day of play: the games of each day gathered as counts of kills
// per pair of players, then every player of the day updated against the
// ratings that stood before it.
#include "stats/rating.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <span>
#include <thread>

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

// A player's state along the days: its rating as it stood after a day of
// play, twice, the one the updates of a day read and the one the player's
// update of the day writes. `period` tells which is which: the updates of
// day d read the later of the two written before d, and the player's update
// writes the other, so that no update of a day reads what another writes.
// The games and days played are written only by the player's updates, one
// day at a time. One cache line per player.
struct alignas(64) PlayerState {
    Glicko2 now[2];
    std::atomic<int> period[2] = {-1, -1};  // the period each was written for, -1: the start
    int games = 0;
    int plays = 0;  // the days played so far: the place of the next point in the history
    // Which of the two the updates of period `d` read.
    int before(int d) const {
        const int p0 = period[0].load(std::memory_order_relaxed);
        const int p1 = period[1].load(std::memory_order_relaxed);
        if (p0 >= d) return 1;
        if (p1 >= d) return 0;
        return p0 > p1 ? 0 : 1;
    }
    // The rating before period `d`, its deviation grown over the days of
    // play since the player last played.
    Glicko2 ratingBefore(int d) const {
        const int s = before(d);
        Glicko2 r = now[s];
        const int last = period[s].load(std::memory_order_relaxed);
        if (last >= 0) r.phi = idlePhi(r.phi, r.sigma, d - last - 1);
        return r;
    }
};
static_assert(sizeof(PlayerState) == 64, "a player's state is one cache line");

// A day's rating of one player, in the order the updates made them; put into
// the players' histories at the end by its place there.
struct DayPoint {
    int32_t player = 0;
    int32_t place = 0;
    RatingPoint point;
};

// A part's points in blocks of a fixed size, so that their growing never
// copies them or holds them twice.
class PointBlocks {
public:
    void push_back(const DayPoint& p) {
        if (blocks_.empty() || blocks_.back().size() == kBlockPoints) {
            blocks_.emplace_back();
            blocks_.back().reserve(kBlockPoints);
        }
        blocks_.back().push_back(p);
    }
    // Hands every point to fn(point) in the order they came, each block
    // freed once handed.
    template <class Fn>
    void drain(Fn&& fn) {
        for (std::vector<DayPoint>& block : blocks_) {
            for (const DayPoint& p : block) fn(p);
            std::vector<DayPoint>().swap(block);
        }
        std::vector<std::vector<DayPoint>>().swap(blocks_);
    }

private:
    static constexpr size_t kBlockPoints = 16384;  // 512 KiB
    std::vector<std::vector<DayPoint>> blocks_;
};

// The state of every player along the days, by player number.
struct State {
    std::vector<PlayerState> players;
    std::vector<PointBlocks> points;  // per part, each in the order its updates were made
    State(size_t count, int parts) : players(count), points(static_cast<size_t>(parts)) {}
};

// One day's games and its blocks of updates: the pairs by player and
// opponent, the first pair of each player (and the end), and the players of
// each block (and the end).
struct DayWork {
    std::vector<PairGames> pairs;
    std::vector<size_t> runs;
    std::vector<size_t> blocks;
    size_t players() const { return runs.empty() ? 0 : runs.size() - 1; }
    int32_t player(size_t r) const { return pairs[runs[r]].player; }
};

// What a block of updates is worth: a pair of players (an exponential) and
// a player (the volatility's iteration, some exponentials).
constexpr size_t kPairCost = 1;
constexpr size_t kPlayerCost = 6;
constexpr size_t kBlockCost = 256;  // some microseconds of updates

// The games of day `d` of `play` into `day`, and its players cut into
// `maxBlocks` blocks: as many of about the same work as the day is worth,
// the rest empty.
void gatherDay(const glblInfo& g, const PlayDays& play, size_t d, size_t maxBlocks, stats::DayRoom& room,
               DayWork& day) {
    stats::pairsOfDay(g, play, d, room, day.pairs);
    day.runs.clear();
    for (size_t i = 0; i < day.pairs.size(); ++i) {
        if (i == 0 || day.pairs[i].player != day.pairs[i - 1].player) day.runs.push_back(i);
    }
    day.runs.push_back(day.pairs.size());
    const size_t players = day.players();
    const size_t cost = kPairCost * day.pairs.size() + kPlayerCost * players;
    const size_t blocks = std::max<size_t>(1, std::min(maxBlocks, cost / kBlockCost));
    day.blocks.assign(1, 0);
    size_t spent = 0;
    for (size_t r = 0; r < players; ++r) {
        spent += kPairCost * (day.runs[r + 1] - day.runs[r]) + kPlayerCost;
        // the block ends where its share of the work is reached
        if (day.blocks.size() < blocks && spent * blocks >= cost * day.blocks.size()) day.blocks.push_back(r + 1);
    }
    while (day.blocks.size() <= maxBlocks) day.blocks.push_back(players);  // the rest empty
}

// One part's faces of the day's players as opponents (mu and g(phi) before
// the day), by their places, made as the part's updates first meet them.
struct Faces {
    std::vector<Opponent> face;
    std::vector<int> period;  // by place: 1 + the period its face was made for
    const Opponent& of(const State& state, const DayWork& day, size_t place, int d) {
        if (period.size() < day.players()) {
            period.resize(day.players(), 0);
            face.resize(day.players());
        }
        if (period[place] != d + 1) {
            period[place] = d + 1;
            const Glicko2 o = state.players[static_cast<size_t>(day.player(place))].ratingBefore(d);
            face[place] = {o.mu, glickoG(o.phi), 0, 0};
        }
        return face[place];
    }
};

// Updates the players of block `b` of day `day`, period `period` (the day
// `dayNumber`), against the ratings before the day, into their other slots;
// their points into `points`.
void updateBlock(const DayWork& day, size_t b, int period, int64_t dayNumber, State& state, Faces& faces,
                 PointBlocks& points) {
    thread_local std::vector<Opponent> games;
    const size_t end = day.blocks[b + 1];
    for (size_t r = day.blocks[b]; r < end; ++r) {
        if (r + 2 < end) __builtin_prefetch(&state.players[static_cast<size_t>(day.player(r + 2))], 1);
        const auto n = static_cast<size_t>(day.player(r));
        PlayerState& s = state.players[n];
        games.clear();
        for (size_t i = day.runs[r]; i < day.runs[r + 1]; ++i) {
            const PairGames& pair = day.pairs[i];
            Opponent o = faces.of(state, day, pair.opponentPlace, period);
            o.wins = pair.wins;
            o.losses = pair.losses;
            games.push_back(o);
            s.games += pair.wins + pair.losses;
        }
        const int write = 1 - s.before(period);
        const Glicko2 next = update(s.ratingBefore(period), games.data(), games.size());
        s.now[write] = next;
        s.period[write].store(period, std::memory_order_relaxed);
        points.push_back({static_cast<int32_t>(n),
                          s.plays++,
                          {dayNumber, kRatingStart + kGlickoScale * next.mu, kGlickoScale * next.phi}});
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

// Every player's history from the points of the days: one array, player by
// player and each in the order of the days, that the players' histories
// view. Each point knows its place in its player's history, so the parts
// put their own points in place side by side.
void fillHistories(State& state, Ratings& ratings) {
    const size_t count = ratings.players.size();
    std::vector<size_t> at(count + 1);
    for (size_t n = 0; n < count; ++n) at[n + 1] = at[n] + static_cast<size_t>(state.players[n].plays);
    ratings.points.resize(at[count]);
    for (size_t n = 0; n < count; ++n)
        ratings.players[n].history = std::span<const RatingPoint>(ratings.points.data() + at[n], at[n + 1] - at[n]);
    stats::runParts(static_cast<int>(state.points.size()), [&](int k) {
        state.points[static_cast<size_t>(k)].drain([&](const DayPoint& p) {
            ratings.points[at[static_cast<size_t>(p.player)] + static_cast<size_t>(p.place)] = p.point;
        });
    });
}

// A moment's pause of a part that spins waiting for the others.
void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Rates the days of `play` one after the other into `state`, on `parts`
// parts side by side. The parts take the work one piece at a time: a block
// of a day's updates once the day is gathered and every block of the days
// before it is done, otherwise the gathering of a day's games a few days
// ahead, so that a part that would wait for the others gathers instead. A
// part waits only for blocks that are being worked on, never for all the
// parts to meet (on a busy machine some of them may not be running).
void rateDays(const glblInfo& g, const PlayDays& play, int parts, State& state) {
    const size_t dayCount = play.days.size() - 1;
    const size_t window = static_cast<size_t>(parts) * 4;                   // the days gathered ahead at most
    const size_t blocks = parts == 1 ? 1 : static_cast<size_t>(parts) * 4;  // the blocks of a day
    const size_t allBlocks = dayCount * blocks;
    std::vector<DayWork> work(window);                  // day d's in work[d % window]
    std::vector<std::atomic<size_t>> gathered(window);  // 1 + the day whose games are in work[d % window]
    std::vector<stats::DayRoom> rooms(static_cast<size_t>(parts));
    std::vector<Faces> faces(static_cast<size_t>(parts));
    std::atomic<size_t> nextDay{0};    // the next day to gather
    std::atomic<size_t> nextBlock{0};  // the next block to update, counted over the days
    std::atomic<size_t> doneBlocks{0};
    std::atomic<bool> failed{false};
    auto rateAll = [&](int k) {
        PointBlocks& points = state.points[static_cast<size_t>(k)];
        for (int idle = 0; !failed.load(std::memory_order_relaxed);) {
            const size_t done = doneBlocks.load(std::memory_order_acquire);
            if (done == allBlocks) return;
            // a block of the day whose blocks are in work, when its turn has come
            size_t b = nextBlock.load(std::memory_order_relaxed);
            if (b < allBlocks) {
                const size_t d = b / blocks;
                if (done >= d * blocks && gathered[d % window].load(std::memory_order_acquire) == d + 1) {
                    if (!nextBlock.compare_exchange_weak(b, b + 1, std::memory_order_relaxed)) continue;
                    updateBlock(work[d % window], b % blocks, static_cast<int>(d), play.days[d].first, state,
                                faces[static_cast<size_t>(k)], points);
                    doneBlocks.fetch_add(1, std::memory_order_release);
                    idle = 0;
                    continue;
                }
            }
            // the games of a day ahead, when its room is free: the day `window` before it done
            size_t d = nextDay.load(std::memory_order_relaxed);
            if (d < dayCount && done >= (d + 1 > window ? (d + 1 - window) * blocks : 0)) {
                if (!nextDay.compare_exchange_weak(d, d + 1, std::memory_order_relaxed)) continue;
                gatherDay(g, play, d, blocks, rooms[static_cast<size_t>(k)], work[d % window]);
                gathered[d % window].store(d + 1, std::memory_order_release);
                idle = 0;
                continue;
            }
            // nothing to be done until a block in work is done
            if (++idle < 8192) {
                pause();
            } else {
                std::this_thread::yield();
            }
        }
    };
    stats::runParts(parts, [&](int k) {
        try {
            rateAll(k);
        } catch (...) {
            failed.store(true);
            throw;
        }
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
        const PlayerState& s = state.players[n];
        const int last = s.before(ratings.periods);
        const Glicko2& now = s.now[last];
        PlayerRating& p = ratings.players[n];
        p.games = s.games;
        p.sigma = now.sigma;
        p.r = kRatingStart + kGlickoScale * now.mu;
        const int lastPeriod = s.period[last].load(std::memory_order_relaxed);
        const int idle = lastPeriod < 0 ? 0 : ratings.periods - 1 - lastPeriod;
        p.rd = kGlickoScale * idlePhi(now.phi, now.sigma, idle);
        changes(p, ratings.lastDay);
    }
}

// The places: by the cautious estimate, then r, then the player number (an
// order without ties, so the same for every split). The keys are sorted in
// `parts` pieces side by side, and the pieces merged two by two.
void fillPlaces(Ratings& ratings, int parts) {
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
    const auto higher = [](const Key& x, const Key& y) {
        if (x.cautious != y.cautious) return x.cautious > y.cautious;
        if (x.r != y.r) return x.r > y.r;
        return x.n < y.n;
    };
    const auto pieces = static_cast<size_t>(std::max(1, parts));
    std::vector<size_t> cut(pieces + 1);
    for (size_t k = 0; k <= pieces; ++k) cut[k] = count * k / pieces;
    stats::runParts(static_cast<int>(pieces), [&](int k) {
        const auto at = static_cast<size_t>(k);
        std::sort(keys.begin() + static_cast<std::ptrdiff_t>(cut[at]),
                  keys.begin() + static_cast<std::ptrdiff_t>(cut[at + 1]), higher);
    });
    for (size_t width = 1; width < pieces; width *= 2) {
        const size_t merges = (pieces + 2 * width - 1) / (2 * width);
        stats::runParts(static_cast<int>(merges), [&](int m) {
            const size_t first = static_cast<size_t>(m) * 2 * width;
            const size_t middle = std::min(first + width, pieces);
            const size_t last = std::min(first + 2 * width, pieces);
            std::inplace_merge(keys.begin() + static_cast<std::ptrdiff_t>(cut[first]),
                               keys.begin() + static_cast<std::ptrdiff_t>(cut[middle]),
                               keys.begin() + static_cast<std::ptrdiff_t>(cut[last]), higher);
        });
    }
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
    fillPlaces(*ratings, parts);
    countRivals(g, *ratings, w);
    return ratings;
}

}  // namespace zedo
