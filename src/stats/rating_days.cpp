// The games of the rating's days of play: the days of the frag lines' stamps,
// and the games of one day sorted by player and opponent.
#include "stats/rating_days.h"

#include <algorithm>

#include "base/dates.h"
#include "stats/line_days.h"
#include "stats/parallel.h"

namespace zedo::stats {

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

// The games of one day by player and opponent. The day's players get their
// places in the order they first play; one pass over the lines keeps the
// games on those places, one more puts each game with both of its players,
// and each player's games are summed by opponent and the opponents sorted
// by number: a player meets few opponents in a day.
void pairsOfDay(const glblInfo& g, const PlayDays& play, size_t d, DayRoom& room, std::vector<PairGames>& pairs) {
    const unsigned players = static_cast<unsigned>(std::max(g.plCount, 0));
    if (room.seen.size() != players) {
        room.seen.assign(players, DayRoom::Seen{});
        room.mark = 0;
    }
    if (++room.mark == 0) {  // the marks went round: start them anew
        std::fill(room.seen.begin(), room.seen.end(), DayRoom::Seen{});
        room.mark = 1;
    }
    const uint32_t mark = room.mark;
    room.players.clear();
    room.start.clear();
    room.played.clear();
    // the place of player n on the day, counting its game
    auto placeOf = [&](unsigned n) {
        DayRoom::Seen& s = room.seen[n];
        if (s.mark != mark) {
            s.mark = mark;
            s.place = static_cast<uint32_t>(room.players.size());
            room.players.push_back(static_cast<int32_t>(n));
            room.start.push_back(0);
        }
        ++room.start[s.place];
        return s.place;
    };
    for (size_t r = play.days[d].second; r < play.days[d + 1].second; ++r) {
        for (int i = play.runs[r].first; i < play.runs[r].end; ++i) {
            const fragLine& f = g.fragLines[static_cast<size_t>(i)];
            if (f.killer == f.victim) continue;  // a suicide is no game
            const auto k = static_cast<unsigned>(f.killer);
            const auto v = static_cast<unsigned>(f.victim);
            if (k >= players || v >= players) continue;
            const uint64_t pk = placeOf(k);
            room.played.push_back(pk << 32 | placeOf(v));
        }
    }
    // each player's games side by side: start holds where each player's games end
    const size_t count = room.players.size();
    uint32_t at = 0;
    for (uint32_t& s : room.start) {
        at += s;
        s = at;
    }
    room.start.push_back(at);
    room.games.resize(at);
    for (auto it = room.played.rbegin(); it != room.played.rend(); ++it) {
        const auto k = static_cast<uint32_t>(*it >> 32);
        const auto v = static_cast<uint32_t>(*it);
        room.games[--room.start[k]] = v << 1;
        room.games[--room.start[v]] = k << 1 | 1;
    }
    pairs.clear();
    room.pairMark.assign(count, 0);
    room.pairAt.resize(count);
    for (size_t p = 0; p < count; ++p) {
        const size_t first = pairs.size();
        const auto owner = static_cast<uint32_t>(p + 1);
        for (uint32_t i = room.start[p]; i < room.start[p + 1]; ++i) {
            const uint32_t o = room.games[i] >> 1;
            if (room.pairMark[o] != owner) {
                room.pairMark[o] = owner;
                room.pairAt[o] = static_cast<uint32_t>(pairs.size());
                pairs.push_back({room.players[p], room.players[o], 0, 0, o});
            }
            PairGames& pair = pairs[room.pairAt[o]];
            const auto lost = static_cast<int32_t>(room.games[i] & 1);
            pair.losses += lost;
            pair.wins += 1 - lost;
        }
        std::sort(pairs.begin() + static_cast<std::ptrdiff_t>(first), pairs.end(),
                  [](const PairGames& x, const PairGames& y) { return x.opponent < y.opponent; });
    }
}

}  // namespace zedo::stats
