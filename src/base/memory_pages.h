// The pages of a large array made present before it is written, so that a
// thread filling it later takes no page fault per page.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zedo {

// Makes the pages wholly inside [data, data + bytes) present and writable
// on up to `threads` threads of its own, while the caller goes on (and may
// write to the memory meanwhile: nothing is written, a page written first
// is left as it is). Where the system cannot do it, the pages come as they
// are written, as without this.
class PagePopulation {
public:
    PagePopulation(void* data, size_t bytes, int threads);
    // Waits for the threads.
    ~PagePopulation();
    PagePopulation(const PagePopulation&) = delete;
    PagePopulation& operator=(const PagePopulation&) = delete;

    // Waits for the threads; the pages are present then.
    void wait();

private:
    std::unique_ptr<std::latch> go_;  // counts the threads down to their start
    std::vector<std::thread> threads_;
};

// The pages of a large array made present a piece at a time by whichever
// thread has a moment for it, ahead of the thread that writes the array.
class PagesAhead {
public:
    // Pages are made present at most `lead` bytes past what the writer has
    // written (wrote).
    explicit PagesAhead(size_t lead);
    // From now on, the pages wholly inside [data, data + bytes) may be made
    // present, from the start on; the range before is given up (once no
    // thread works on it). Null data: no range.
    void offer(void* data, size_t bytes);
    // The writer has written up to `end`: the pages made present are those
    // it will write soon, so that no more memory is held than it will use.
    void wrote(const void* end) { written_.store(reinterpret_cast<std::uintptr_t>(end), std::memory_order_relaxed); }
    // Makes the next `bytes` of the range present unless another thread is
    // at it; nothing is written (a page written first is left as it is).
    void advance(size_t bytes);

private:
    std::mutex mutex_;
    const std::uintptr_t page_;
    const std::uintptr_t lead_;
    std::uintptr_t next_ = 0;  // the range left
    std::uintptr_t end_ = 0;
    std::atomic<std::uintptr_t> written_{0};
};

}  // namespace zedo
