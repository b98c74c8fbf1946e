// Fuzzes the "macro.qor" check: a valid image must encode back to the same bytes, and the store's
// lookups must stay inside the image whatever the names and event counts say.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "macro/macro_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zk::MacroStoreFileResult result = zk::ParseMacroStoreFile(std::span<const uint8_t>(data, size));
    if (!result.valid()) {
        return 0;
    }
    std::vector<uint8_t> again = zk::EncodeMacroStoreFile(result.image);
    if (!std::equal(again.begin(), again.end(), data, data + size)) {
        __builtin_trap();
    }
    for (int i = 0; i < result.image.count; ++i) {
        (void)result.image.slots[i].header.name();
        (void)result.image.slots[i].assignment.usedEventBytes();
    }
    return 0;
}
