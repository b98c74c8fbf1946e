// Fuzzes the profile file check: any bytes are parsed; a valid image must write back unchanged, and
// repairing its records must never touch memory outside the image.
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/profile_files.h"
#include "device/profile_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    zk::ProfileFileResult result = zk::ParseProfileFile(bytes);
    if (result.status == zk::ProfileFileStatus::kWrongLength) {
        return 0;
    }
    std::vector<uint8_t> again = result.image.ToBytes();
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) {
        __builtin_trap();
    }
    for (int b = 0; b < zk::kButtonCount; ++b) {
        zk::ButtonAssignment record = result.image.DeviceRecord(b);
        zk::RepairAssignment(record);
        (void)result.image.slots[b].header.Name();
    }
    (void)result.image.NameText();
    (void)result.image.ProgramPathText();
    return 0;
}
