// The feats (sprees, multi-kills, rivals, days, places, awards) and the
// statistics data on the frag lines of a 1 GB log (6.3 million lines), for
// 5,000 and 200,000 players, on 1 and on 8 threads. The lines are laid out as
// the log generator plays: 20 maps in rotation, periods of 40 to 160 lines,
// a crowd of 2 to 12 players in each, evening sessions over three years.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <vector>

#include "model/records.h"
#include "site/stats_json.h"
#include "stats/feats.h"
#include "stats/global_tallies.h"
#include "stats/player_tallies.h"
#include "stats/workers.h"

namespace {

constexpr int kLines = 6'300'000;

// The steps' console lines go to /dev/null while it lives.
class Quiet {
public:
    // Descriptor 1 is duplicated first, because dup2 below replaces it and the copy is the only
    // way back to the console.
    Quiet() : console_(dup(1)), null_(open("/dev/null", O_WRONLY)) {
        // Text still buffered by stdio must leave before the switch, or it would end up in
        // /dev/null.
        std::fflush(stdout);
        dup2(null_, 1);
    }
    ~Quiet() {
        // The steps' buffered output is pushed out while descriptor 1 still points to /dev/null;
        // flushed after the restore, it would appear on the console.
        std::fflush(stdout);
        dup2(console_, 1);
        close(console_);
        close(null_);
    }
    // A copy would restore and close the same descriptors a second time.
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int console_;
    int null_;
};

struct Run {
    zedo::glblInfo g;
    zedo::PlayerTable table;
};

Run* makeRun(int players) {
    auto* r = new Run;
    zedo::glblInfo& g = r->g;
    g.plCount = players;
    g.mapCount = 20;
    for (int p = 0; p < players; ++p) g.plNames.push_back("Player" + std::to_string(p));
    for (int m = 0; m < 20; ++m) g.mapNames.push_back("DM-" + std::to_string(m));
    g.fragLines.reserve(kLines);
    // Seeding with the player count gives each size the same log on every run, so timings can be
    // compared.
    std::mt19937 rng(static_cast<unsigned>(players));
    long long stamp = 0;
    // The size is tested only between periods, so the last one may run past kLines by up to 159
    // lines; fragLineCount is therefore taken from the vector.
    for (int period = 0; static_cast<int>(g.fragLines.size()) < kLines; ++period) {
        if (period % 30 == 0) stamp += 20 * 3600;  // the next evening
        // The crowd may hold a player twice, as the draws are independent.
        std::vector<int> crowd(2 + rng() % 11);
        for (int& c : crowd) c = static_cast<int>(rng() % static_cast<unsigned>(players));
        const int lines = 40 + static_cast<int>(rng() % 121);
        for (int i = 0; i < lines; ++i) {
            zedo::fragLine f;
            stamp += 1 + static_cast<int>(rng() % 3);
            const long long day = stamp / 86400;
            // Months have 28 days here: day 30 gives 19981001 + 2 + 100 = 19981103.
            f.date = static_cast<int32_t>(19981001 + day % 28 + day / 28 % 12 * 100 + day / 336 * 10000);
            f.time = static_cast<int32_t>(stamp % 86400 / 3600 * 10000 + stamp % 3600 / 60 * 100 + stamp % 60);
            f.map = period % 20;
            f.victim = crowd[rng() % crowd.size()];
            // One line in 25 is a forced suicide; the second draw can also hit the victim, so the
            // real share is higher.
            f.killer = rng() % 25 == 0 ? f.victim : crowd[rng() % crowd.size()];
            f.dmgType = static_cast<int>(rng() % 13);
            f.victimWeap = static_cast<int>(rng() % 11);
            f.killerWeap = static_cast<int>(rng() % 11);
            g.fragLines.push_back(f);
        }
    }
    g.fragLineCount = static_cast<int>(g.fragLines.size());
    // Declared after the lines are built, it silences the steps below until the function returns.
    const Quiet quiet;
    zedo::MapChanges(g);
    zedo::plyrInfoInit(r->table, players);
    zedo::plSeenInMaps(g, r->table.players);
    zedo::plFragsDeathsSuis(g, r->table.players);
    zedo::plNettoPercent(g, r->table.players);
    g.statPlayers = std::min(players, zedo::kMaxStatPlayers);
    return r;
}

// Each log is built on the first request for its size and then shared by both benchmarks, outside
// their timed loops. Any count other than 5000 gets the large one.
Run& runOf(int players) {
    if (players == 5000) {
        static Run* few = makeRun(5000);
        return *few;
    }
    static Run* many = makeRun(200000);
    return *many;
}

void BM_Feats(benchmark::State& state) {
    Run& r = runOf(static_cast<int>(state.range(0)));
    const zedo::Workers w{static_cast<int>(state.range(1)), 32768};
    for (auto _ : state) {
        zedo::Feats f = zedo::computeFeats(r.g, zedo::Settings{}, r.table.players, w);
        benchmark::DoNotOptimize(f.players.data());
    }
}
BENCHMARK(BM_Feats)->ArgsProduct({{5000, 200000}, {1, 2, 4, 8}})->Unit(benchmark::kMillisecond);

void BM_StatsJson(benchmark::State& state) {
    Run& r = runOf(static_cast<int>(state.range(0)));
    // The feats are stored in the shared run before timing starts, so the loop measures only the
    // writing.
    r.g.feats = zedo::computeFeats(r.g, zedo::Settings{}, r.table.players);
    zedo::pathSet paths;
    paths.logFile = "bench.log";
    paths.plLinkBase = "players/ZedoStatsPlayer";
    for (auto _ : state) {
        size_t bytes = 0;
        zedo::writeStatsJson(paths, zedo::Settings{}, r.g, r.table.players, -1,
                             [&](std::string_view piece) { bytes += piece.size(); });
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_StatsJson)->Arg(5000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
