// The thread count of a run: ZEDO_THREADS, or the machine's cores up to 8.
#include "base/threads.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "base/diag.h"

namespace zedo {

namespace {

constexpr int kDefaultMax = 8;  // the default leaves the rest to the game server
constexpr int kMax = 64;

int defaultThreads(unsigned cores) {
    if (cores == 0) return 1;
    return cores < static_cast<unsigned>(kDefaultMax) ? static_cast<int>(cores) : kDefaultMax;
}

// The whole number 1..64 that `text` spells in decimal digits, or 0.
int parseCount(const char* text) {
    const size_t n = std::strlen(text);
    if (n == 0 || n > 3) return 0;  // (leading zeros aside, 64 has two digits)
    int value = 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
    }
    return value >= 1 && value <= kMax ? value : 0;
}

}  // namespace

int threadsFor(const char* setting, unsigned cores, bool* valid) {
    if (valid) *valid = true;
    if (!setting) return defaultThreads(cores);
    if (const int n = parseCount(setting)) return n;
    if (valid) *valid = false;
    return defaultThreads(cores);
}

int workerThreads() {
    const char* setting = std::getenv("ZEDO_THREADS");
    bool valid = true;
    const int n = threadsFor(setting, std::thread::hardware_concurrency(), &valid);
    if (!valid) {
        diagnose("ZEDO_THREADS=" + terminalSafe(setting) + ": not a whole number from 1 to 64; using " +
                 std::to_string(n) + (n == 1 ? " thread" : " threads"));
    }
    return n;
}

}  // namespace zedo
