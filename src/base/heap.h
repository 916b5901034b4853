// The heap of the program's process.
#pragma once

namespace zedo {

// Makes every thread of the process allocate from one heap, so that what one
// thread frees (a step's working tables on the run's threads) serves the
// next step's allocations on any other; by default each thread may get a heap
// of its own that keeps what it freed. To be called before any thread starts.
void shareOneHeap();

}  // namespace zedo
