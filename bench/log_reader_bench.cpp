// The log reader on generated logs of about 128 MB (64 and 5,000 players):
// both passes, the splitting and the name numbering. Reports the log's bytes
// per second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/threads.h"
#include "model/records.h"
#include "reader/log_reader.h"

#include "genlog.h"

namespace {

// Writes a generated log to a temporary file once per player count and times complete reads of it,
// with standard output redirected so that console speed does not enter the figures. The fixed seed
// makes repeated runs read the same log. A log that could not be written keeps an empty name,
// which the benchmark checks before it starts its loop.
constexpr std::int64_t kLogBytes = std::int64_t{128} << 20;

// The generated log, written once per process and removed at exit.
class BenchLog {
public:
    explicit BenchLog(int players) {
        std::string name = (std::filesystem::temp_directory_path() / "zedo-bench-XXXXXX").string();
        // mkstemp replaces the X's in place and creates the file; fopen then opens it by that
        // name, so the descriptor is not needed.
        const int fd = mkstemp(name.data());
        if (fd < 0) return;
        close(fd);
        std::FILE* f = std::fopen(name.c_str(), "w");
        if (!f) return;
        genlog::Options o;
        o.players = players;
        o.maps = 12;
        o.bytes = kLogBytes;
        o.days = 60;
        o.seed = 42;
        const bool ok = genlog::generate(o, f);
        // fclose stands first so that the file is closed even when generating failed; name_ is set
        // only after both succeeded.
        if (std::fclose(f) != 0 || !ok) return;
        name_ = name;
        size_ = static_cast<std::int64_t>(std::filesystem::file_size(name_));
    }
    ~BenchLog() {
        if (!name_.empty()) std::remove(name_.c_str());
    }
    const std::string& name() const { return name_; }
    std::int64_t size() const { return size_; }

private:
    std::string name_;
    std::int64_t size_ = 0;
};

const BenchLog& benchLog(int players) {
    if (players == 64) {
        static const BenchLog few(64);
        return few;
    }
    static const BenchLog many(5000);
    return many;
}

// Standard output goes to /dev/null while it lives.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            // Standard output now refers to /dev/null by itself, so the extra descriptor can go.
            close(null);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_ = -1;
};

void BM_ReadLogParse(benchmark::State& state) {
    const BenchLog& log = benchLog(static_cast<int>(state.range(0)));
    if (log.name().empty()) {
        state.SkipWithError("could not write the generated log");
        return;
    }
    zedo::pathSet paths;
    paths.logFile = log.name();
    zedo::LogReadOptions options;
    options.threads = zedo::workerThreads();  // as a run reads
    std::int64_t fragLines = 0;
    {
        QuietStdout quiet;
        for (auto _ : state) {
            // A new glblInfo for each pass lets the read start empty; building and freeing it are
            // part of the measured time.
            zedo::glblInfo g;
            zedo::readLOGparse(paths, g, options);
            fragLines = g.fragLineCount;
            benchmark::DoNotOptimize(g.fragLines.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * log.size());
    // Counted in millions of bytes: 128 << 20 is 134,217,728, so a log of exactly that size shows
    // as about 134.2.
    state.counters["log_MB"] = static_cast<double>(log.size()) / 1e6;
    state.counters["frag_lines"] = static_cast<double>(fragLines);
    state.counters["players"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadLogParse)->Arg(64)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
