/*
 * ValidateFirmware stops at the first refusal and puts its reason in error. Values already parsed
 * from the file name stay in the result after a later refusal. CheckKind2Image signals acceptance
 * with an empty string, which ValidateFirmware tests before it sets ok.
 */
#include "firmware/firmware_validation.h"

#include <cstdio>

#include "firmware/firmware_file_name.h"
#include "firmware/kind3_image.h"

namespace zk {
namespace {

// Prints only the low 16 bits, so -1 would read FFFF; four digits and the terminator fit the
// buffer.
std::string Hex4(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value) & 0xFFFF);
    return text;
}

}  // namespace

std::string CheckKind2Image(const FirmwareImage& image) {
    for (uint32_t a = 0; a < image.bytes.size(); ++a) {
        // Jumps over the flash area: a becomes 0xF7FF and the loop's increment resumes the scan at
        // 0xF800.
        if (a == kKind2ProgramFirst) {
            a = kKind2ProgramLast;
            continue;
        }
        if (image.bytes[a] != 0xFF) {
            return "the image holds data at " + Hex4(static_cast<int>(a)) +
                   ", outside the flash area C000..F7FF that the mouse's loader writes";
        }
    }
    for (uint32_t a = kKind2ProgramFirst; a <= kKind2ProgramLast; ++a) {
        if (image.bytes[a] != 0xFF) {
            return {};
        }
    }
    return "the image holds no program: its flash area C000..F7FF is empty";
}

FirmwareCheckResult ValidateFirmware(const FirmwareSource& source, std::string_view fileName,
                                     const FirmwareRules& rules, FirmwareImage& image) {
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
    // A name can parse with a version but no sum; without this test, that case would be reported
    // as a sum mismatch.
    if (result.nameSum < 0) {
        result.error = "the file name carries no image sum";
        return result;
    }
    if (result.nameSum != image.sum) {
        result.error =
            "the image sums to " + Hex4(image.sum) + ", the file name says " + Hex4(result.nameSum);
        return result;
    }
    if (result.version < rules.minVersion || result.version > rules.maxVersion) {
        result.error = "firmware version " + Hex4(result.version) +
                       " is outside the versions the mouse supports (" + Hex4(rules.minVersion) +
                       ".." + Hex4(rules.maxVersion) + ")";
        return result;
    }
    if (rules.loaderKind == 2) {
        result.error = CheckKind2Image(image);
        if (!result.error.empty()) {
            return result;
        }
    }
    // The version taken from the file name is part of the expected marker, so an image whose
    // header holds another version is refused here.
    if (rules.loaderKind == 3 && !CheckKind3Image(image, rules.imageTag, result.version)) {
        result.error = "the image lacks the loader's program header";
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace zk
