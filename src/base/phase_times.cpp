// The run's phases on the wall clock, kept only when the benchmark asks.
#include "base/phase_times.h"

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

struct Phases {
    bool on = false;
    bool started = false;
    Clock::time_point last;
    std::vector<std::pair<std::string, double>> ms;  // by phase, in the order first ended
};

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
    const Clock::time_point now = Clock::now();
    if (p.started && !name.empty()) {
        const double ms = std::chrono::duration<double, std::milli>(now - p.last).count();
        auto it = p.ms.begin();
        while (it != p.ms.end() && it->first != name) ++it;
        if (it == p.ms.end()) {
            p.ms.emplace_back(std::string(name), ms);
        } else {
            it->second += ms;
        }
    }
    p.started = true;
    p.last = now;
}

void reportPhases() {
    Phases& p = phases();
    if (!p.on) return;
    double total = 0;
    for (const auto& [name, ms] : p.ms) {
        diagnose("phase " + name + ": " + millis(ms) + " ms");
        total += ms;
    }
    diagnose("phase total: " + millis(total) + " ms");
}

}  // namespace zedo
