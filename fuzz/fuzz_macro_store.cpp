// Fuzzes the "macro.qor" check: a valid image must encode back to the same bytes, and the store's
// lookups must stay inside the image whatever the names and event counts say. Each input runs
// twice: as it stands, and padded (or cut) to the file's size with its sum made right, so that
// the decoder behind the sum sees the fuzzer's bytes too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/summed_input.h"
#include "macro/macro_files.h"

namespace {

void Check(std::span<const uint8_t> bytes) {
    zk::MacroStoreFileResult result = zk::ParseMacroStoreFile(bytes);
    if (!result.Valid()) {
        return;
    }
    std::vector<uint8_t> again = zk::EncodeMacroStoreFile(result.image);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) {
        __builtin_trap();
    }
    for (int i = 0; i < result.image.count; ++i) {
        (void)result.image.slots[i].header.Name();
        (void)result.image.slots[i].assignment.UsedEventBytes();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(std::span<const uint8_t>(data, size));
    Check(zk::fuzz::WithRightSum(std::span<const uint8_t>(data, size), zk::kMacroStoreFileSize,
                                 zk::kMacroStoreSumSeed));
    return 0;
}
