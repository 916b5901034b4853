// The run's phases on the wall clock, kept only when the benchmark asks.
#include "base/phase_times.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/diag.h"

namespace zedo {

namespace {

using Clock = std::chrono::steady_clock;

// The two vectors run in step: index k means the same phase in both, so an entry must be added to
// both at once. `last` holds a real time only once `started` is true.
struct Phases {
    bool on = false;
    bool started = false;
    Clock::time_point last;
    std::vector<std::pair<std::string, double>> ms;  // by phase, in the order first ended
    std::vector<long> peakKiB;                       // by phase: the peak resident memory at its end
};

// On Linux `ru_maxrss` counts KiB and is the high-water mark of the whole process, so it does not
// fall when memory is freed. A failed call gives 0.
long peakResidentKiB() {
    struct rusage usage {};
    return ::getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

Phases& phases() {
    static Phases p = [] {
        Phases q;
        const char* value = std::getenv("ZEDO_PHASE_TIMES");  // read once, where the hook is used
        q.on = value && std::string(value) == "1";
        return q;
    }();
    return p;
}

std::string millis(double ms) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << ms;
    return text.str();
}

}  // namespace

void phaseDone(std::string_view name) {
    Phases& p = phases();
    if (!p.on) return;
    // One reading ends this phase and starts the next, so no time is lost between two phases.
    const Clock::time_point now = Clock::now();
    // The first call, and a call with an empty name, record nothing but still move the mark below,
    // so the time before them counts for no phase.
    if (p.started && !name.empty()) {
        const double ms = std::chrono::duration<double, std::milli>(now - p.last).count();
        auto it = p.ms.begin();
        while (it != p.ms.end() && it->first != name) ++it;
        const long peak = peakResidentKiB();
        if (it == p.ms.end()) {
            p.ms.emplace_back(std::string(name), ms);
            p.peakKiB.push_back(peak);
        } else {
            it->second += ms;
            // Times add up over repeated phases, but the peak is replaced by the latest one.
            p.peakKiB[static_cast<size_t>(it - p.ms.begin())] = peak;
        }
    }
    p.started = true;
    p.last = now;
}

void reportPhases() {
    Phases& p = phases();
    if (!p.on) return;
    double total = 0;
    for (size_t k = 0; k < p.ms.size(); ++k) {
        const auto& [name, ms] = p.ms[k];
        diagnose("phase " + name + ": " + millis(ms) + " ms, peak memory " + millis(p.peakKiB[k] / 1024.0) + " MiB");
        total += ms;
    }
    diagnose("phase total: " + millis(total) + " ms");
}

}  // namespace zedo
