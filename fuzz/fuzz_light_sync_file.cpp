// Fuzzes the "lightSyncData.bin" check: a valid file must encode back to the same bytes and its
// fields must read inside the record. Each input runs twice: as it stands, and padded (or cut)
// to the file's size with its sum made right, so that the fields behind the sum are reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "device/light_sync_data.h"
#include "qorlib/byte_order.h"

namespace {

void Check(std::span<const uint8_t> bytes) {
    auto parsed = zk::ParseLightSyncFile(bytes);
    if (!parsed) {
        return;
    }
    auto again = zk::EncodeLightSyncFile(*parsed);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) {
        __builtin_trap();
    }
    (void)parsed->DeviceMask();
    (void)parsed->Color();
    for (int i = 0; i < zk::LightSyncData::kUserColorCount; ++i) {
        (void)parsed->UserColor(i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(std::span<const uint8_t>(data, size));
    zk::LightSyncData record;
    std::copy_n(data, std::min(size, zk::LightSyncData::kSize), record.bytes.begin());
    std::vector<uint8_t> summed(zk::LightSyncData::kFileSize, 0);
    std::copy(record.bytes.begin(), record.bytes.end(), summed.begin());
    zk::PutU16LE(summed, zk::LightSyncData::kSize, record.ComputeSum());
    Check(summed);
    return 0;
}
