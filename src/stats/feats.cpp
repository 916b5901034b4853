// The feats of every player from one pass over the frag lines. Each player
// carries the state of their current life (its kills, the multi-kill run
// under way), of their current map period and day; the counts of kills of one
// player by another and of kills on each day of play are kept in hash maps,
// one entry for each pair or day that occurs, so memory grows with the log
// and not with players times players.
#include "stats/feats.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "base/dates.h"

namespace zedo {

namespace {

constexpr std::int64_t kNoDay = std::numeric_limits<std::int64_t>::min();

// Where one player stands while the lines go by.
struct Standing {
    int period = -1;            // the map period of the player's current life
    int spree = 0;              // kills in the current life
    int run = 0;                // kills in the current multi-kill run
    std::int64_t lastKill = 0;  // seconds of the run's last kill
    int periodKills = 0;
    std::int64_t day = kNoDay;  // the day of dayKills
    int dayKills = 0;
};

// A player's best of each record, for the records of all players.
struct Bests {
    FeatRecord spree;
    FeatRecord multi;
    FeatRecord period;
    FeatRecord day;
};

std::uint64_t pairKey(int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

std::uint64_t dayKey(int player, std::int64_t day) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(player)) << 32) |
           static_cast<std::uint32_t>(static_cast<std::int32_t>(day));
}

// Raises `best` to `figure` when it is higher, with the line's map and stamp.
void raise(FeatRecord& best, int player, int figure, const fragLine& line) {
    if (figure <= best.figure) return;
    best = FeatRecord{player, figure, line.map, line.date, line.time};
}

// The record of all players: the highest figure, the lowest player number
// among equals (players are numbered in order of appearance).
FeatRecord bestOf(const std::vector<Bests>& bests, FeatRecord Bests::*which) {
    FeatRecord best;
    for (const Bests& b : bests) {
        const FeatRecord& r = b.*which;
        if (r.player >= 0 && r.figure > best.figure) best = r;
    }
    return best;
}

class FeatPass {
public:
    FeatPass(const glblInfo& g, Feats& f)
        : g_(g),
          f_(f),
          n_(static_cast<size_t>(g.plCount > 0 ? g.plCount : 0)),
          standing_(n_),
          bests_(n_),
          seen_(n_, false) {
        f_.players.assign(n_, PlayerFeats{});
    }

    void run() {
        const size_t lines = std::min(g_.fragLines.size(), static_cast<size_t>(std::max(g_.fragLineCount, 0)));
        for (size_t i = 0; i < lines; ++i) {
            const fragLine& line = g_.fragLines[i];
            if (i == 0 || line.map != g_.fragLines[i - 1].map) {
                ++period_;
                bloodDrawn_ = false;
            }
            take(line);
        }
        finish();
    }

private:
    bool known(int p) const { return p >= 0 && static_cast<size_t>(p) < n_; }

    // The seconds and the day of the line's stamp; neighbouring lines mostly
    // share their date, whose day number is then reused.
    void stampOf(const fragLine& line) {
        if (line.date != cachedDate_ || line.time != cachedTime_) {
            cachedDate_ = line.date;
            cachedTime_ = line.time;
            seconds_ = stampSeconds(line.date, line.time);
            day_ = dayOfStamp(line.date, line.time, g_.dayStartsAt);
        }
    }

    // The player takes part in the line: seen, and in this period and day.
    Standing& appear(int p, const fragLine& line) {
        PlayerFeats& pf = f_.players[static_cast<size_t>(p)];
        if (!seen_[static_cast<size_t>(p)]) {
            seen_[static_cast<size_t>(p)] = true;
            pf.firstDate = line.date;
            pf.firstTime = line.time;
        }
        pf.lastDate = line.date;
        pf.lastTime = line.time;
        Standing& s = standing_[static_cast<size_t>(p)];
        if (s.period != period_) {  // a new map period starts a new life
            s.period = period_;
            s.spree = 0;
            s.run = 0;
            s.periodKills = 0;
        }
        if (s.day != day_) {
            if (s.day != kNoDay) dayKills_[dayKey(p, s.day)] = s.dayKills;
            const auto [it, fresh] = dayKills_.try_emplace(dayKey(p, day_), 0);
            if (fresh) ++pf.days;
            s.day = day_;
            s.dayKills = it->second;
        }
        return s;
    }

    void kill(int k, int v, Standing& s, const fragLine& line) {
        PlayerFeats& pf = f_.players[static_cast<size_t>(k)];
        Bests& b = bests_[static_cast<size_t>(k)];
        ++pf.kills;
        ++s.spree;
        raise(b.spree, k, s.spree, line);
        const std::int64_t gap = seconds_ - s.lastKill;
        s.run = s.run > 0 && gap >= 0 && gap <= g_.multiKillSeconds ? s.run + 1 : 1;
        s.lastKill = seconds_;
        if (s.run >= 2) raise(b.multi, k, s.run, line);
        ++s.periodKills;
        raise(b.period, k, s.periodKills, line);
        ++s.dayKills;
        raise(b.day, k, s.dayKills, line);
        if (!bloodDrawn_) {
            bloodDrawn_ = true;
            ++pf.firstBloods;
        }
        ++pairKills_[pairKey(k, v)];
    }

    void death(int v, Standing& s) {
        ++f_.players[static_cast<size_t>(v)].deaths;
        s.spree = 0;
        s.run = 0;
    }

    void take(const fragLine& line) {
        const int k = line.killer;
        const int v = line.victim;
        stampOf(line);
        const bool killerKnown = known(k);
        const bool victimKnown = known(v);
        if (killerKnown) {
            Standing& ks = appear(k, line);
            if (victimKnown && isKill(line)) kill(k, v, ks, line);
        }
        if (victimKnown) {
            Standing& vs = k == v && killerKnown ? standing_[static_cast<size_t>(v)] : appear(v, line);
            death(v, vs);
        }
    }

    // Nemesis and favourite victim from the pair counts, the records from
    // every player's best.
    void finish() {
        for (const auto& [key, count] : pairKills_) {
            const int k = static_cast<int>(key >> 32);
            const int v = static_cast<int>(key & 0xffffffffu);
            PlayerFeats& victim = f_.players[static_cast<size_t>(v)];
            if (count > victim.nemesisKills || (count == victim.nemesisKills && k < victim.nemesis)) {
                victim.nemesis = k;
                victim.nemesisKills = count;
            }
            PlayerFeats& killer = f_.players[static_cast<size_t>(k)];
            if (count > killer.victimKills || (count == killer.victimKills && v < killer.victim)) {
                killer.victim = v;
                killer.victimKills = count;
            }
        }
        f_.bestSpree = bestOf(bests_, &Bests::spree);
        f_.bestMulti = bestOf(bests_, &Bests::multi);
        f_.periodKills = bestOf(bests_, &Bests::period);
        f_.dayKills = bestOf(bests_, &Bests::day);
        for (size_t p = 0; p < n_; ++p) {
            f_.players[p].bestSpree = bests_[p].spree.figure;
            f_.players[p].bestMulti = bests_[p].multi.figure;
        }
    }

    const glblInfo& g_;
    Feats& f_;
    size_t n_;
    std::vector<Standing> standing_;
    std::vector<Bests> bests_;
    std::vector<bool> seen_;
    std::unordered_map<std::uint64_t, int> pairKills_;
    std::unordered_map<std::uint64_t, int> dayKills_;
    int period_ = -1;
    bool bloodDrawn_ = false;
    std::int32_t cachedDate_ = -1;
    std::int32_t cachedTime_ = -1;
    std::int64_t seconds_ = 0;
    std::int64_t day_ = 0;
};

}  // namespace

void tallyFeats(const glblInfo& g, Feats& f) { FeatPass(g, f).run(); }

Feats computeFeats(const glblInfo& g, const PlayerList& players) {
    Feats f;
    tallyFeats(g, f);
    placeFeats(g, players, f);
    chooseAwards(players, f);
    return f;
}

}  // namespace zedo
