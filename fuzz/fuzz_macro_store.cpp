// Fuzzes the "macro.qor" check: a valid image must encode back to the same bytes, and the store's
// lookups must stay inside the image whatever the names and event counts say. Each input runs
// twice: as it stands, and padded (or cut) to the file's size with its sum made right, so that
// the decoder behind the sum sees the fuzzer's bytes too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "macro/macro_files.h"
#include "qorlib/byte_order.h"
#include "qorlib/checksum.h"

namespace {

void Check(std::span<const uint8_t> bytes) {
    zk::MacroStoreFileResult result = zk::ParseMacroStoreFile(bytes);
    if (!result.valid()) {
        return;
    }
    std::vector<uint8_t> again = zk::EncodeMacroStoreFile(result.image);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) {
        __builtin_trap();
    }
    for (int i = 0; i < result.image.count; ++i) {
        (void)result.image.slots[i].header.name();
        (void)result.image.slots[i].assignment.usedEventBytes();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(std::span<const uint8_t>(data, size));
    std::vector<uint8_t> summed(data, data + std::min(size, zk::kMacroStoreFileSize));
    summed.resize(zk::kMacroStoreFileSize, 0);
    const size_t sumAt = zk::kMacroStoreFileSize - 2;
    zk::PutU16LE(summed, sumAt,
                 zk::AdditiveSum16(std::span(summed).first(sumAt), zk::kMacroStoreSumSeed));
    Check(summed);
    return 0;
}
