// The pages of an array made present ahead of its writing.
#include "base/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <utility>

namespace zedo {

PagePopulation::PagePopulation(void* data, size_t bytes, int threads) {
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (start + page - 1) / page * page;
    const std::uintptr_t to = (start + bytes) / page * page;
    if (bytes == 0 || to <= from) return;
    // Parts of at least 8 MiB: a thread is worth its start only for that.
    const std::uintptr_t pages = (to - from) / page;
    const std::uintptr_t parts =
        std::clamp<std::uintptr_t>(pages / ((std::uintptr_t{8} << 20) / page), 1, std::max(threads, 1));
    const std::uintptr_t step = (pages + parts - 1) / parts * page;
    // Populating holds the memory map's lock, for which a thread that maps
    // memory (a thread's start, a large allocation) waits: the threads all
    // start before any populates, and each goes in pieces of 1 MiB.
    const std::uintptr_t piece = std::max<std::uintptr_t>(page, std::uintptr_t{1} << 20);
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges;
    for (std::uintptr_t a = from; a < to; a += step) ranges.emplace_back(a, std::min(to, a + step));
    go_ = std::make_unique<std::latch>(static_cast<std::ptrdiff_t>(ranges.size()));
    try {
        for (const auto& [a, b] : ranges) {
            threads_.emplace_back([this, a = a, b = b, piece] {
                go_->wait();
                for (std::uintptr_t p = a; p < b; p += piece)
                    ::madvise(reinterpret_cast<void*>(p), std::min(piece, b - p), MADV_POPULATE_WRITE);
            });
            go_->count_down();
        }
    } catch (const std::system_error&) {
        // no more threads to be had: the rest of the pages come as written
        go_->count_down(static_cast<std::ptrdiff_t>(ranges.size() - threads_.size()));
    }
#else
    (void)data;
    (void)bytes;
    (void)threads;
#endif
}

PagePopulation::~PagePopulation() { wait(); }

void PagePopulation::wait() {
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

PagesAhead::PagesAhead(size_t lead) : page_(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE))), lead_(lead) {}

void PagesAhead::offer(void* data, size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);  // waits for a piece being made present
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    written_.store(start, std::memory_order_relaxed);
    next_ = data ? (start + page_ - 1) / page_ * page_ : 0;
    end_ = data ? (start + bytes) / page_ * page_ : 0;
    if (end_ < next_) end_ = next_;
}

void PagesAhead::advance(size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || next_ >= end_) return;
    const std::uintptr_t from = next_;
    const std::uintptr_t to =
        std::min({end_, from + bytes, written_.load(std::memory_order_relaxed) + lead_}) / page_ * page_;
    if (to <= from) return;
    next_ = to;
    // under the lock, so that the range is not given up meanwhile
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)bytes;
#endif
}

}  // namespace zedo
