// The rivals of the rating: the opponents of a player counted over the
// frag lines, for several players in one pass, or for the players foreseen
// with a page summed from the games of the rating's days.
#include "stats/rating_rivals.h"

#include <algorithm>
#include <unordered_map>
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

// Gathers the opponents of several players at once, in one pass.
class RivalCounter {
public:
    explicit RivalCounter(size_t players) : slot_(players, -1) {}
    void watch(int player) {
        if (slot_[static_cast<size_t>(player)] >= 0) return;
        slot_[static_cast<size_t>(player)] = static_cast<int>(tables_.size());
        tables_.emplace_back();
    }
    // Counts the lines of g on `w`'s parts side by side, each part into
    // tables of its own, added up at the end.
    void count(const glblInfo& g, const Workers& w = Workers{}) {
        if (tables_.empty()) return;
        const int lines = lineCount(g);
        const int parts = w.partsFor(lines);
        std::vector<Tables> partTables(static_cast<size_t>(parts - 1), Tables(tables_.size()));
        stats::runParts(parts, [&](int p) {
            Tables& tables = p == 0 ? tables_ : partTables[static_cast<size_t>(p - 1)];
            const auto [first, end] = stats::partRange(lines, parts, p);
            forEachGame(g, first, end, [&](int killer, int victim) {
                if (const int k = slot_[static_cast<size_t>(killer)]; k >= 0)
                    ++tables[static_cast<size_t>(k)][victim].kills;
                if (const int v = slot_[static_cast<size_t>(victim)]; v >= 0)
                    ++tables[static_cast<size_t>(v)][killer].deaths;
            });
        });
        // the sums of the slots side by side
        stats::runParts(parts, [&](int p) {
            for (size_t k = static_cast<size_t>(p); k < tables_.size(); k += static_cast<size_t>(parts)) {
                for (const auto& more : partTables) {
                    for (const auto& [opponent, r] : more[k]) {
                        Rival& sum = tables_[k][opponent];
                        sum.kills += r.kills;
                        sum.deaths += r.deaths;
                    }
                }
            }
        });
    }
    std::vector<int>& slots() { return slot_; }
    // The opponents of slot k, by number.
    std::vector<Rival> rivals(size_t k) const {
        std::vector<Rival> out;
        out.reserve(tables_[k].size());
        for (const auto& [opponent, r] : tables_[k]) out.push_back({opponent, r.kills, r.deaths});
        std::sort(out.begin(), out.end(), [](const Rival& a, const Rival& b) { return a.opponent < b.opponent; });
        return out;
    }
    size_t size() const { return tables_.size(); }

private:
    using Tables = std::vector<std::unordered_map<int, Rival>>;  // by slot, the opponents by number
    std::vector<int> slot_;
    Tables tables_;
};

}  // namespace

std::vector<Rival> rivalsOf(const glblInfo& g, const Ratings& r, int player) {
    if (player < 0 || player >= g.plCount) return {};
    const auto n = static_cast<size_t>(player);
    if (n < r.rivalSlot.size() && r.rivalSlot[n] >= 0) return r.rivals[static_cast<size_t>(r.rivalSlot[n])];
    RivalCounter counter(static_cast<size_t>(g.plCount));
    counter.watch(player);
    counter.count(g);
    return counter.rivals(0);
}

RivalSums::RivalSums(const glblInfo& g, size_t players, int parts) : slot_(players, -1) {
    const size_t pages = std::min(static_cast<size_t>(std::max(g.statPlayers, 0) + std::max(g.compactPlayers, 0)),
                                  g.feats.activityOrder.size());
    for (size_t i = 0; i < pages; ++i) {
        const int n = g.feats.activityOrder[i];
        if (n >= 0 && static_cast<size_t>(n) < players && slot_[static_cast<size_t>(n)] < 0)
            slot_[static_cast<size_t>(n)] = static_cast<int>(slots_++);
    }
    tables_.assign(static_cast<size_t>(std::max(parts, 1)), std::vector<std::unordered_map<int, Rival>>(slots_));
}

void RivalSums::into(Ratings& r) {
    const size_t runners = std::max<size_t>(1, std::min(tables_.size(), slots_));
    r.rivals.assign(slots_, {});
    // the slots side by side, each summed over the parts and sorted by opponent
    stats::runParts(static_cast<int>(runners), [&](int p) {
        for (size_t k = static_cast<size_t>(p); k < slots_; k += runners) {
            std::unordered_map<int, Rival>& sum = tables_[0][k];
            for (size_t more = 1; more < tables_.size(); ++more) {
                for (const auto& [opponent, x] : tables_[more][k]) {
                    Rival& y = sum[opponent];
                    y.kills += x.kills;
                    y.deaths += x.deaths;
                }
                std::unordered_map<int, Rival>().swap(tables_[more][k]);
            }
            std::vector<Rival>& out = r.rivals[k];
            out.reserve(sum.size());
            for (const auto& [opponent, x] : sum) out.push_back({opponent, x.kills, x.deaths});
            std::sort(out.begin(), out.end(), [](const Rival& a, const Rival& b) { return a.opponent < b.opponent; });
            std::unordered_map<int, Rival>().swap(sum);
        }
    });
    r.rivalSlot = std::move(slot_);
}

}  // namespace zedo
