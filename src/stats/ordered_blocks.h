// A long text made of many blocks (a block of players' lines of a data file,
// of rows of a large table): the blocks are formatted side by side on the
// run's threads and handed on in their order, so that the text is the same
// for every number of threads, the writing of one block goes on while the
// next ones are formatted, and only a few blocks are held at once.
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

namespace detail {

// The blocks in flight between the threads that format them and the one or
// two that hand them on.
template <class Format>
class BlockPipe {
public:
    BlockPipe(size_t count, size_t formatters, int readers, Format& format)
        : count_(count), window_(formatters + 2), readers_(readers), format_(format), slots_(window_) {}

    // A formatting thread: takes the next block while there is room.
    void formatBlocks() {
        std::unique_lock<std::mutex> held(lock_);
        for (;;) {
            changed_.wait(held, [&] { return stop_ || next_ >= count_ || next_ < oldest() + window_; });
            if (stop_ || next_ >= count_) return;
            const size_t b = next_++;
            Slot& slot = slots_[b % window_];
            held.unlock();
            std::exception_ptr failed;
            try {
                format_(b, slot.text);
            } catch (...) {
                failed = std::current_exception();
            }
            held.lock();
            slot.failed = failed;
            slot.block = b;
            slot.ready = true;
            changed_.notify_all();
        }
    }

    // A reader (0 or 1): hands every block on in order to `emit`. `formats`:
    // no formatting thread runs, so the reader formats each block itself.
    template <class Emit>
    void readBlocks(int reader, Emit& emit, bool formats) {
        try {
            for (size_t b = 0; b < count_; ++b) {
                Slot& slot = slots_[b % window_];
                {
                    std::unique_lock<std::mutex> held(lock_);
                    if (formats) {
                        // once the other reader is done with the slot
                        changed_.wait(held, [&] { return stop_ || b < oldest() + window_; });
                        if (stop_) return;
                        next_ = b + 1;
                        held.unlock();
                        format_(b, slot.text);
                        held.lock();
                        slot.block = b;
                        slot.ready = true;
                        changed_.notify_all();
                    }
                    // (the slot may still hold the block a window before, for the other reader)
                    changed_.wait(held, [&] { return stop_ || (slot.ready && slot.block == b); });
                    if (stop_) return;
                    if (slot.failed) std::rethrow_exception(slot.failed);
                }
                emit(std::string_view(slot.text));
                const std::lock_guard<std::mutex> held(lock_);
                ++read_[reader];
                if (++slot.readBy == readers_) {
                    slot.ready = false;
                    slot.readBy = 0;
                    slot.text.clear();
                }
                changed_.notify_all();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> held(lock_);
            if (!failed_) failed_ = std::current_exception();
            stop_ = true;
            changed_.notify_all();
        }
    }

    // Ends the formatting threads' waits.
    void stop() {
        const std::lock_guard<std::mutex> held(lock_);
        stop_ = true;
        changed_.notify_all();
    }
    void rethrow() const {
        if (failed_) std::rethrow_exception(failed_);
    }

private:
    struct Slot {
        std::string text;
        bool ready = false;
        size_t block = 0;  // the block it holds when ready
        int readBy = 0;
        std::exception_ptr failed;
    };
    // The first block that a reader has yet to hand on.
    size_t oldest() const { return readers_ > 1 ? std::min(read_[0], read_[1]) : read_[0]; }

    const size_t count_;
    const size_t window_;  // block b goes into slot b % window_
    const int readers_;
    Format& format_;
    std::vector<Slot> slots_;
    std::mutex lock_;
    std::condition_variable changed_;
    size_t next_ = 0;          // the next block to format
    size_t read_[2] = {0, 0};  // the blocks each reader handed on
    bool stop_ = false;
    std::exception_ptr failed_;  // the first failure of a reader
};

template <class Format, class Emit, class EmitCopy>
void writeBlocks(size_t count, int threads, Format& format, Emit& emit, EmitCopy* emitCopy) {
    if (count == 0) return;
    const size_t side = static_cast<size_t>(std::clamp(threads, 1, 64));
    if (side == 1 || count == 1) {
        std::string text;
        for (size_t b = 0; b < count; ++b) {
            text.clear();
            format(b, text);
            emit(std::string_view(text));
            if (emitCopy) (*emitCopy)(std::string_view(text));
        }
        return;
    }
    // the calling thread hands the blocks on, a thread of its own the copy,
    // and the others format
    const size_t formatters = std::max<size_t>(side - 1 - (emitCopy ? 1 : 0), 1);
    BlockPipe<Format> pipe(count, formatters, emitCopy ? 2 : 1, format);
    std::vector<std::thread> pool;
    pool.reserve(formatters + 1);
    bool copyThread = false;
    try {
        if (emitCopy) {
            pool.emplace_back([&] { pipe.readBlocks(1, *emitCopy, false); });
            copyThread = true;
        }
        for (size_t k = 0; k < formatters; ++k) pool.emplace_back([&] { pipe.formatBlocks(); });
    } catch (...) {
        // fewer threads to be had: the calling thread formats when none does
    }
    const bool formatting = pool.size() > (copyThread ? 1u : 0u);
    if (emitCopy && !copyThread) {
        // no thread at all: both copies from here, block after block
        pipe.stop();
        for (std::thread& t : pool) t.join();
        writeBlocks(count, 1, format, emit, emitCopy);
        return;
    }
    pipe.readBlocks(0, emit, !formatting);
    if (copyThread) {
        pool.front().join();  // the copy is handed on to its end (or stopped)
        pool.erase(pool.begin());
    }
    pipe.stop();
    for (std::thread& t : pool) t.join();
    pipe.rethrow();
}

}  // namespace detail

// Calls format(block, text) for every block in 0..count-1, each into an
// empty string of its own, on up to `threads` threads (the calling one
// included), and emit(std::string_view) with each block's text in block
// order on the calling thread. With one thread, or one block, it all runs on
// the calling thread. The first exception of a format (by block) or of an
// emit is rethrown here, after the other threads have stopped.
template <class Format, class Emit>
void writeBlocksInOrder(size_t count, int threads, Format&& format, Emit&& emit) {
    detail::writeBlocks(count, threads, format, emit, static_cast<void (*)(std::string_view)>(nullptr));
}

// The same, and every block's text also to emitCopy(std::string_view), in
// block order, on a thread of its own while emit writes it (on the calling
// thread when there is one thread): two files of the same bytes are written
// at the same time.
template <class Format, class Emit, class EmitCopy>
void writeBlocksInOrder(size_t count, int threads, Format&& format, Emit&& emit, EmitCopy&& emitCopy) {
    detail::writeBlocks(count, threads, format, emit, &emitCopy);
}

}  // namespace zedo::stats
