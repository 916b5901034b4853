// The skill rating on the frag lines of a 1 GB log (6.3 million lines):
// 50,000 players over 365 days of play, on 1 and on 8 threads. The lines are
// laid out as the log generator plays: map periods of 40 to 160 lines, a
// crowd of 2 to 12 players drawn from all of them in each, the same number of
// periods every day.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "base/dates.h"
#include "model/records.h"
#include "stats/rating.h"

namespace {

constexpr int kLines = 6'300'000;
constexpr int kPlayers = 50'000;
constexpr int kDays = 365;

// The date number (YYYYMMDD) of a day since 1970-01-01.
int32_t dateOf(int64_t day) {
    const std::string t = zedo::dayText(day);  // YYYY-MM-DD
    return std::stoi(t.substr(0, 4)) * 10000 + std::stoi(t.substr(5, 2)) * 100 + std::stoi(t.substr(8, 2));
}

const zedo::glblInfo& yearOfPlay() {
    static const zedo::glblInfo log = [] {
        zedo::glblInfo g;
        g.plCount = kPlayers;
        g.fragLines.reserve(kLines);
        std::mt19937 rng(kPlayers);
        const int64_t firstDay = zedo::dayOfStamp(20250101, 120000, 0);
        const int linesPerDay = kLines / kDays + 1;
        for (int day = 0; static_cast<int>(g.fragLines.size()) < kLines; ++day) {
            const int32_t date = dateOf(firstDay + day);
            int second = 18 * 3600;
            for (int i = 0; i < linesPerDay && static_cast<int>(g.fragLines.size()) < kLines;) {
                std::vector<int> crowd(2 + rng() % 11);
                for (int& c : crowd) c = static_cast<int>(rng() % kPlayers);
                const int lines = 40 + static_cast<int>(rng() % 121);
                for (int k = 0; k < lines && i < linesPerDay; ++k, ++i) {
                    zedo::fragLine f;
                    second = std::min(second + 1, 86399);
                    f.date = date;
                    f.time = second / 3600 * 10000 + second % 3600 / 60 * 100 + second % 60;
                    f.victim = crowd[rng() % crowd.size()];
                    f.killer = rng() % 25 == 0 ? f.victim : crowd[rng() % crowd.size()];
                    g.fragLines.push_back(f);
                }
            }
        }
        g.fragLineCount = static_cast<int>(g.fragLines.size());
        return g;
    }();
    return log;
}

void BM_RateByDay(benchmark::State& state) {
    const zedo::glblInfo& g = yearOfPlay();
    const zedo::Workers w{static_cast<int>(state.range(0)), 32768};
    zedo::Settings settings;
    settings.dayStartsAt = 0;
    for (auto _ : state) {
        const auto ratings = zedo::rateByDay(g, settings, w);
        benchmark::DoNotOptimize(ratings->players.data());
    }
}
BENCHMARK(BM_RateByDay)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
