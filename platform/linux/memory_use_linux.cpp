#include "platform/memory_use.h"

#include <cstdlib>  // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zk {

void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // glibc raises its mapping threshold to the size of the largest mapped block freed so far
    // (up to 32 MiB): after the first decoded picture is freed, every later picture comes from
    // the heap, whose freed middle stays resident. Setting the threshold keeps it fixed at the
    // default 128 KiB.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace zk
