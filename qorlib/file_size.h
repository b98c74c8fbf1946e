// Size of an open file.
#pragma once

#include <cstdint>
#include <cstdio>

namespace zk {

// The size in bytes of the file behind `stream`, leaving its position where it was; -1 for no
// stream or one that cannot seek.
int64_t FileSizeOf(std::FILE* stream);

}  // namespace zk
