// Work of the statistics split over threads: the parts of one step run at
// the same time, part 0 on the calling thread and every other part on a
// thread of its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace zedo::stats {

// Runs work(k) for every part k in 0..parts-1 and returns when all are done.
// The first exception of a part (by part number) is rethrown here.
template <class Work>
void runParts(int parts, Work&& work) {
    if (parts <= 1) {
        work(0);
        return;
    }
    std::vector<std::exception_ptr> failed(static_cast<size_t>(parts));
    auto guarded = [&](int k) {
        try {
            work(k);
        } catch (...) {
            failed[static_cast<size_t>(k)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(parts) - 1);
    try {
        for (int k = 1; k < parts; ++k) threads.emplace_back(guarded, k);
    } catch (...) {
        // No thread to be had: the parts not started run here.
        for (int k = static_cast<int>(threads.size()) + 1; k < parts; ++k) guarded(k);
    }
    guarded(0);
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : failed) {
        if (e) std::rethrow_exception(e);
    }
}

// Runs work(k) for the parts k in 0..parts-1 all at the same time (part 0
// on the calling thread, every other on a thread of its own), so that they
// may wait for each other, and returns true; returns false, having run
// nothing, when the threads cannot be had. The first exception of a part
// (by part number) is rethrown here.
template <class Work>
bool runTogether(int parts, Work&& work) {
    std::atomic<int> gate{0};  // 0: wait, 1: go, 2: give up
    std::vector<std::exception_ptr> failed(static_cast<size_t>(parts));
    auto run = [&](int k) {
        gate.wait(0);
        if (gate.load() == 2) return;
        try {
            work(k);
        } catch (...) {
            failed[static_cast<size_t>(k)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(parts) - 1);
    bool started = true;
    try {
        for (int k = 1; k < parts; ++k) threads.emplace_back(run, k);
    } catch (...) {
        started = false;
    }
    gate.store(started ? 1 : 2);
    gate.notify_all();
    if (started) run(0);
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : failed) {
        if (e) std::rethrow_exception(e);
    }
    return started;
}

// Part k of `parts` equal parts of [0, count): its first and its end.
inline std::pair<int, int> partRange(int count, int parts, int k) {
    const long long n = count < 0 ? 0 : count;
    return {static_cast<int>(n * k / parts), static_cast<int>(n * (k + 1) / parts)};
}

}  // namespace zedo::stats
