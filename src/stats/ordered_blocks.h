// A long text made of many blocks (a block of players' lines of a data file,
// of rows of a large table): the blocks are formatted side by side on the
// run's threads and handed on in their order on the calling thread, so that
// the text is the same for every number of threads, the writing of one block
// goes on while the next ones are formatted, and only a few blocks are held
// at once.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zedo::stats {

// Calls format(block, text) for every block in 0..count-1, each into an
// empty string of its own, on up to `threads` threads (the calling one
// included), and emit(std::string_view) with each block's text in block
// order on the calling thread. With one thread, or one block, it all runs on
// the calling thread. The first exception of a format (by block) or of an
// emit is rethrown here, after the other threads have stopped.
template <class Format, class Emit>
void writeBlocksInOrder(size_t count, int threads, Format&& format, Emit&& emit) {
    const size_t helpers = std::min(static_cast<size_t>(std::clamp(threads, 1, 64)) - 1, count > 1 ? count : 0);
    if (helpers == 0) {
        std::string text;
        for (size_t b = 0; b < count; ++b) {
            text.clear();
            format(b, text);
            emit(std::string_view(text));
        }
        return;
    }
    // Block b is formatted into slot b % window once block b - window has been
    // handed on; the calling thread hands on the blocks and formats none.
    const size_t window = helpers + 2;
    struct Slot {
        std::string text;
        bool ready = false;
        std::exception_ptr failed;
    };
    std::vector<Slot> slots(window);
    std::mutex lock;
    std::condition_variable changed;
    size_t next = 0;     // the next block to format
    size_t emitted = 0;  // the blocks handed on
    bool stop = false;
    auto helper = [&] {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [&] { return stop || next >= count || next < emitted + window; });
            if (stop || next >= count) return;
            const size_t b = next++;
            Slot& slot = slots[b % window];
            held.unlock();
            std::exception_ptr failed;
            slot.text.clear();
            try {
                format(b, slot.text);
            } catch (...) {
                failed = std::current_exception();
            }
            held.lock();
            slot.failed = failed;
            slot.ready = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    try {
        for (size_t k = 0; k < helpers; ++k) pool.emplace_back(helper);
    } catch (...) {
        // no thread to be had: the calling thread formats what is left
    }
    auto finish = [&] {
        {
            const std::lock_guard<std::mutex> held(lock);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& t : pool) t.join();
    };
    std::exception_ptr failed;
    try {
        for (size_t b = 0; b < count; ++b) {
            Slot& slot = slots[b % window];
            {
                std::unique_lock<std::mutex> held(lock);
                if (pool.empty() && !slot.ready) {
                    // no helper thread: format the block here
                    next = b + 1;
                    held.unlock();
                    slot.text.clear();
                    format(b, slot.text);
                    held.lock();
                    slot.ready = true;
                }
                changed.wait(held, [&] { return slot.ready; });
                if (slot.failed) std::rethrow_exception(slot.failed);
            }
            emit(std::string_view(slot.text));
            {
                const std::lock_guard<std::mutex> held(lock);
                slot.ready = false;
                ++emitted;
            }
            changed.notify_all();
        }
    } catch (...) {
        failed = std::current_exception();
    }
    finish();
    if (failed) std::rethrow_exception(failed);
}

}  // namespace zedo::stats
