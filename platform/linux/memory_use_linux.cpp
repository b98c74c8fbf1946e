#include "platform/memory_use.h"

#include <cstdlib>  // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zk {

void ReturnFreedMemoryToTheSystem() {
#if defined(__GLIBC__)
    // glibc returns only the top of its heap by itself; freed blocks below a block still in use
    // stay resident. The trim gives back every whole free page, in every arena. Allocation is
    // left as it is (a fixed mapping threshold would make every large block a new mapping, at
    // a cost on each paint).
    malloc_trim(0);
#endif
}

}  // namespace zk
