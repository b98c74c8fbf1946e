#include "platform/memory_use.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

[[maybe_unused]] long ResidentBytes() {
    long size = 0;
    long resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return -1;
    }
    const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
    std::fclose(statm);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

// Blocks freed between blocks still in use (the shape start-up leaves: pictures decoded and
// freed among the window's objects allocated meanwhile) go back to the system. Every other block
// stays in use, so the freed ones can neither merge nor reach the heap's top, which the
// allocator would trim by itself.
TEST(MemoryUseTest, FreedBlocksBetweenBlocksInUseLeaveTheResidentSet) {
#if !defined(__GLIBC__) || defined(ZK_OWN_ALLOCATOR)
    GTEST_SKIP() << "only glibc's own allocator keeps freed pages resident";
#else
    constexpr size_t kBlock = 64 * 1024;  // below the mapping threshold: from the heap
    constexpr int kBlocks = 512;          // 32 MiB, half of it freed
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        void* block = std::malloc(kBlock);
        ASSERT_NE(nullptr, block);
        std::memset(block, 1, kBlock);
        blocks.push_back(block);
    }
    for (int i = 0; i < kBlocks; i += 2) {
        std::free(blocks[i]);
    }
    const long before = ResidentBytes();
    ASSERT_GT(before, 0);
    ReturnFreedMemoryToTheSystem();
    const long after = ResidentBytes();
    for (int i = 1; i < kBlocks; i += 2) {
        std::free(blocks[i]);
    }
    // Of the 16 MiB freed, at least half must have left.
    EXPECT_LT(after, before - static_cast<long>(kBlock) * kBlocks / 4)
        << "resident before " << before << ", after " << after;
#endif
}

}  // namespace
}  // namespace zk
