// The check of a firmware file before an update: the image loads, the file name parses into a
// version and a sum, the sum equals the image's, and the loader kind accepts the image (kind 3
// checks its image layout; kind 2, the one of this mouse, adds nothing).
#pragma once

#include <string>
#include <string_view>

#include "firmware/firmware_image.h"

namespace zk {

struct FirmwareCheckResult {
    bool ok = false;
    std::string error;  // why the file is refused; empty when ok
    int version = -1;   // from the file name; -1 when it did not parse
    int nameSum = -1;   // from the file name; -1 when missing
};

// `fileName` is the file's name without folder; the image is loaded from `source` into `image`.
// `imageTag` is the device's firmware image tag (kind 3 only).
FirmwareCheckResult ValidateFirmware(const FirmwareSource& source, std::string_view fileName,
                                     int loaderKind, std::string_view imageTag,
                                     FirmwareImage& image);

}  // namespace zk
