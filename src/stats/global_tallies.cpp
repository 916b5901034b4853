// Global tallies: the map periods, the players of each period, frags and
// suicides by weapon and damage type, and the weapon-against-weapon matrix.
// Each step reads the frag lines once, in parts that run at the same time;
// the parts' counts are added in part order, so every split gives the same.
#include "stats/global_tallies.h"

#include <algorithm>
#include <cstdio>

#include "base/strings.h"
#include "model/records.h"
#include "stats/map_periods.h"
#include "stats/parallel.h"

namespace zedo {

namespace {

// From this many recorded periods on, every further map change is reported.
constexpr int kMapChangeWarn = 1022;

// The smaller of the recorded count and the vector's size, so that loops up to it stay inside
// fragLines; a negative count gives 0.
int lineCount(const glblInfo& g) {
    return std::max(0, std::min(g.fragLineCount, static_cast<int>(g.fragLines.size())));
}

// The counts of FragsDeathsSuis over some frag lines.
struct IncidentCounts {
    int frags = 0;
    int suis = 0;
    DmgCounts suisPerDmg{};
    // Frags and suicides together, while suisPerDmg has the suicides alone.
    DmgCounts incPerDmg{};
    WeapCounts fragsPerWeap{};
    WeapCounts deathsPerWeap{};

    // A line adds to either suis or frags whatever its types are; an unknown damage type or weapon
    // only leaves out the array entry, so the arrays can sum to less than the totals.
    void count(const fragLine& f) {
        const bool dmgKnown = isDmgType(f.dmgType);
        if (f.victim == f.killer) {
            ++suis;
            if (dmgKnown) ++suisPerDmg[static_cast<size_t>(f.dmgType)];
        } else {
            ++frags;
            // A frag in which a player held no weapon has no per-weapon count.
            if (f.victimWeap != kWeapNone && f.killerWeap != kWeapNone) {
                // Each side is tested by itself, as its number is used as an index: one unknown
                // weapon does not cost the other side its count.
                if (isWeapon(f.killerWeap)) ++fragsPerWeap[static_cast<size_t>(f.killerWeap)];
                if (isWeapon(f.victimWeap)) ++deathsPerWeap[static_cast<size_t>(f.victimWeap)];
            }
        }
        if (dmgKnown) ++incPerDmg[static_cast<size_t>(f.dmgType)];
    }

    void add(const IncidentCounts& o) {
        frags += o.frags;
        suis += o.suis;
        for (size_t d = 0; d < kDmgSlots; ++d) {
            suisPerDmg[d] += o.suisPerDmg[d];
            incPerDmg[d] += o.incPerDmg[d];
        }
        for (size_t w = 0; w < kWeapSlots; ++w) {
            fragsPerWeap[w] += o.fragsPerWeap[w];
            deathsPerWeap[w] += o.deathsPerWeap[w];
        }
    }
};

}  // namespace

// Fills mapChangeIdx with the first line of each period in rising order, then an end marker, so
// period n runs from entry n up to entry n + 1. The binary search in periodOf relies on that
// order.
void MapChanges(glblInfo& g, const Workers& w) {
    const int lines = lineCount(g);
    const int parts = w.partsFor(lines);
    // the lines of each part that start a new period
    std::vector<std::vector<int>> changes(static_cast<size_t>(parts));
    stats::runParts(parts, [&](int k) {
        auto [from, end] = stats::partRange(lines, parts, k);
        std::vector<int>& found = changes[static_cast<size_t>(k)];
        for (int i = std::max(from, 1); i < end; ++i) {
            if (g.fragLines[static_cast<size_t>(i)].map != g.fragLines[static_cast<size_t>(i) - 1].map)
                found.push_back(i);
        }
    });
    size_t total = 1;
    for (const std::vector<int>& c : changes) total += c.size();
    std::vector<int> starts;
    starts.reserve(total + 1);
    starts.push_back(0);
    for (const std::vector<int>& c : changes) {
        for (int i : c) {
            // Tested before the push, so the first report comes with period 1023; the period is
            // still recorded.
            if (static_cast<int>(starts.size()) >= kMapChangeWarn) {
                std::printf("Step 4-Err: MapChangesAndPlayerCount() too many map changes >=%d.\n", kMapChangeWarn);
            }
            starts.push_back(i);
        }
    }
    // Taken before the end marker goes in, which is not a period. A log without lines still counts
    // one, empty period.
    g.mapChangeCount = static_cast<int>(starts.size());
    starts.push_back(g.fragLineCount);
    g.mapChangeIdx = std::move(starts);
}

// Needs the periods that MapChanges sets. A player seen in three periods adds three to plServed.
void PlayersPerMap(glblInfo& g, const Workers& w) {
    stats::periodPlayers(g, w, &g.plPerMapChange, nullptr);
    g.plServed = SUM(g.plPerMapChange.data(), g.mapChangeCount);
}

void FragsDeathsSuis(glblInfo& g, const Workers& w) {
    const int lines = lineCount(g);
    const int parts = w.partsFor(lines);
    std::vector<IncidentCounts> counts(static_cast<size_t>(parts));
    stats::runParts(parts, [&](int k) {
        const auto [from, end] = stats::partRange(lines, parts, k);
        // Counted in a local and stored once, so the threads do not keep writing to neighbouring
        // elements of counts.
        IncidentCounts c;
        for (int i = from; i < end; ++i) c.count(g.fragLines[static_cast<size_t>(i)]);
        counts[static_cast<size_t>(k)] = c;
    });
    IncidentCounts all;
    for (const IncidentCounts& c : counts) all.add(c);
    g.totalFrags = all.frags;
    g.totalSuis = all.suis;
    g.suisPerDmg = all.suisPerDmg;
    g.incPerDmg = all.incPerDmg;
    g.fragsPerWeap = all.fragsPerWeap;
    g.deathsPerWeap = all.deathsPerWeap;
}

// Rows are the killer's weapon, columns the victim's; suicides are left out.
void FillweapFDMatrix(glblInfo& g, const Workers& w) {
    using Matrix = std::array<WeapCounts, kWeapSlots>;
    const int lines = lineCount(g);
    const int parts = w.partsFor(lines);
    std::vector<Matrix> counts(static_cast<size_t>(parts), Matrix{});
    stats::runParts(parts, [&](int k) {
        const auto [from, end] = stats::partRange(lines, parts, k);
        Matrix m{};
        for (int i = from; i < end; ++i) {
            const fragLine& f = g.fragLines[static_cast<size_t>(i)];
            if (f.victim == f.killer || !isWeapon(f.killerWeap) || !isWeapon(f.victimWeap)) continue;
            ++m[static_cast<size_t>(f.killerWeap)][static_cast<size_t>(f.victimWeap)];
        }
        counts[static_cast<size_t>(k)] = m;
    });
    // The parts are added straight into the matrix, so counts from an earlier call must go first.
    for (auto& row : g.weapFDMatrix) row.fill(0);
    for (const Matrix& m : counts) {
        for (size_t kw = 0; kw < kWeapSlots; ++kw) {
            for (size_t vw = 0; vw < kWeapSlots; ++vw) g.weapFDMatrix[kw][vw] += m[kw][vw];
        }
    }
}

}  // namespace zedo
