// Fuzzes the "lightSyncData.bin" check: a valid file must encode back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/light_sync_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = zk::ParseLightSyncFile(std::span<const uint8_t>(data, size));
    if (!parsed) {
        return 0;
    }
    auto again = zk::EncodeLightSyncFile(*parsed);
    if (!std::equal(again.begin(), again.end(), data, data + size)) {
        __builtin_trap();
    }
    return 0;
}
