// Where the parts of a step that works day by day meet: each part on a
// thread of its own, all of them at one place before any goes on.
#pragma once

#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace zedo::stats {

// Where the parts of the rating meet, once a day of play: the days are short (a
// day's updates on one part take tens of microseconds), so a part that
// arrives waits spinning, and sleeps only while the others are long in
// coming (on a busy machine a part may not be running).
class Meeting {
public:
    // The parts that meet, before any of them arrives.
    void expect(int parts) {
        parts_.store(parts);
        left_.store(parts);
    }
    // Arrives, and returns once every part that meets has arrived.
    void arriveAndWait() {
        const unsigned round = round_.load(std::memory_order_acquire);
        if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            left_.store(parts_, std::memory_order_relaxed);
            round_.store(round + 1, std::memory_order_release);
            round_.notify_all();
            return;
        }
        for (int spins = 0; spins < kSpins; ++spins) {
            if (round_.load(std::memory_order_acquire) != round) return;
            pause();
        }
        // long in coming: sleep until the round is over
        while (round_.load(std::memory_order_acquire) == round) round_.wait(round, std::memory_order_acquire);
    }
    // Leaves for good: the others no longer wait for this part.
    void leave() {
        const unsigned round = round_.load(std::memory_order_acquire);
        --parts_;
        if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            left_.store(parts_, std::memory_order_relaxed);
            round_.store(round + 1, std::memory_order_release);
            round_.notify_all();
        }
    }

    // A moment's pause of a thread that spins waiting for the others.
    static void pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

private:
    static constexpr int kSpins = 65536;  // some days of a part's work
    std::atomic<int> parts_{1};
    std::atomic<int> left_{1};
    std::atomic<unsigned> round_{0};
};

// Runs work(k, running) for every part k of the `running` parts, each on a
// thread of its own, the calling thread part 0, with `meet` expecting them:
// `parts` of them, or fewer when no more threads can be had (the threads are
// made before any part starts); returns `running`. A part that fails leaves the meeting so that the others do not wait
// for it; its exception (the first by part number) is rethrown here.
template <class Work>
int runMeetingParts(int parts, Meeting& meet, Work&& work) {
    std::vector<std::exception_ptr> failed(static_cast<size_t>(parts));
    int running = 1;
    auto run = [&](int k) {
        try {
            work(k, running);
        } catch (...) {
            failed[static_cast<size_t>(k)] = std::current_exception();
            if (running > 1) meet.leave();
        }
    };
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(parts > 1 ? parts - 1 : 0));
    try {
        for (int k = 1; k < parts; ++k)
            threads.emplace_back([&, k] {
                go.wait(false);
                run(k);
            });
    } catch (...) {
        // no more threads to be had
    }
    running = static_cast<int>(threads.size()) + 1;
    meet.expect(running);
    go.store(true);
    go.notify_all();
    run(0);
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : failed) {
        if (e) std::rethrow_exception(e);
    }
    return running;
}

}  // namespace zedo::stats
