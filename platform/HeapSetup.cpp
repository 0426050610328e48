#include "HeapSetup.h"

#include <cstdlib>   // names the C library (__GLIBC__)
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pvn {

void SetUpHeap() {
#if defined(__GLIBC__)
    constexpr int kMiB = 1 << 20;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TRIM_THRESHOLD, 256 * kMiB);
    mallopt(M_MMAP_THRESHOLD, 1 * kMiB);
    mallopt(M_MXFAST, 0);
#endif
}

} // namespace pvn
