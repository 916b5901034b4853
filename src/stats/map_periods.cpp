// The distinct players of every map period. The frag lines are cut into
// parts without regard to the periods: a period that lies whole in one part
// is counted there; one that runs across parts leaves, in each part, the list
// of its distinct players there, and the lists are joined afterwards.
#include "stats/map_periods.h"

#include <algorithm>
#include <utility>

#include "stats/parallel.h"

namespace zedo::stats {

namespace {

// A period that runs across parts: its number and its distinct players in
// one part.
struct Piece {
    int period = 0;
    std::vector<int> players;
};

struct PartResult {
    std::vector<int> periodsOf;  // by player number (when wanted)
    std::vector<Piece> pieces;   // at most two: the part's first and last period
};

// The period that holds line `line`.
int periodOf(const glblInfo& g, int line) {
    const auto first = g.mapChangeIdx.begin();
    const auto last = first + g.mapChangeCount;  // the end marker is not a period
    return static_cast<int>(std::upper_bound(first + 1, last, line) - first) - 1;
}

void countPart(const glblInfo& g, int from, int end, std::vector<int>* perPeriod, PartResult& r) {
    const size_t players = static_cast<size_t>(g.plCount);
    std::vector<int> mark(players, -1);
    const int first = periodOf(g, from);
    const int last = periodOf(g, end - 1);
    for (int n = first; n <= last; ++n) {
        const int begin = g.mapChangeIdx[static_cast<size_t>(n)];
        const int stop = g.mapChangeIdx[static_cast<size_t>(n) + 1];
        const bool whole = begin >= from && stop <= end;
        Piece piece;
        piece.period = n;
        int count = 0;
        auto see = [&](int p) {
            if (static_cast<unsigned>(p) >= players || mark[static_cast<size_t>(p)] == n) return;
            mark[static_cast<size_t>(p)] = n;
            if (!whole) {
                piece.players.push_back(p);
                return;
            }
            ++count;
            if (!r.periodsOf.empty()) ++r.periodsOf[static_cast<size_t>(p)];
        };
        for (int i = std::max(begin, from); i < std::min(stop, end); ++i) {
            const fragLine& f = g.fragLines[static_cast<size_t>(i)];
            see(f.victim);
            see(f.killer);
        }
        if (whole) {
            if (perPeriod) (*perPeriod)[static_cast<size_t>(n)] = count;
        } else {
            r.pieces.push_back(std::move(piece));
        }
    }
}

}  // namespace

void periodPlayers(const glblInfo& g, const Workers& w, std::vector<int>* perPeriod, std::vector<int>* periodsOf) {
    const size_t players = static_cast<size_t>(g.plCount > 0 ? g.plCount : 0);
    if (perPeriod) perPeriod->assign(static_cast<size_t>(g.mapChangeCount > 0 ? g.mapChangeCount : 0), 0);
    if (periodsOf) periodsOf->assign(players, 0);
    const int lines = std::min(g.fragLineCount, static_cast<int>(g.fragLines.size()));
    if (lines <= 0 || g.mapChangeCount <= 0) return;
    const int parts = w.partsFor(lines);
    std::vector<PartResult> results(static_cast<size_t>(parts));
    runParts(parts, [&](int k) {
        const auto [from, end] = partRange(lines, parts, k);
        if (from >= end) return;
        PartResult& r = results[static_cast<size_t>(k)];
        if (periodsOf) r.periodsOf.assign(players, 0);
        countPart(g, from, end, perPeriod, r);
    });

    // The periods that ran across parts: the union of their lists, in order.
    std::vector<int> mark(players, -1);
    for (const PartResult& r : results) {
        for (const Piece& piece : r.pieces) {
            for (int p : piece.players) {
                if (mark[static_cast<size_t>(p)] == piece.period) continue;
                mark[static_cast<size_t>(p)] = piece.period;
                if (perPeriod) ++(*perPeriod)[static_cast<size_t>(piece.period)];
                if (periodsOf) ++(*periodsOf)[static_cast<size_t>(p)];
            }
        }
    }
    if (!periodsOf) return;
    // Every part's counts, added player by player in parts of their own.
    const int sumParts = static_cast<int>(std::min<size_t>(static_cast<size_t>(parts), players / 4096 + 1));
    runParts(sumParts, [&](int k) {
        const auto [from, end] = partRange(static_cast<int>(players), sumParts, k);
        for (const PartResult& r : results) {
            if (r.periodsOf.empty()) continue;
            for (int p = from; p < end; ++p)
                (*periodsOf)[static_cast<size_t>(p)] += r.periodsOf[static_cast<size_t>(p)];
        }
    });
}

}  // namespace zedo::stats
