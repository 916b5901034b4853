// The split of a statistics step over threads.
#include "stats/workers.h"

#include <algorithm>

namespace zedo {

Workers Workers::forRun(int threads) { return {threads, 32768}; }

int Workers::partsFor(long long lines) const {
    const long long most = threads < 1 ? 1 : threads;
    const long long bySize = minLines < 1 ? lines : lines / minLines;
    return static_cast<int>(std::max(1LL, std::min(most, bySize)));
}

}  // namespace zedo
