// The activity behind the charts on the frag lines of a 1 GB log (6.3
// million lines): the server's days and hours, counted once in a run; the
// days played of the 90 players with a page, counted together in one pass;
// and one player's days counted alone (what a chart does without the run's
// count).
#include <benchmark/benchmark.h>

#include <random>

#include "model/records.h"
#include "stats/activity.h"

namespace {

constexpr int kLines = 6'300'000;

const zedo::glblInfo& log5k() {
    static const zedo::glblInfo log = [] {
        zedo::glblInfo g;
        g.plCount = 5000;
        g.fragLines.reserve(kLines);
        std::mt19937 rng(5000);
        int64_t stamp = 0;
        while (static_cast<int>(g.fragLines.size()) < kLines) {
            zedo::fragLine f;
            stamp += 1 + static_cast<int>(rng() % 3);
            const int64_t day = stamp / 86400;
            f.date = static_cast<int>(19981005 + day % 20 + day / 20 * 100);  // stays a plain number
            f.time = static_cast<int>(stamp % 86400 / 3600 * 10000 + stamp % 3600 / 60 * 100 + stamp % 60);
            f.victim = static_cast<int>(rng() % 5000);
            f.killer = rng() % 25 == 0 ? f.victim : static_cast<int>(rng() % 5000);
            g.fragLines.push_back(f);
        }
        g.fragLineCount = kLines;
        return g;
    }();
    return log;
}

void BM_DaysAndHours(benchmark::State& state) {
    zedo::glblInfo g = log5k();
    for (auto _ : state) zedo::DaysAndHours(g, zedo::Settings{});
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DaysAndHours)->Unit(benchmark::kMillisecond);

void BM_DaysPlayed90(benchmark::State& state) {
    const zedo::glblInfo& g = log5k();
    zedo::PlayerTable table;
    zedo::plyrInfoInit(table, g.plCount);
    for (auto _ : state) zedo::plDaysPlayed(g, zedo::Settings{}, table.players, 90);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DaysPlayed90)->Unit(benchmark::kMillisecond);

void BM_OnePlayersDaysAlone(benchmark::State& state) {
    const zedo::glblInfo& g = log5k();
    zedo::plyrInfo p;
    for (auto _ : state) {
        p.index = (p.index + 1) % 5000;
        benchmark::DoNotOptimize(zedo::playerDays(g, zedo::Settings{}, p));
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_OnePlayersDaysAlone)->Unit(benchmark::kMillisecond);

}  // namespace
