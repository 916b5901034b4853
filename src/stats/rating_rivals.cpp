// The rivals of the rating: the opponents of a player counted over the
// frag lines, for several players in one pass.
#include "stats/rating_rivals.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "stats/parallel.h"

namespace zedo {

namespace {

int lineCount(const glblInfo& g) {
    return std::max(0, std::min(g.fragLineCount, static_cast<int>(g.fragLines.size())));
}

// The frag lines [first, end) of g that count: not a suicide, both players numbered.
template <class Fn>
void forEachGame(const glblInfo& g, int first, int end, Fn&& fn) {
    const unsigned players = static_cast<unsigned>(std::max(g.plCount, 0));
    for (int i = first; i < end; ++i) {
        const fragLine& f = g.fragLines[static_cast<size_t>(i)];
        if (f.killer == f.victim) continue;
        if (static_cast<unsigned>(f.killer) >= players || static_cast<unsigned>(f.victim) >= players) continue;
        fn(f.killer, f.victim);
    }
}

// Gathers the opponents of several players at once. Every game of a watched
// player is one entry in a flat array, grouped by the watched player (the
// opponent's number times two, plus one for a death by them); each group
// is then summed in a counter by opponent, so that the memory grows with
// the games, never with the players squared.
class RivalCounter {
public:
    explicit RivalCounter(size_t players) : slot_(players, -1), players_(players) {}
    void watch(int player) {
        if (slot_[static_cast<size_t>(player)] >= 0) return;
        slot_[static_cast<size_t>(player)] = static_cast<int>(slots_++);
    }
    // Counts the lines of g on `w`'s parts side by side: each part counts
    // its entries per watched player, then puts them at its own place in
    // the groups; the groups are summed side by side.
    void count(const glblInfo& g, const Workers& w = Workers{}) {
        rivals_.assign(slots_, {});
        if (slots_ == 0) return;
        const int lines = lineCount(g);
        const int parts = w.partsFor(lines);
        // the entries of part p for slot k: at[p * slots + k] onwards
        std::vector<uint32_t> at(static_cast<size_t>(parts) * slots_ + 1, 0);
        stats::runParts(parts, [&](int p) {
            uint32_t* mine = at.data() + static_cast<size_t>(p) * slots_;
            const auto [first, end] = stats::partRange(lines, parts, p);
            forEachGame(g, first, end, [&](int killer, int victim) {
                if (const int k = slot_[static_cast<size_t>(killer)]; k >= 0) ++mine[k];
                if (const int v = slot_[static_cast<size_t>(victim)]; v >= 0) ++mine[v];
            });
        });
        // group k holds part 0's entries, then part 1's, ...
        std::vector<uint32_t> groupStart(slots_ + 1, 0);
        uint32_t total = 0;
        for (size_t k = 0; k < slots_; ++k) {
            groupStart[k] = total;
            for (int p = 0; p < parts; ++p) {
                uint32_t& n = at[static_cast<size_t>(p) * slots_ + k];
                const uint32_t here = n;
                n = total;
                total += here;
            }
        }
        groupStart[slots_] = total;
        std::vector<uint32_t> entries(total);
        stats::runParts(parts, [&](int p) {
            uint32_t* next = at.data() + static_cast<size_t>(p) * slots_;
            const auto [first, end] = stats::partRange(lines, parts, p);
            forEachGame(g, first, end, [&](int killer, int victim) {
                if (const int k = slot_[static_cast<size_t>(killer)]; k >= 0)
                    entries[next[k]++] = static_cast<uint32_t>(victim) << 1;
                if (const int v = slot_[static_cast<size_t>(victim)]; v >= 0)
                    entries[next[v]++] = static_cast<uint32_t>(killer) << 1 | 1u;
            });
        });
        // each group summed by opponent, the groups split over the parts
        const int sumParts = std::min<int>(parts, static_cast<int>(slots_));
        stats::runParts(sumParts, [&](int p) {
            std::vector<Rival> byOpponent(players_);  // zero outside the group being summed
            std::vector<int> met;
            for (size_t k = static_cast<size_t>(p); k < slots_; k += static_cast<size_t>(sumParts)) {
                met.clear();
                for (uint32_t e = groupStart[k]; e < groupStart[k + 1]; ++e) {
                    const int opponent = static_cast<int>(entries[e] >> 1);
                    Rival& r = byOpponent[static_cast<size_t>(opponent)];
                    if (r.kills == 0 && r.deaths == 0) met.push_back(opponent);
                    if (entries[e] & 1u)
                        ++r.deaths;
                    else
                        ++r.kills;
                }
                std::sort(met.begin(), met.end());
                std::vector<Rival>& out = rivals_[k];
                out.reserve(met.size());
                for (const int opponent : met) {
                    Rival& r = byOpponent[static_cast<size_t>(opponent)];
                    out.push_back({opponent, r.kills, r.deaths});
                    r = Rival{};
                }
            }
        });
    }
    std::vector<int>& slots() { return slot_; }
    // The opponents of slot k, by number (once counted).
    std::vector<Rival>& rivals(size_t k) { return rivals_[k]; }
    size_t size() const { return slots_; }

private:
    std::vector<int> slot_;  // by player number: the slot of a watched player, else -1
    size_t players_ = 0;
    size_t slots_ = 0;
    std::vector<std::vector<Rival>> rivals_;  // by slot
};

}  // namespace

std::vector<Rival> rivalsOf(const glblInfo& g, const Ratings& r, int player) {
    if (player < 0 || player >= g.plCount) return {};
    const auto n = static_cast<size_t>(player);
    if (n < r.rivalSlot.size() && r.rivalSlot[n] >= 0) return r.rivals[static_cast<size_t>(r.rivalSlot[n])];
    RivalCounter counter(static_cast<size_t>(g.plCount));
    counter.watch(player);
    counter.count(g);
    return std::move(counter.rivals(0));
}

void countRivals(const glblInfo& g, Ratings& r, const Workers& w) {
    const size_t count = r.players.size();
    RivalCounter counter(count);
    const size_t pages = std::min(static_cast<size_t>(std::max(g.statPlayers, 0) + std::max(g.compactPlayers, 0)),
                                  g.feats.activityOrder.size());
    for (size_t i = 0; i < pages; ++i) {
        const int n = g.feats.activityOrder[i];
        if (n >= 0 && static_cast<size_t>(n) < count) counter.watch(n);
    }
    counter.count(g, w);
    r.rivals.reserve(counter.size());
    for (size_t k = 0; k < counter.size(); ++k) r.rivals.push_back(std::move(counter.rivals(k)));
    r.rivalSlot = std::move(counter.slots());
}

}  // namespace zedo
