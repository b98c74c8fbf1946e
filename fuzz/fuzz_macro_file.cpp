// Fuzzes the ".macro" file check: a valid file must encode back to the same bytes. Each input
// runs twice: as it stands, and padded (or cut) to the file's size with its sum made right, so
// that the decoder behind the sum sees the fuzzer's bytes too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/summed_input.h"
#include "macro/macro_files.h"

namespace {

void Check(std::span<const uint8_t> bytes) {
    zk::MacroFileResult result = zk::ParseMacroFile(bytes);
    if (!result.Valid()) {
        return;
    }
    std::vector<uint8_t> again = zk::EncodeMacroFile(result.slot);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) {
        __builtin_trap();
    }
    (void)result.slot.header.Name();
    (void)result.slot.assignment.UsedEventBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(std::span<const uint8_t>(data, size));
    Check(zk::fuzz::WithRightSum(std::span<const uint8_t>(data, size), zk::kMacroFileSize,
                                 zk::kMacroFileSumSeed));
    return 0;
}
