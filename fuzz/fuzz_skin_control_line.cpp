// Fuzzes the skin page control-line scanner and the control geometry built from it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "skin/control_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const zk::ControlLineScan scan = zk::ScanControlLine(line);
    if (scan.fieldsRead < 0 || scan.fieldsRead > 10 ||
        scan.name.size() > zk::kMaxControlTextLength ||
        scan.prefix.size() > zk::kMaxControlTextLength) {
        __builtin_trap();
    }
    for (int offset : {0, -2147483647, 2147483647}) {
        if (auto g = zk::BuildControlGeometry(line, offset, offset, 902, 495)) {
            // A control never reaches the last column or row of the picture.
            if (g->rect.right > 901 || g->rect.bottom > 494 || g->name.empty()) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
