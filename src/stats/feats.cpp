// The feats of every player from one pass over the frag lines. Each player
// carries the state of their current life (its kills, the multi-kill run
// under way), of their current map period and day. Where the log's days of
// play never go back, a player's day once over never returns and its kills
// are dropped; otherwise the kills on each day of play are kept in a hash
// map, one entry for each player's day. Every kill
// leaves its victim in its killer's list, counted at the end of the part for
// nemesis and favourite victim: 4 bytes a kill, so memory grows with the log
// and not with players times players.
//
// The work is split over threads by player: every part walks all the lines
// in log order but keeps the state of its own players only (blocks of player
// numbers in turn), so each player's lines are still seen in order and the
// results are the same for every split. What every part needs of each line
// (the parts of its two players, a new map period, a kill) is worked out
// once, by all the parts side by side, for a window of lines at a time; a
// part then reads those 4 bytes a line, and the records of its own lines.
#include "stats/feats.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "base/dates.h"
#include "stats/activity.h"
#include "stats/parallel.h"

namespace zedo {

namespace {

constexpr std::int64_t kNoDay = std::numeric_limits<std::int64_t>::min();
// Players go to the parts in blocks of this many numbers, so that the records
// of two parts' players seldom share a cache line.
constexpr size_t kBlock = 64;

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
    // the best figures so far (the lines that reached them are kept in Bests)
    std::int32_t bestSpree = 0;
    std::int32_t bestMulti = 0;
    std::int32_t bestPeriod = 0;
    std::int32_t bestDay = 0;
};
static_assert(sizeof(Standing) == 64, "one cache line a player");

// The frag line at which a player first reached each of their best figures
// (-1: none yet); the figures themselves are the Standing's. Written only
// when a best is raised; the feat's map and stamp are that line's.
struct Bests {
    std::int32_t spree = -1;
    std::int32_t multi = -1;
    std::int32_t period = -1;
    std::int32_t day = -1;
};
static_assert(sizeof(Bests) == 16, "four line numbers a player");

// Counts by a pair of numbers (a player and a day): a flat table of 17
// bytes an entry that stays at least 7/16 full.
using Counts = absl::flat_hash_map<std::uint64_t, std::int32_t>;

std::uint64_t twoKey(int a, std::int64_t b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
           static_cast<std::uint32_t>(static_cast<std::int32_t>(b));
}

// Raises the best figure `best` to `figure` when that is higher, and keeps
// the line `at` that reached it.
void raise(std::int32_t& best, std::int32_t& line, int figure, std::int32_t at) {
    if (figure <= best) return;
    best = figure;
    line = at;
}

// The record of all players: the highest figure, the lowest player number
// among equals (players are numbered in order of appearance), with the map
// and stamp of the line that reached it.
FeatRecord bestOf(const std::vector<Standing>& standing, const std::vector<Bests>& bests,
                  std::int32_t Standing::*figure, std::int32_t Bests::*which, const std::vector<fragLine>& lines) {
    FeatRecord best;
    for (size_t p = 0; p < bests.size(); ++p) {
        const std::int32_t at = bests[p].*which;
        const std::int32_t f = standing[p].*figure;
        if (at < 0 || f <= best.figure) continue;
        const fragLine& line = lines[static_cast<size_t>(at)];
        best = FeatRecord{static_cast<int>(p), f, line.map, line.date, line.time};
    }
    return best;
}

// What the parts share: the per-player vectors, each element written by the
// part that owns the player only.
struct Shared {
    const glblInfo& g;
    const Settings& settings;
    Feats& f;
    bool daysForward;  // no line's day of play is before the line's before it
    size_t n;
    size_t lines;
    std::vector<Standing> standing;
    std::vector<Bests> bests;
    std::vector<std::uint8_t> owner;   // the part of each player
    std::vector<std::uint32_t> local;  // each player's place among the players of their part
    // The best killer of each victim so far, as the parts find them: the
    // kills above, the killer's number taken from 2^32 - 1 below, so that the
    // highest value is the most kills by the lowest number among equals
    // (0: none). Raised by every part, the same whatever their order.
    std::vector<std::atomic<std::uint64_t>> nemesis;
};

// Raises the victim's best killer `best` to `kills` by `killer` when that is more.
void raiseNemesis(std::atomic<std::uint64_t>& best, std::int32_t kills, size_t killer) {
    const std::uint64_t mine = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(kills)) << 32) |
                               (std::uint64_t{UINT32_MAX} - static_cast<std::uint32_t>(killer));
    std::uint64_t now = best.load(std::memory_order_relaxed);
    while (mine > now && !best.compare_exchange_weak(now, mine, std::memory_order_relaxed)) {
    }
}

// What every part needs of a frag line, worked out once for all of them:
// the parts of the killer and of the victim (0xff: none), whether the line
// starts a map period and whether it is a kill.
constexpr std::uint32_t kFresh = 1u << 16;
constexpr std::uint32_t kKill = 1u << 17;

inline std::uint32_t codeOf(const Shared& s, const fragLine* lines, size_t i) {
    const fragLine& line = lines[i];
    const auto n = static_cast<unsigned>(s.n);
    const auto k = static_cast<unsigned>(line.killer);
    const auto v = static_cast<unsigned>(line.victim);
    const bool fresh = i > 0 && line.map != lines[i - 1].map;
    const bool kill = (k != v) & (line.killerWeap != kWeapNone) & (line.victimWeap != kWeapNone) & (k < n) & (v < n);
    return static_cast<std::uint32_t>(s.owner[std::min(k, n)]) |
           (static_cast<std::uint32_t>(s.owner[std::min(v, n)]) << 8) | (fresh ? kFresh : 0) | (kill ? kKill : 0);
}

// The victims of the kills of one part's killers, each killer's in line
// order: 4 bytes a kill, every killer's kills side by side from the place
// their count (known before the lines are swept) gives them. Taken from the
// heap, where memory that the reader freed is used again (pages mapped for
// them alone would add to the peak of the run).
class VictimLists {
public:
    VictimLists() = default;
    // For the killers 0..killers-1 (the part's local numbers) with
    // kills(local) kills each.
    template <class Kills>
    VictimLists(size_t killers, Kills&& kills) : first_(killers + 1, 0) {
        std::uint32_t next = 0;
        for (size_t k = 0; k < killers; ++k) {
            first_[k] = next;
            next += static_cast<std::uint32_t>(kills(k));
        }
        first_[killers] = next;
        victims_.resize(next);
    }

    // Adds the `kills`-th victim (counted from 1) of killer `local`.
    void add(size_t local, std::int32_t victim, std::int32_t kills) {
        const std::uint32_t at = first_[local] + static_cast<std::uint32_t>(kills - 1);
        if (at < first_[local + 1]) victims()[at] = victim;
    }

    // Calls visit(victim) for the first `kills` victims of killer `local`.
    template <class Visit>
    void forEach(size_t local, std::int32_t kills, Visit&& visit) const {
        const std::uint32_t from = first_[local];
        const std::uint32_t end = std::min(first_[local + 1], from + static_cast<std::uint32_t>(kills));
        const std::int32_t* const v = victims();
        for (std::uint32_t i = from; i < end; ++i) visit(v[i]);
    }

    const void* tailOf(size_t local) const { return &first_[local]; }

private:
    std::int32_t* victims() { return victims_.data(); }
    const std::int32_t* victims() const { return victims_.data(); }

    std::vector<std::uint32_t> first_;  // by local number: the place of the first victim; then the end
    std::vector<std::int32_t> victims_;
};

// One part: the players that `owner` gives to part `part`.
class alignas(64) FeatPart {
public:
    FeatPart(Shared& s, int part, int parts) : s_(s), part_(part), parts_(parts) {}

    // `killsOf`: the kills of every player, as the sweep will count them.
    void start(int parts, const std::vector<std::atomic<std::int32_t>>& killsOf) {
        const size_t blocks = (s_.n + kBlock - 1) / kBlock;
        const size_t killers = (blocks + static_cast<size_t>(parts) - 1) / static_cast<size_t>(parts) * kBlock;
        victimsOf_ = VictimLists(killers, [&](size_t local) {
            const size_t p = player(local);
            return p < s_.n ? killsOf[p].load(std::memory_order_relaxed) : 0;
        });
    }

    // Takes the lines [from, end) that concern the part's players, in order.
    // `codes`: the lines' codes (codeOf), or null to work them out here.
    void sweep(size_t from, size_t end, const std::uint32_t* codes) {
        const fragLine* const lines = s_.g.fragLines.data();
        const std::uint32_t part = static_cast<std::uint32_t>(part_);
        constexpr size_t kBatch = 256;
        std::array<std::int32_t, kBatch> at{};
        std::array<std::int32_t, kBatch> period{};
        std::array<bool, kBatch> blood{};
        for (size_t first = from; first < end; first += kBatch) {
            const size_t last = std::min(end, first + kBatch);
            // The lines of the part's players are picked out a batch at a
            // time without a branch (a player's part follows no pattern).
            size_t mine = 0;
            for (size_t i = first; i < last; ++i) {
                const std::uint32_t code = codes ? codes[i - from] : codeOf(s_, lines, i);
                const bool fresh = (code & kFresh) != 0;
                const bool kill = (code & kKill) != 0;
                periods_ += fresh;
                drawn_ &= !fresh;
                blood[mine] = kill & !drawn_;
                drawn_ |= kill;
                at[mine] = static_cast<std::int32_t>(i);
                period[mine] = periods_;
                const bool own = ((code & 0xff) == part) | (((code >> 8) & 0xff) == part);
                // its record is fetched now, while the batch is picked
                if (codes) __builtin_prefetch(lines + (own ? i : first));
                mine += static_cast<size_t>(own);
            }
            constexpr size_t kAhead = 8;  // lines whose players' figures are fetched while earlier lines are taken
            for (size_t j = 0; j < std::min(mine, kAhead); ++j) fetch(lines[at[j]]);
            for (size_t j = 0; j < mine; ++j) {
                if (j + kAhead < mine) fetch(lines[at[j + kAhead]]);
                period_ = period[j];
                take(lines[at[j]], at[j], blood[j]);
            }
        }
    }

    void finish() { countRivals(); }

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
        const std::int64_t shifted = seconds_ - static_cast<std::int64_t>(s_.settings.dayStartsAt) * 3600;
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
        if (s.day != day_ && s_.daysForward) {
            ++s_.f.players[static_cast<size_t>(p)].days;
            s.day = day_;
            s.dayKills = 0;
        } else if (s.day != day_) {
            if (s.day != kNoDay) dayKills_[twoKey(p, s.day)] = s.dayKills;
            const auto [it, fresh] = dayKills_.try_emplace(twoKey(p, day_), 0);
            if (fresh) ++s_.f.players[static_cast<size_t>(p)].days;
            s.day = day_;
            s.dayKills = it->second;
        }
        return s;
    }

    void kill(int k, int v, Standing& s, std::int32_t at) {
        Bests& b = s_.bests[static_cast<size_t>(k)];
        ++s.kills;
        ++s.spree;
        raise(s.bestSpree, b.spree, s.spree, at);
        const std::int64_t gap = seconds_ - s.lastKill;
        s.run = s.run > 0 && gap >= 0 && gap <= s_.settings.multiKillSeconds ? s.run + 1 : 1;
        s.lastKill = seconds_;
        if (s.run >= 2) raise(s.bestMulti, b.multi, s.run, at);
        ++s.periodKills;
        raise(s.bestPeriod, b.period, s.periodKills, at);
        ++s.dayKills;
        raise(s.bestDay, b.day, s.dayKills, at);
        victimsOf_.add(local(static_cast<size_t>(k)), v, s.kills);
    }

    // Starts fetching the figures of the line's players that the part keeps.
    void fetch(const fragLine& line) const {
        const auto k = static_cast<size_t>(static_cast<unsigned>(line.killer));
        const auto v = static_cast<size_t>(static_cast<unsigned>(line.victim));
        if (k < s_.n) {
            __builtin_prefetch(&s_.standing[k], 1);
            __builtin_prefetch(victimsOf_.tailOf(s_.local[k]), 1);
        }
        if (v < s_.n) __builtin_prefetch(&s_.standing[v], 1);
    }

    // The line `at`, in which one of the part's players takes part; a first
    // blood is the first kill of its map period.
    void take(const fragLine& line, std::int32_t at, bool firstBlood) {
        const int k = line.killer;
        const int v = line.victim;
        const bool ownKiller = mine(k);
        const bool ownVictim = mine(v);
        const bool kill =
            firstBlood || (isKill(line) && static_cast<size_t>(k) < s_.n && static_cast<size_t>(v) < s_.n);
        stampOf(line);
        if (ownKiller) {
            Standing& ks = appear(k, line, at);
            if (kill) this->kill(k, v, ks, at);
            if (firstBlood) ++s_.f.players[static_cast<size_t>(k)].firstBloods;
        }
        if (ownVictim) {
            Standing& vs = k == v ? s_.standing[static_cast<size_t>(v)] : appear(v, line, at);
            ++vs.deaths;  // every death ends a life
            vs.spree = 0;
            vs.run = 0;
        }
    }

    // The favourite victim of each of the part's players, from the victims
    // of their kills (one counter per victim, cleared after each killer),
    // and the best killer of every victim so far (Shared::nemesis).
    void countRivals() {
        const size_t n = s_.n;
        std::vector<std::int32_t> count(n, 0);
        for (size_t k = 0; k < n; ++k) {
            if (s_.owner[k] != part_) continue;
            const std::int32_t kills = s_.standing[k].kills;
            if (kills == 0) continue;
            const size_t at = local(k);
            victimsOf_.forEach(at, kills, [&](std::int32_t v) { ++count[static_cast<size_t>(v)]; });
            PlayerFeats& killer = s_.f.players[k];
            victimsOf_.forEach(at, kills, [&](std::int32_t v) {
                const std::int32_t c = count[static_cast<size_t>(v)];
                if (c > killer.victimKills || (c == killer.victimKills && v < killer.victim)) {
                    killer.victim = v;
                    killer.victimKills = c;
                }
                raiseNemesis(s_.nemesis[static_cast<size_t>(v)], c, k);
            });
            victimsOf_.forEach(at, kills, [&](std::int32_t v) { count[static_cast<size_t>(v)] = 0; });
        }
        victimsOf_ = VictimLists();
    }

    // The part's players are blocks of kBlock numbers, every parts_-th block:
    // a player's place among the part's players, and back.
    size_t local(size_t player) const { return s_.local[player]; }
    size_t player(size_t local) const {
        return (local / kBlock * static_cast<size_t>(parts_) + static_cast<size_t>(part_)) * kBlock + local % kBlock;
    }

    Shared& s_;
    int part_;
    int parts_;
    VictimLists victimsOf_;  // by local(): the victims of each kill, in line order
    Counts dayKills_;
    std::int32_t period_ = -1;  // the map period of the line taken, counted from 0
    std::int32_t periods_ = 0;  // the map periods before the line swept, less one
    bool drawn_ = false;        // the first blood of the period drawn
    std::int32_t cachedDate_ = std::numeric_limits<std::int32_t>::min();
    std::int64_t midnight_ = 0;
    std::int64_t seconds_ = 0;
    std::int64_t day_ = 0;
};

// Nemesis from the best killer of every victim (each killer is one part's,
// so their counts are whole), the records from every player's best.
void finish(Shared& s) {
    std::vector<PlayerFeats>& players = s.f.players;
    for (size_t v = 0; v < s.n; ++v) {
        const std::uint64_t best = s.nemesis[v].load(std::memory_order_relaxed);
        if (best == 0) continue;
        players[v].nemesisKills = static_cast<std::int32_t>(best >> 32);
        players[v].nemesis = static_cast<std::int32_t>(UINT32_MAX - static_cast<std::uint32_t>(best));
    }
    const std::vector<fragLine>& lines = s.g.fragLines;
    s.f.bestSpree = bestOf(s.standing, s.bests, &Standing::bestSpree, &Bests::spree, lines);
    s.f.bestMulti = bestOf(s.standing, s.bests, &Standing::bestMulti, &Bests::multi, lines);
    s.f.periodKills = bestOf(s.standing, s.bests, &Standing::bestPeriod, &Bests::period, lines);
    s.f.dayKills = bestOf(s.standing, s.bests, &Standing::bestDay, &Bests::day, lines);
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

void tallyFeats(const glblInfo& g, const Settings& settings, Feats& f, const Workers& w) {
    const size_t n = static_cast<size_t>(std::max(g.plCount, 0));
    f.players.assign(n, PlayerFeats{});
    Shared shared{g,
                  settings,
                  f,
                  playDaysRunForward(g, settings),
                  n,
                  std::min(g.fragLines.size(), static_cast<size_t>(std::max(g.fragLineCount, 0))),
                  std::vector<Standing>(n),
                  std::vector<Bests>(n),
                  {},
                  {},
                  std::vector<std::atomic<std::uint64_t>>(n)};
    const int count =
        std::clamp(std::min(w.partsFor(static_cast<long long>(shared.lines)), std::max(1, g.plCount)), 1, 255);
    shared.owner.assign(n + 1, 0xff);  // the last: no part's, for numbers out of range
    // Players go to the parts in blocks of kBlock numbers.
    shared.local.resize(n);
    for (size_t p = 0; p < n; ++p) {
        shared.owner[p] = static_cast<std::uint8_t>(p / kBlock % static_cast<size_t>(count));
        shared.local[p] = static_cast<std::uint32_t>(p / kBlock / static_cast<size_t>(count) * kBlock + p % kBlock);
    }
    std::vector<FeatPart> parts;
    parts.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) parts.emplace_back(shared, k, count);
    // Every killer's kills, counted ahead so that their victims have their place.
    std::vector<std::atomic<std::int32_t>> killsOf(n);
    stats::runParts(count, [&](int k) {
        const auto [first, last] = stats::partRange(static_cast<int>(shared.lines), count, k);
        const fragLine* const lines = g.fragLines.data();
        for (auto i = static_cast<size_t>(first); i < static_cast<size_t>(last); ++i) {
            if (codeOf(shared, lines, i) & kKill)
                killsOf[static_cast<size_t>(lines[i].killer)].fetch_add(1, std::memory_order_relaxed);
        }
    });
    if (count == 1) {
        parts[0].start(1, killsOf);
        parts[0].sweep(0, shared.lines, nullptr);
        parts[0].finish();
    } else {
        // Windows of lines: the parts work out the codes of a window side by
        // side, then each takes its players' lines of it; every part reads
        // the codes of every line, but the lines of its own players only.
        constexpr size_t kWindow = size_t{1} << 19;
        std::vector<std::uint32_t> codes(std::min(kWindow, shared.lines));
        const fragLine* const lines = g.fragLines.data();
        stats::runParts(count, [&](int k) { parts[static_cast<size_t>(k)].start(count, killsOf); });
        for (size_t from = 0; from < shared.lines; from += kWindow) {
            const size_t end = std::min(shared.lines, from + kWindow);
            stats::runParts(count, [&](int k) {
                const auto [first, last] = stats::partRange(static_cast<int>(end - from), count, k);
                for (auto i = static_cast<size_t>(first); i < static_cast<size_t>(last); ++i)
                    codes[i] = codeOf(shared, lines, from + i);
            });
            stats::runParts(count, [&](int k) { parts[static_cast<size_t>(k)].sweep(from, end, codes.data()); });
        }
        stats::runParts(count, [&](int k) { parts[static_cast<size_t>(k)].finish(); });
    }
    finish(shared);
}

Feats computeFeats(const glblInfo& g, const Settings& settings, const PlayerList& players, const Workers& w) {
    Feats f;
    tallyFeats(g, settings, f, w);
    placeFeats(g, players, f);
    chooseAwards(players, f);
    return f;
}

}  // namespace zedo
