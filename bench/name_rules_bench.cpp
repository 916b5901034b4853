// The name rules of zo.cfg with many distinct patterns: N lines
// "set alias A<n>/*q<n>q*" (or "set ignore *q<n>q*"), each a pattern of its
// own, read as the configuration reads them, then 100,000 distinct names of
// the log classified, the first N of them matching a pattern each. The time
// per pattern and name stays the same from 4,000 to 40,000 patterns.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/identity.h"

namespace {

constexpr int kNames = 100'000;

// "<before><n><after>", built by appending (g++ 12 warns falsely on a chain of +).
std::string numbered(const char* before, int n, const char* after) {
    std::string text = before;
    text += std::to_string(n);
    text += after;
    return text;
}

std::vector<std::string> logNames() {
    std::vector<std::string> names;
    names.reserve(kNames);
    for (int n = 0; n < kNames; ++n) names.push_back(numbered("[q", n, "q]Player"));
    return names;
}

// One run's work: the settings, then every name once; returns the names
// that a pattern decided.
template <bool Alias>
int readAndClassify(int patterns, const std::vector<std::string>& names) {
    zedo::NameRules rules;
    std::string why;
    for (int n = 0; n < patterns; ++n) {
        const std::string pattern = numbered("*q", n, "q*");
        if (Alias)
            rules.addAlias(numbered("A", n, "/") + pattern, why);
        else
            rules.addIgnore(pattern);
    }
    int decided = 0;
    for (const std::string& name : names) decided += rules.classify(name) != zedo::NameRules::kOwn;
    return decided;
}

template <bool Alias>
void BM_DistinctPatterns(benchmark::State& state) {
    const std::vector<std::string> names = logNames();
    const int patterns = static_cast<int>(state.range(0));
    int decided = 0;
    for (auto _ : state) {
        decided = readAndClassify<Alias>(patterns, names);
        benchmark::DoNotOptimize(decided);
    }
    if (decided != patterns) state.SkipWithError("a name went to the wrong rule");
    state.counters["patterns"] = patterns;
    state.counters["names"] = kNames;
}
BENCHMARK(BM_DistinctPatterns<true>)
    ->Name("BM_DistinctAliasPatterns")
    ->Arg(4'000)
    ->Arg(40'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctPatterns<false>)
    ->Name("BM_DistinctIgnorePatterns")
    ->Arg(4'000)
    ->Arg(40'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
