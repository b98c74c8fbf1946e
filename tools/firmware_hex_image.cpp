// Turns the mouse firmware given to the build (an Intel HEX file named as firmware files are)
// into the 63488-byte image that the program carries, after the checks an update makes: the file
// loads, its name's sum equals the image's, its version lies in 0100..0199, and the image holds
// a program inside the flash area and 0xFF outside it. Any failure stops the build.
//
//   zk_firmware_image INPUT.hex OUTPUT.bin
#include <cstdio>
#include <filesystem>
#include <memory>

#include "firmware/builtin_firmware.h"
#include "firmware/firmware_validation.h"
#include "qorlib/atomic_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT.hex OUTPUT.bin\n", argv[0]);
        return 2;
    }
    const std::string input = argv[1];
    const auto image = std::make_unique<zk::FirmwareImage>();
    const zk::FirmwareCheckResult check =
        zk::ValidateFirmware(zk::FirmwareSource::File(input),
                             std::filesystem::path(input).filename().string(), {}, *image);
    if (!check.ok) {
        std::fprintf(stderr, "%s: not usable as the built-in firmware: %s\n", argv[1],
                     check.error.c_str());
        return 1;
    }
    // The flash-area rule above leaves only 0xFF beyond the 63488 bytes kept.
    const std::span<const uint8_t> bytes(image->bytes.data(), zk::kBuiltInFirmwareLength);
    if (!zk::WriteFileAtomically(argv[2], bytes)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
