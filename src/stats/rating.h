// The skill rating of every player: Glicko-2 with one rating period per day
// of play of the server (a day starts at settings.dayStartsAt o'clock; a day on
// which nobody played is no period). Every frag of one player by another is
// one game: 1 for the killer, 0 for the victim, each against the other's
// rating as it stood before the day. The days are taken in date order, and
// the games of a day are summed in the order of the player numbers, so the
// order of the lines within a day changes no rating by a single bit.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/records.h"
#include "stats/workers.h"

namespace zedo {

inline constexpr double kRatingStart = 1500.0;    // r of a new player
inline constexpr double kRdStart = 350.0;         // RD of a new player, and the most RD gets
inline constexpr double kSigmaStart = 0.06;       // volatility of a new player
inline constexpr double kRatingTau = 0.5;         // how much the volatility may change in a day
inline constexpr double kGlickoScale = 173.7178;  // rating points per unit of mu
inline constexpr double kProvisionalRd = 110.0;   // above this RD a rating is provisional

// A player's rating after one day they played.
struct RatingPoint {
    int64_t day = 0;  // days since 1970-01-01
    double r = kRatingStart;
    double rd = kRdStart;
};

// One player's rating as the log leaves it.
struct PlayerRating {
    double r = kRatingStart;
    double rd = kRdStart;  // grown over the days of play since the player last played
    double sigma = kSigmaStart;
    int games = 0;            // frags and deaths by another player
    int place = 0;            // 1 = the highest r - 2 RD; every player has one
    double dayChange = 0.0;   // r gained over the last day of play of the log
    double weekChange = 0.0;  // r gained over its last 7 days
    // After each day the player played, earliest first: a view of the
    // points of the Ratings that hold this player.
    std::span<const RatingPoint> history;
    // The cautious estimate that orders the places.
    double cautious() const { return r - 2.0 * rd; }
    bool provisional() const { return rd > kProvisionalRd; }
};

// One opponent a player met: kills on them and deaths by them.
struct Rival {
    int opponent = 0;  // player number
    int kills = 0;
    int deaths = 0;
    bool operator==(const Rival&) const = default;
};

// The ratings of a log. Not copied: the players' histories view its points.
struct Ratings {
    Ratings() = default;
    Ratings(const Ratings&) = delete;
    Ratings& operator=(const Ratings&) = delete;
    std::vector<PlayerRating> players;  // by player number
    std::vector<RatingPoint> points;    // every player's history, player by player
    std::vector<int> byPlace;           // player numbers, place 1 first
    int periods = 0;                    // days of play rated
    int64_t lastDay = 0;                // the last of them (0 without any)
    // The opponents of the players foreseen with a page of their own (the
    // first statPlayers of the feats' activity order), by opponent number:
    // rivals[rivalSlot[player]], rivalSlot -1 for the others.
    std::vector<int> rivalSlot;
    std::vector<std::vector<Rival>> rivals;
};

// One player's rating on the Glicko-2 scale: mu, phi and sigma.
struct Glicko2 {
    double mu = 0.0;
    double phi = kRdStart / kGlickoScale;
    double sigma = kSigmaStart;
};

// One period's result of a player against one opponent: the opponent's
// rating before the period and the games won and lost against them.
struct Glicko2Games {
    double mu = 0.0;
    double phi = 0.0;
    int wins = 0;
    int losses = 0;
};

// Glickman's g(phi): how much a game against an opponent of deviation phi weighs.
double glickoG(double phi);
// The expected share of player a's games against b (each on the Glicko-2
// scale) that a wins: both deviations count.
double expectedShare(const Glicko2& a, const Glicko2& b);
// The Glicko-2 scale of a rating on the Glicko scale, and back.
Glicko2 toGlicko2(double r, double rd, double sigma);
// A player's rating after one period with the games `games` (in the order
// given; at least one game), deviation capped at RD 350.
Glicko2 glicko2Update(const Glicko2& before, const std::vector<Glicko2Games>& games);

// The Glicko-2 scale of a player's rating.
inline Glicko2 glicko2Of(const PlayerRating& p) { return toGlicko2(p.r, p.rd, p.sigma); }

// The ratings of the frag lines of g, for its plCount players, and the
// rivals of the players foreseen with a page (g.feats, g.statPlayers). The days are
// rated in date order; the players of one day are updated on the parts that
// `w` gives (the results are the same for every split).
std::shared_ptr<const Ratings> rateByDay(const glblInfo& g, const Settings& settings, const Workers& w = Workers{});

}  // namespace zedo
