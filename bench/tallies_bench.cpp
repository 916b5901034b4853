// The statistics steps on the frag lines of a 1 GB log (6.3 million lines):
// the four global tallies and the four player tallies, for 5,000 and 50,000
// players, on 1 and on 8 threads. The lines are laid out as the log
// generator plays: 20 maps in rotation, periods of 40 to 160 lines, a crowd
// of 2 to 12 players in each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <vector>

#include "model/records.h"
#include "stats/global_tallies.h"
#include "stats/player_tallies.h"
#include "stats/workers.h"

namespace {

constexpr int kLines = 6'300'000;

zedo::glblInfo makeLog(int players) {
    zedo::glblInfo g;
    g.plCount = players;
    g.mapCount = 20;
    for (int p = 0; p < players; ++p) g.plNames.push_back(std::to_string(p));
    g.fragLines.reserve(kLines);
    std::mt19937 rng(static_cast<unsigned>(players));
    int stamp = 0;
    for (int period = 0; static_cast<int>(g.fragLines.size()) < kLines; ++period) {
        std::vector<int> crowd(2 + rng() % 11);
        for (int& c : crowd) c = static_cast<int>(rng() % static_cast<unsigned>(players));
        const int lines = 40 + static_cast<int>(rng() % 121);
        for (int i = 0; i < lines; ++i) {
            zedo::fragLine f;
            stamp += 1 + static_cast<int>(rng() % 3);
            f.date = 19981005 + stamp / 86400;
            f.time = stamp % 86400 / 3600 * 10000 + stamp % 3600 / 60 * 100 + stamp % 60;
            f.map = period % 20;
            f.victim = crowd[rng() % crowd.size()];
            f.killer = rng() % 25 == 0 ? f.victim : crowd[rng() % crowd.size()];
            f.dmgType = static_cast<int>(rng() % 13);
            f.victimWeap = static_cast<int>(rng() % 11);
            f.killerWeap = static_cast<int>(rng() % 11);
            f.victimAlt = rng() % 7 == 0;
            f.killerAlt = rng() % 4 == 0;
            g.fragLines.push_back(f);
        }
    }
    g.fragLineCount = static_cast<int>(g.fragLines.size());
    return g;
}

const zedo::glblInfo& logOf(int players) {
    static const zedo::glblInfo few = makeLog(5000);
    static const zedo::glblInfo many = makeLog(50000);
    return players == 5000 ? few : many;
}

// The steps' console lines (progress, and one for every period past the
// 1,022nd) go to /dev/null while it lives.
class Quiet {
public:
    Quiet() : console_(dup(1)), null_(open("/dev/null", O_WRONLY)) {
        std::fflush(stdout);
        dup2(null_, 1);
    }
    ~Quiet() {
        std::fflush(stdout);
        dup2(console_, 1);
        close(console_);
        close(null_);
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int console_;
    int null_;
};

void BM_GlobalTallies(benchmark::State& state) {
    zedo::glblInfo g = logOf(static_cast<int>(state.range(0)));
    const zedo::Workers w{static_cast<int>(state.range(1)), 32768};
    const Quiet quiet;
    for (auto _ : state) {
        zedo::MapChanges(g, w);
        zedo::PlayersPerMap(g, w);
        zedo::FragsDeathsSuis(g, w);
        zedo::FillweapFDMatrix(g, w);
        benchmark::DoNotOptimize(g.totalFrags);
    }
}
BENCHMARK(BM_GlobalTallies)->ArgsProduct({{5000, 50000}, {1, 8}})->Unit(benchmark::kMillisecond);

void BM_PlayerTallies(benchmark::State& state) {
    zedo::glblInfo g = logOf(static_cast<int>(state.range(0)));
    const zedo::Workers w{static_cast<int>(state.range(1)), 32768};
    const Quiet quiet;
    zedo::MapChanges(g, w);
    for (auto _ : state) {
        state.PauseTiming();
        zedo::PlayerTable table;
        zedo::plyrInfoInit(table, g.plCount);
        state.ResumeTiming();
        zedo::plSeenInMaps(g, table.players, w);
        zedo::plFragsDeathsSuis(g, table.players, w);
        zedo::plFPH(g, table.players);
        zedo::plNettoPercent(g, table.players);
        benchmark::DoNotOptimize(table.records.data());
        state.PauseTiming();
        table = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayerTallies)->ArgsProduct({{5000, 50000}, {1, 8}})->Unit(benchmark::kMillisecond);

}  // namespace
