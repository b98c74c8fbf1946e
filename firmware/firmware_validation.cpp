#include "firmware/firmware_validation.h"

#include <cstdio>

#include "firmware/firmware_file_name.h"
#include "firmware/kind3_image.h"

namespace zk {
namespace {

std::string Hex4(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value) & 0xFFFF);
    return text;
}

}  // namespace

FirmwareCheckResult ValidateFirmware(const FirmwareSource& source, std::string_view fileName,
                                     int loaderKind, std::string_view imageTag,
                                     FirmwareImage& image) {
    FirmwareCheckResult result;
    const FirmwareLoadResult load = LoadFirmwareImage(source, image);
    if (!load.ok) {
        result.error = "the file does not load: " + load.error;
        return result;
    }
    if (!ParseFirmwareFileName(fileName, &result.version, &result.nameSum)) {
        result.error = "the file name carries no firmware version";
        return result;
    }
    if (result.nameSum < 0) {
        result.error = "the file name carries no image sum";
        return result;
    }
    if (result.nameSum != image.sum) {
        result.error =
            "the image sums to " + Hex4(image.sum) + ", the file name says " + Hex4(result.nameSum);
        return result;
    }
    if (loaderKind == 3 && !CheckKind3Image(image, imageTag, result.version)) {
        result.error = "the image lacks the loader's program header";
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace zk
