// Fuzzes the ".macro" file check: a valid file must encode back to the same bytes. Each input
// runs twice: as it stands, and padded (or cut) to the file's size with its sum made right, so
// that the decoder behind the sum sees the fuzzer's bytes too.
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
    zk::MacroFileResult result = zk::ParseMacroFile(bytes);
    if (!result.valid()) {
        return;
    }
    std::vector<uint8_t> again = zk::EncodeMacroFile(result.slot);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) {
        __builtin_trap();
    }
    (void)result.slot.header.name();
    (void)result.slot.assignment.usedEventBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(std::span<const uint8_t>(data, size));
    std::vector<uint8_t> summed(data, data + std::min(size, zk::kMacroFileSize));
    summed.resize(zk::kMacroFileSize, 0);
    const size_t sumAt = zk::kMacroFileSize - 2;
    zk::PutU16LE(summed, sumAt,
                 zk::AdditiveSum16(std::span(summed).first(sumAt), zk::kMacroFileSumSeed));
    Check(summed);
    return 0;
}
