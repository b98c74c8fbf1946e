// The firmware image: a 64 KiB picture of the mouse controller's program memory, built from an
// Intel HEX file, from HEX text lines, or from a binary image placed at address 0, together with
// its 16-bit byte sum. The loaders send parts of it to the mouse.
//
// Only 16-bit addresses are used: data records place their bytes by their own address field,
// whatever extended-address records say; every record type other than data is accepted and
// ignored, and lines after an end-of-file record are still read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zk {

inline constexpr size_t kFirmwareImageSize = 0x10000;
// The longest HEX line the reader takes (a record of 255 data bytes needs 523 characters, so
// this limits a record to 122 data bytes, far more than any tool writes).
inline constexpr size_t kMaxHexLineLength = 255;

struct FirmwareImage {
    std::array<uint8_t, kFirmwareImageSize> bytes{};
    uint16_t sum = 0;  // `FirmwareSum`: all 65536 bytes added as unsigned values, low 16 bits

    void Fill(uint8_t value) { bytes.fill(value); }
    void ComputeSum();
};

// Reads HEX lines into `image` (all bytes first set to `fill`) and computes its sum. Returns false
// at the first faulty line, leaving the image partly filled; `error` (when given) then says which
// line and why: a line that does not start with ":", a character that is not a hex digit (or a
// missing second digit), a wrong record checksum, a record shorter than its header, a count that
// runs past the bytes on the line, a data record that runs past address 0xFFFF, a line longer
// than kMaxHexLineLength.
bool ParseHexLines(const std::vector<std::string>& lines, FirmwareImage& image, uint8_t fill,
                   std::string* error = nullptr);

// Splits raw file text into lines (a carriage return is dropped, a line feed ends a line, even an
// empty one; a last line without line feed counts when it is not empty) and reads them.
bool ParseHexText(std::string_view text, FirmwareImage& image, uint8_t fill,
                  std::string* error = nullptr);
std::vector<std::string> SplitHexText(std::string_view text);

// Where `LoadFirmwareImage` takes the image from, in this order of choice: without `lines`, the
// HEX file at `path`; with `lines` and `binary`, the binary image placed at address 0 (it must be
// 1..65535 bytes long); with `lines` and no `binary`, the HEX text lines.
struct FirmwareSource {
    std::string path;
    const std::vector<std::string>* lines = nullptr;
    std::optional<std::span<const uint8_t>> binary;

    static FirmwareSource File(std::string path) { return {std::move(path), nullptr, {}}; }
    static FirmwareSource Lines(std::string path, const std::vector<std::string>& lines) {
        return {std::move(path), &lines, {}};
    }
    static FirmwareSource Binary(std::string path, const std::vector<std::string>& lines,
                                 std::span<const uint8_t> image) {
        return {std::move(path), &lines, image};
    }
};

struct FirmwareLoadResult {
    bool ok = false;
    std::string error;  // why the load failed; empty when ok
};

// Builds `image` from `source`. The path is checked in every case: it must not be empty and its
// last three characters must be exactly "hex" or "HEX". A failed load may leave the image partly
// filled; it is not to be used.
FirmwareLoadResult LoadFirmwareImage(const FirmwareSource& source, FirmwareImage& image);

}  // namespace zk
