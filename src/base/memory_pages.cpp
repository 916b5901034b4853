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

}  // namespace zedo
