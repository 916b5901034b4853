// One heap for all threads, where the C library lets the program choose.
#include "base/heap.h"

#include <cstdlib>  // (tells which C library this is)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zedo {

void shareOneHeap() {
#if defined(__GLIBC__)
    ::mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace zedo
