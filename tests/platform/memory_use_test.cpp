#include "platform/memory_use.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The sanitizers bring their own allocator.
#if defined(__SANITIZE_ADDRESS__)
#define ZK_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_OWN_ALLOCATOR 1
#endif
#endif

namespace zk {
namespace {

// After a large block has been freed, a smaller large block still gets its own mapping (which
// goes back to the system when freed) instead of a place in the heap.
TEST(MemoryUseTest, LargeBlocksKeepTheirOwnMappingsAfterALargerOneWasFreed) {
#if !defined(__GLIBC__) || defined(ZK_OWN_ALLOCATOR)
    GTEST_SKIP() << "only glibc's own allocator has the setting";
#else
    ReturnLargeBlocksToTheSystem();
    void* larger = std::malloc(4 << 20);
    ASSERT_NE(nullptr, larger);
    std::memset(larger, 1, 4 << 20);
    std::free(larger);
    const size_t mappedBefore = mallinfo2().hblkhd;
    void* picture = std::malloc(1 << 20);
    ASSERT_NE(nullptr, picture);
    std::memset(picture, 1, 1 << 20);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + (1 << 20));
    std::free(picture);
    EXPECT_EQ(mappedBefore, mallinfo2().hblkhd);
#endif
}

}  // namespace
}  // namespace zk
