// The name rules of zo.cfg with many distinct patterns: N lines
// "set alias A<n>/*q<n>q*" (or "set ignore *q<n>q*"), each a pattern of its
// own, read as the configuration reads them, then 100,000 distinct names of
// the log classified, the first N of them matching a pattern each. The time
// per pattern and name stays the same from 4,000 to 40,000 patterns.
//
// And zo.cfg of N plain alias lines ("set alias Name<n>/Other<n>/x<n>y", no
// pattern), read by readCFGfile: each line costs about the same however many
// came before (checking each line against every earlier name made 100,000
// lines take 25 times as long as 20,000, 44 s in all).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config.h"
#include "model/identity.h"
#include "model/records.h"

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

// zo.cfg with `lines` alias lines of three plain names each, written once
// per size into a temporary file that is removed when the benchmark ends.
class AliasCfg {
public:
    explicit AliasCfg(int lines) {
        std::string name = (std::filesystem::temp_directory_path() / "zedo-bench-cfg-XXXXXX").string();
        const int fd = mkstemp(name.data());
        if (fd < 0) return;
        close(fd);
        std::FILE* f = std::fopen(name.c_str(), "w");
        if (!f) return;
        bool ok = true;
        for (int n = 0; n < lines && ok; ++n) ok = std::fprintf(f, "set alias Name%d/Other%d/x%dy\n", n, n, n) > 0;
        if (std::fclose(f) != 0 || !ok) {
            std::remove(name.c_str());
            return;
        }
        name_ = name;
    }
    ~AliasCfg() {
        if (!name_.empty()) std::remove(name_.c_str());
    }
    AliasCfg(const AliasCfg&) = delete;
    AliasCfg& operator=(const AliasCfg&) = delete;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

void BM_PlainAliasLines(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const AliasCfg cfg(lines);
    if (cfg.name().empty()) {
        state.SkipWithError("cannot write the temporary zo.cfg");
        return;
    }
    int groups = 0;
    for (auto _ : state) {
        zedo::pathSet paths;
        paths.cfgFile = cfg.name();
        zedo::Settings settings;
        zedo::readCFGfile(paths, settings);
        groups = settings.nameRules.groupCount();
        benchmark::DoNotOptimize(groups);
    }
    if (groups != lines) state.SkipWithError("an alias line lost its meaning");
    state.counters["lines"] = lines;
    state.SetComplexityN(lines);
}
BENCHMARK(BM_PlainAliasLines)->Arg(20'000)->Arg(100'000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
