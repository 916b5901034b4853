// The feats of every player from one pass over the frag lines. Each player
// carries the state of their current life (its kills, the multi-kill run
// under way), of their current map period and day. The kills on each day of
// play are kept in a hash map, one entry for each player's day; every kill
// leaves its (killer, victim) pair in a list that is sorted and counted at
// the end, for nemesis and favourite victim: 8 bytes a kill, so memory grows
// with the log and not with players times players.
//
// The work is split over threads by player: every part reads all the lines
// in log order but keeps the state of its own players only (blocks of player
// numbers in turn), so each player's lines are still seen in order and the
// results are the same for every split.
#include "stats/feats.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "base/dates.h"
#include "stats/parallel.h"

namespace zedo {

namespace {

constexpr std::int64_t kNoDay = std::numeric_limits<std::int64_t>::min();

// Where one player stands while the lines go by, and the figures that every
// line of theirs can change: one cache line a player.
struct alignas(64) Standing {
    std::int64_t lastKill = 0;  // seconds of the multi-kill run's last kill
    std::int64_t day = kNoDay;  // the day of dayKills
    std::int32_t period = -1;   // the map period of the player's current life
    std::int32_t spree = 0;     // kills in the current life
    std::int32_t run = 0;       // kills in the current multi-kill run
    std::int32_t periodKills = 0;
    std::int32_t dayKills = 0;
    std::int32_t kills = 0;
    std::int32_t deaths = 0;
    std::int32_t lastLine = -1;  // the player's last frag line so far, -1: none
    // the best figures so far (their feats are kept in Bests)
    std::int32_t bestSpree = 0;
    std::int32_t bestMulti = 0;
    std::int32_t bestPeriod = 0;
    std::int32_t bestDay = 0;
};
static_assert(sizeof(Standing) == 64, "one cache line a player");

// A player's best of each record, for the records of all players; written
// only when a best is raised.
struct Bests {
    FeatRecord spree;
    FeatRecord multi;
    FeatRecord period;
    FeatRecord day;
};

// Counts by a pair of numbers (a player and a day): a flat table of 17
// bytes an entry that stays at least 7/16 full.
using Counts = absl::flat_hash_map<std::uint64_t, std::int32_t>;

std::uint64_t twoKey(int a, std::int64_t b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
           static_cast<std::uint32_t>(static_cast<std::int32_t>(b));
}

// Raises the best figure `best` (and its feat) to `figure` when that is
// higher, with the line's map and stamp.
void raise(std::int32_t& best, FeatRecord& feat, int player, int figure, const fragLine& line) {
    if (figure <= best) return;
    best = figure;
    feat = FeatRecord{player, figure, line.map, line.date, line.time};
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

// What the parts share: the per-player vectors, each element written by the
// part that owns the player only.
struct Shared {
    const glblInfo& g;
    Feats& f;
    size_t n;
    size_t lines;
    std::vector<Standing> standing;
    std::vector<Bests> bests;
    std::vector<std::uint8_t> owner;  // the part of each player
};

// One part: the players that `owner` gives to part `part`.
class alignas(64) FeatPart {
public:
    FeatPart(Shared& s, int part) : s_(s), part_(part) {}

    void run() {
        const std::vector<fragLine>& lines = s_.g.fragLines;
        size_t kills = 0;
        for (size_t i = 0; i < s_.lines; ++i) {
            const fragLine& line = lines[i];
            if (mine(line.killer) && line.victim >= 0 && static_cast<size_t>(line.victim) < s_.n && isKill(line))
                ++kills;
        }
        killPairs_.reserve(kills);
        for (size_t i = 0; i < s_.lines; ++i) {
            const fragLine& line = lines[i];
            if (i == 0 || line.map != lines[i - 1].map) {
                ++period_;
                bloodDrawn_ = false;
            }
            take(line, static_cast<std::int32_t>(i));
        }
        std::sort(killPairs_.begin(), killPairs_.end());
    }

    // The (killer, victim) pair of every kill of the part's players, sorted.
    const std::vector<std::uint64_t>& killPairs() const { return killPairs_; }

private:
    bool mine(int p) const {
        return p >= 0 && static_cast<size_t>(p) < s_.n && s_.owner[static_cast<size_t>(p)] == part_;
    }

    // The seconds and the day of the line's stamp; neighbouring lines mostly
    // share their date, whose seconds at midnight are then reused.
    void stampOf(const fragLine& line) {
        if (line.date != cachedDate_) {
            cachedDate_ = line.date;
            midnight_ = stampSeconds(line.date, 0);
        }
        // the time's fields split by truncating division, as stampSeconds does
        const std::int64_t hour = line.time / 10000;
        const std::int64_t minute = (line.time - hour * 10000) / 100;
        const std::int64_t second = line.time - hour * 10000 - minute * 100;
        seconds_ = midnight_ + hour * 3600 + minute * 60 + second;
        const std::int64_t shifted = seconds_ - static_cast<std::int64_t>(s_.g.dayStartsAt) * 3600;
        day_ = shifted >= 0 ? shifted / 86400 : -((-shifted + 86399) / 86400);
    }

    // The player takes part in line `at`: seen, and in this period and day.
    Standing& appear(int p, const fragLine& line, std::int32_t at) {
        Standing& s = s_.standing[static_cast<size_t>(p)];
        if (s.lastLine < 0) {
            PlayerFeats& pf = s_.f.players[static_cast<size_t>(p)];
            pf.firstDate = line.date;
            pf.firstTime = line.time;
        }
        s.lastLine = at;
        if (s.period != period_) {  // a new map period starts a new life
            s.period = period_;
            s.spree = 0;
            s.run = 0;
            s.periodKills = 0;
        }
        if (s.day != day_) {
            if (s.day != kNoDay) dayKills_[twoKey(p, s.day)] = s.dayKills;
            const auto [it, fresh] = dayKills_.try_emplace(twoKey(p, day_), 0);
            if (fresh) ++s_.f.players[static_cast<size_t>(p)].days;
            s.day = day_;
            s.dayKills = it->second;
        }
        return s;
    }

    void kill(int k, int v, Standing& s, const fragLine& line) {
        Bests& b = s_.bests[static_cast<size_t>(k)];
        ++s.kills;
        ++s.spree;
        raise(s.bestSpree, b.spree, k, s.spree, line);
        const std::int64_t gap = seconds_ - s.lastKill;
        s.run = s.run > 0 && gap >= 0 && gap <= s_.g.multiKillSeconds ? s.run + 1 : 1;
        s.lastKill = seconds_;
        if (s.run >= 2) raise(s.bestMulti, b.multi, k, s.run, line);
        ++s.periodKills;
        raise(s.bestPeriod, b.period, k, s.periodKills, line);
        ++s.dayKills;
        raise(s.bestDay, b.day, k, s.dayKills, line);
        killPairs_.push_back(twoKey(k, v));
    }

    void take(const fragLine& line, std::int32_t at) {
        const int k = line.killer;
        const int v = line.victim;
        const bool ownKiller = mine(k);
        const bool ownVictim = mine(v);
        const bool kill =
            isKill(line) && k >= 0 && v >= 0 && static_cast<size_t>(k) < s_.n && static_cast<size_t>(v) < s_.n;
        const bool firstBlood = kill && !bloodDrawn_;
        if (kill) bloodDrawn_ = true;
        if (!ownKiller && !ownVictim) return;
        stampOf(line);
        if (ownKiller) {
            Standing& ks = appear(k, line, at);
            if (kill) this->kill(k, v, ks, line);
            if (firstBlood) ++s_.f.players[static_cast<size_t>(k)].firstBloods;
        }
        if (ownVictim) {
            Standing& vs = k == v ? s_.standing[static_cast<size_t>(v)] : appear(v, line, at);
            ++vs.deaths;  // every death ends a life
            vs.spree = 0;
            vs.run = 0;
        }
    }

    Shared& s_;
    int part_;
    std::vector<std::uint64_t> killPairs_;
    Counts dayKills_;
    int period_ = -1;
    bool bloodDrawn_ = false;
    std::int32_t cachedDate_ = std::numeric_limits<std::int32_t>::min();
    std::int64_t midnight_ = 0;
    std::int64_t seconds_ = 0;
    std::int64_t day_ = 0;
};

// Nemesis and favourite victim from the sorted kill pairs of every part (a
// run of equal pairs is their count), the records from every player's best.
void finish(Shared& s, const std::vector<FeatPart>& parts) {
    std::vector<PlayerFeats>& players = s.f.players;
    for (const FeatPart& part : parts) {
        const std::vector<std::uint64_t>& keys = part.killPairs();
        for (size_t i = 0; i < keys.size();) {
            size_t j = i + 1;
            while (j < keys.size() && keys[j] == keys[i]) ++j;
            const int count = static_cast<int>(j - i);
            const int k = static_cast<int>(keys[i] >> 32);
            const int v = static_cast<int>(keys[i] & 0xffffffffu);
            i = j;
            PlayerFeats& victim = players[static_cast<size_t>(v)];
            if (count > victim.nemesisKills || (count == victim.nemesisKills && k < victim.nemesis)) {
                victim.nemesis = k;
                victim.nemesisKills = count;
            }
            PlayerFeats& killer = players[static_cast<size_t>(k)];
            if (count > killer.victimKills || (count == killer.victimKills && v < killer.victim)) {
                killer.victim = v;
                killer.victimKills = count;
            }
        }
    }
    s.f.bestSpree = bestOf(s.bests, &Bests::spree);
    s.f.bestMulti = bestOf(s.bests, &Bests::multi);
    s.f.periodKills = bestOf(s.bests, &Bests::period);
    s.f.dayKills = bestOf(s.bests, &Bests::day);
    const std::vector<fragLine>& lines = s.g.fragLines;
    for (size_t p = 0; p < s.n; ++p) {
        const Standing& st = s.standing[p];
        PlayerFeats& pf = players[p];
        pf.kills = st.kills;
        pf.deaths = st.deaths;
        pf.bestSpree = st.bestSpree;
        pf.bestMulti = st.bestMulti;
        if (st.lastLine >= 0) {
            pf.lastDate = lines[static_cast<size_t>(st.lastLine)].date;
            pf.lastTime = lines[static_cast<size_t>(st.lastLine)].time;
        }
    }
}

}  // namespace

void tallyFeats(const glblInfo& g, Feats& f, const Workers& w) {
    const size_t n = static_cast<size_t>(std::max(g.plCount, 0));
    f.players.assign(n, PlayerFeats{});
    Shared shared{g,
                  f,
                  n,
                  std::min(g.fragLines.size(), static_cast<size_t>(std::max(g.fragLineCount, 0))),
                  std::vector<Standing>(n),
                  std::vector<Bests>(n),
                  {}};
    const int count =
        std::clamp(std::min(w.partsFor(static_cast<long long>(shared.lines)), std::max(1, g.plCount)), 1, 255);
    shared.owner.resize(n);
    // Players go to the parts in blocks of 64 numbers, so that the records of
    // two parts' players seldom share a cache line.
    for (size_t p = 0; p < n; ++p) shared.owner[p] = static_cast<std::uint8_t>(p / 64 % static_cast<size_t>(count));
    std::vector<FeatPart> parts;
    parts.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) parts.emplace_back(shared, k);
    stats::runParts(count, [&](int k) { parts[static_cast<size_t>(k)].run(); });
    finish(shared, parts);
}

Feats computeFeats(const glblInfo& g, const PlayerList& players, const Workers& w) {
    Feats f;
    tallyFeats(g, f, w);
    placeFeats(g, players, f);
    chooseAwards(players, f);
    return f;
}

}  // namespace zedo
