// The player sorts on 5,000 and 50,000 players: the run's first sort of all
// players by activity (from player-number order, with the many ties of a
// real log), the second one after the names and netto tables reordered the
// first 90, and the netto sort of the 90 players with statistics.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "model/records.h"
#include "stats/player_sort.h"

namespace {

// Players as a 1 GB log (some 6.3 million frag lines) of that many players
// leaves them: incidents spread around a mean, so that most values are shared
// by many players.
struct Crowd {
    zedo::glblInfo g;
    zedo::PlayerTable table;

    explicit Crowd(int players) {
        zedo::plyrInfoInit(table, players);
        g.plCount = players;
        g.statPlayers = players < 90 ? players : 90;
        g.rankCount = 24;
        std::mt19937 rng(42);
        const double mean = 12.6e6 / players;
        std::normal_distribution<double> incidents(mean, 1.5 * std::sqrt(mean));
        for (zedo::plyrInfo& p : table.records) {
            p.incSum = static_cast<int>(incidents(rng));
            if (p.incSum < 1) p.incSum = 1;
            const int frags = static_cast<int>(rng() % static_cast<unsigned>(p.incSum + 1));
            p.netto = (2.0 * frags - p.incSum) * 100.0 / p.incSum;
        }
    }

    void reset() {
        for (size_t i = 0; i < table.records.size(); ++i) table.players[i] = &table.records[i];
    }
};

void BM_SortAllByActivity(benchmark::State& state) {
    Crowd c(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
        zedo::plInfoSort(c.g, c.table.players, 0);
        benchmark::DoNotOptimize(c.table.players.data());
    }
    state.counters["players"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SortAllByActivity)->Arg(5000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_SortAgainAfterTheTables(benchmark::State& state) {
    Crowd c(static_cast<int>(state.range(0)));
    c.reset();
    zedo::plInfoSort(c.g, c.table.players, 0);
    const zedo::PlayerList sorted = c.table.players;
    for (auto _ : state) {
        state.PauseTiming();
        c.table.players = sorted;
        zedo::plInfoSort(c.g, c.table.players, 5);  // the names table
        zedo::plInfoSort(c.g, c.table.players, 3);  // the netto table
        state.ResumeTiming();
        zedo::plInfoSort(c.g, c.table.players, 0);  // the ranking's first sort
        benchmark::DoNotOptimize(c.table.players.data());
    }
}
BENCHMARK(BM_SortAgainAfterTheTables)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_SortStatPlayersByNetto(benchmark::State& state) {
    Crowd c(static_cast<int>(state.range(0)));
    c.reset();
    zedo::plInfoSort(c.g, c.table.players, 0);
    const zedo::PlayerList sorted = c.table.players;
    for (auto _ : state) {
        state.PauseTiming();
        c.table.players = sorted;
        state.ResumeTiming();
        zedo::plInfoSort(c.g, c.table.players, 3);
        benchmark::DoNotOptimize(c.table.players.data());
    }
}
BENCHMARK(BM_SortStatPlayersByNetto)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
