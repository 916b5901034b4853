// The games of the rating's days of play: the days of the frag lines' stamps,
// and the games of one day sorted by player and opponent.
#include "stats/rating_days.h"

#include <algorithm>

#include "base/dates.h"
#include "stats/line_days.h"
#include "stats/parallel.h"

namespace zedo::stats {

namespace {

// The bits a place among `players` players takes.
int bitsFor(size_t players) {
    int bits = 1;
    while (bits < 31 && (size_t{1} << bits) < players) ++bits;
    return bits;
}

// Sorts `codes` in place by the digit of `bits` bits at `shift`, keeping the
// order of equal digits.
void countingPass(std::vector<uint64_t>& codes, std::vector<uint64_t>& spare, std::vector<uint32_t>& count, int shift,
                  int bits) {
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    count.assign(size_t{1} << bits, 0);
    for (const uint64_t c : codes) ++count[(c >> shift) & mask];
    uint32_t at = 0;
    for (uint32_t& n : count) {
        const uint32_t here = n;
        n = at;
        at += here;
    }
    spare.resize(codes.size());
    for (const uint64_t c : codes) spare[count[(c >> shift) & mask]++] = c;
    codes.swap(spare);
}

}  // namespace

PlayDays playDaysOf(const glblInfo& g, int dayStartsAt, int parts) {
    PlayDays out;
    const int lines = std::max(0, std::min(g.fragLineCount, static_cast<int>(g.fragLines.size())));
    parts = std::max(1, std::min(parts, lines));
    // the runs of each part's lines, side by side
    std::vector<std::vector<LineRun>> partRuns(static_cast<size_t>(parts));
    runParts(parts, [&](int k) {
        LineDays clock(dayStartsAt);
        std::vector<LineRun>& runs = partRuns[static_cast<size_t>(k)];
        const auto [lo, hi] = partRange(lines, parts, k);
        for (int i = lo; i < hi; ++i) {
            const int64_t day = clock.dayOf(g.fragLines[static_cast<size_t>(i)]);
            if (runs.empty() || runs.back().day != day) runs.push_back({day, i, i});
            runs.back().end = i + 1;
        }
    });
    // a run that goes on over the end of a part is one run
    for (const std::vector<LineRun>& runs : partRuns) {
        for (const LineRun& r : runs) {
            if (!out.runs.empty() && out.runs.back().day == r.day && out.runs.back().end == r.first) {
                out.runs.back().end = r.end;
            } else {
                out.runs.push_back(r);
            }
        }
    }
    std::stable_sort(out.runs.begin(), out.runs.end(),
                     [](const LineRun& a, const LineRun& b) { return a.day < b.day; });
    for (size_t r = 0; r < out.runs.size(); ++r) {
        if (r == 0 || out.runs[r].day != out.runs[r - 1].day) out.days.push_back({out.runs[r].day, r});
    }
    out.days.push_back({0, out.runs.size()});
    return out;
}

// The games of one day by player and opponent, in the order of their
// numbers: the same whatever the order of the lines. The day's players are
// numbered by their place among the day's players, in the order of their
// numbers, so that a game's code is small: sorted in two counting passes,
// by opponent and then by player.
void pairsOfDay(const glblInfo& g, const PlayDays& play, size_t d, DayRoom& room, std::vector<PairGames>& pairs) {
    const unsigned players = static_cast<unsigned>(std::max(g.plCount, 0));
    if (room.seen.size() != players) {
        room.seen.assign(players, 0);
        room.local.assign(players, 0);
        room.mark = 0;
    }
    if (++room.mark == 0) {  // the marks went round: start them anew
        std::fill(room.seen.begin(), room.seen.end(), 0);
        room.mark = 1;
    }
    const uint32_t mark = room.mark;
    auto forEachGame = [&](auto&& fn) {
        for (size_t r = play.days[d].second; r < play.days[d + 1].second; ++r) {
            for (int i = play.runs[r].first; i < play.runs[r].end; ++i) {
                const fragLine& f = g.fragLines[static_cast<size_t>(i)];
                if (f.killer == f.victim) continue;  // a suicide is no game
                const auto k = static_cast<unsigned>(f.killer);
                const auto v = static_cast<unsigned>(f.victim);
                if (k >= players || v >= players) continue;
                fn(k, v);
            }
        }
    };
    room.players.clear();
    auto see = [&](unsigned n) {
        if (room.seen[n] == mark) return;
        room.seen[n] = mark;
        room.players.push_back(static_cast<int32_t>(n));
    };
    forEachGame([&](unsigned k, unsigned v) {
        see(k);
        see(v);
    });
    std::sort(room.players.begin(), room.players.end());
    for (size_t i = 0; i < room.players.size(); ++i)
        room.local[static_cast<size_t>(room.players[i])] = static_cast<uint32_t>(i);
    const int bits = bitsFor(room.players.size());
    // a game as the player, the opponent and whether the player lost
    auto code = [bits](uint64_t player, uint64_t opponent, uint64_t lost) {
        return (player << bits | opponent) << 1 | lost;
    };
    room.codes.clear();
    forEachGame([&](unsigned k, unsigned v) {
        const uint32_t lk = room.local[k];
        const uint32_t lv = room.local[v];
        room.codes.push_back(code(lk, lv, 0));
        room.codes.push_back(code(lv, lk, 1));
    });
    countingPass(room.codes, room.spare, room.count, 0, bits + 1);
    countingPass(room.codes, room.spare, room.count, bits + 1, bits);
    pairs.clear();
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    for (const uint64_t c : room.codes) {
        const int32_t player = room.players[c >> (bits + 1)];
        const int32_t opponent = room.players[(c >> 1) & mask];
        if (pairs.empty() || pairs.back().player != player || pairs.back().opponent != opponent)
            pairs.push_back({player, opponent, 0, 0});
        ++((c & 1) ? pairs.back().losses : pairs.back().wins);
    }
}

}  // namespace zedo::stats
