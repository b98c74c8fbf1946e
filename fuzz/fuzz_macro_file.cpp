// Fuzzes the ".macro" file check: a valid file must encode back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "macro/macro_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zk::MacroFileResult result = zk::ParseMacroFile(std::span<const uint8_t>(data, size));
    if (!result.valid()) {
        return 0;
    }
    std::vector<uint8_t> again = zk::EncodeMacroFile(result.slot);
    if (!std::equal(again.begin(), again.end(), data, data + size)) {
        __builtin_trap();
    }
    (void)result.slot.header.name();
    (void)result.slot.assignment.usedEventBytes();
    return 0;
}
