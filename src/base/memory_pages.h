// The pages of a large array made present before it is written, so that a
// thread filling it later takes no page fault per page.
#pragma once

#include <cstddef>
#include <latch>
#include <memory>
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

}  // namespace zedo
