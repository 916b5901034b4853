// The number of worker threads.
#include "zedo/threads.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "zedo/diag.h"

namespace zedo {

namespace {

// Settles the number of threads: a valid ZEDO_THREADS wins, otherwise the core count capped at 8.
// The answer is worked out on the first call and kept for the life of the process.
constexpr int kMaxThreads = 64;
constexpr unsigned kDefaultMax = 8;

// A whole number from 1 to 64 (digits only), or 0.
int wholeNumber(const char* text) {
    int value = 0;
    if (!*text) return 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + (*p - '0');
        // Stopping at the first value over the cap also keeps a long row of digits from
        // overflowing the int.
        if (value > kMaxThreads) return 0;
    }
    return value;
}

}  // namespace

int threadsFor(const char* setting, unsigned cores, bool* valid) {
    // A core count of 0 is how the standard library says it does not know; one thread is used
    // then.
    const int fallback = static_cast<int>(cores == 0 ? 1 : std::min(cores, kDefaultMax));
    const int n = setting ? wholeNumber(setting) : 0;
    if (valid) *valid = !setting || n > 0;
    return n > 0 ? n : fallback;
}

int workerThreads() {
    // The static initialiser runs once, even with several callers at a time, so a bad setting is
    // reported once.
    static const int threads = [] {
        const char* setting = std::getenv("ZEDO_THREADS");
        bool valid = true;
        const int n = threadsFor(setting, std::thread::hardware_concurrency(), &valid);
        if (!valid) {
            diagnose("ZEDO_THREADS=" + terminalSafe(setting) + ": not a whole number from 1 to 64; using " +
                     std::to_string(n) + (n == 1 ? " thread" : " threads"));
        }
        return n;
    }();
    return threads;
}

}  // namespace zedo
