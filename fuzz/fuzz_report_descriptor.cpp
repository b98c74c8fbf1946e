// Report descriptors come from the device: the parser must refuse garbage without crashing.
#include <cstddef>
#include <cstdint>

#include "platform/hid/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = zk::ParseReportDescriptor({data, size});
    // A refusal always says why.
    if (!result.caps && result.error.empty()) {
        __builtin_trap();
    }
    return 0;
}
