/*
 * Builds the 64 KiB firmware image and its sum from a HEX file, HEX lines or a binary block. File
 * text is split into lines, and each line is checked completely before its bytes are placed, so a
 * faulty line writes nothing itself, though earlier lines remain. The sum is computed last, once
 * all bytes are in place. Loading reports failures, exceptions included, through its result.
 */
#include "firmware/firmware_image.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "qorlib/atomic_file.h"
#include "qorlib/checksum.h"

namespace zk {
namespace {

// A HEX file of a full 64 KiB image is about 180 KB; anything far beyond is not a firmware file.
constexpr uint64_t kMaxHexFileBytes = 16ull * 1024 * 1024;

// Returns -1 for a character that is not a hex digit, which the line parser tests for.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::string HexByte(unsigned value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {'0', 'x', kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
}

// Returns false in every case, so a caller can report and leave in one statement. The index counts
// from 0 and the message from 1.
bool Fail(std::string* error, size_t lineIndex, const std::string& reason) {
    if (error != nullptr) {
        *error = "line " + std::to_string(lineIndex + 1) + ": " + reason;
    }
    return false;
}

// Checks one record and copies its data into the image. For ":0300300002337A1E" the count is 3,
// the address 0x0030 and the type 0, so 02 33 7A go to 0x0030 to 0x0032.
bool ParseHexLine(const std::string& line, size_t lineIndex, FirmwareImage& image,
                  std::string* error) {
    if (line.empty() || line[0] != ':') {
        return Fail(error, lineIndex, line.empty() ? "empty line" : "does not start with ':'");
    }
    if (line.size() > kMaxHexLineLength) {
        return Fail(error, lineIndex,
                    "longer than " + std::to_string(kMaxHexLineLength) + " characters");
    }
    // Holds 127 bytes. A line of 255 characters has 254 after the colon, which is exactly 127
    // pairs, so the length check above must come first.
    uint8_t record[kMaxHexLineLength / 2];
    size_t n = 0;
    for (size_t pos = 1; pos < line.size(); pos += 2) {
        const int high = HexDigitValue(line[pos]);
        // An odd number of digits leaves the last pair without its second one, which counts as a
        // bad digit.
        const int low = pos + 1 < line.size() ? HexDigitValue(line[pos + 1]) : -1;
        if (high < 0 || low < 0) {
            return Fail(error, lineIndex, "bad hex digit near column " + std::to_string(pos + 1));
        }
        record[n++] = static_cast<uint8_t>(high * 16 + low);
    }
    // count, address (2), type and the checksum at least.
    if (n < 5) {
        return Fail(error, lineIndex, "record shorter than its header");
    }
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        sum = static_cast<uint8_t>(sum + record[i]);
    }
    // The checksum is the two's complement of the low byte of the sum. In the example above the
    // bytes before it add up to 0xE2, which gives 0x1E.
    const uint8_t expected = static_cast<uint8_t>(-sum);
    if (expected != record[n - 1]) {
        return Fail(error, lineIndex,
                    "checksum expected " + HexByte(expected) + ", found " + HexByte(record[n - 1]));
    }
    const size_t count = record[0];
    const size_t address = static_cast<size_t>(record[1]) * 256 + record[2];
    const uint8_t type = record[3];
    // The subtraction cannot wrap because n is at least 5 here. Bytes beyond the count are
    // tolerated but not copied.
    if (count > n - 5) {
        return Fail(error, lineIndex, "count runs past the bytes of the line");
    }
    // Other record types are skipped only after their form and checksum have been verified, so a
    // damaged one still fails the load.
    if (type != 0) {
        return true;
    }
    // The end may equal the image size: 16 bytes at 0xFFF0 fit, 16 bytes at 0xFFF1 do not.
    if (address + count > kFirmwareImageSize) {
        return Fail(error, lineIndex, "data record runs past address 0xFFFF");
    }
    for (size_t i = 0; i < count; ++i) {
        image.bytes[address + i] = record[4 + i];
    }
    return true;
}

// Looks at the last three characters without asking for a dot; mixed case such as "Hex" is
// refused.
bool HasHexPathEnding(const std::string& path) {
    if (path.size() < 3) {
        return false;
    }
    const std::string_view last(path.data() + path.size() - 3, 3);
    return last == "hex" || last == "HEX";
}

}  // namespace

// The sum does not follow changes to the bytes by itself, so this must be called after the last
// one.
void FirmwareImage::ComputeSum() {
    sum = AdditiveSum16(bytes, kFirmwareSumSeed);
}

bool ParseHexLines(const std::vector<std::string>& lines, FirmwareImage& image, uint8_t fill,
                   std::string* error) {
    // Addresses that no record covers keep this value and count towards the sum. It also removes
    // the content of an earlier load.
    image.Fill(fill);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!ParseHexLine(lines[i], i, image, error)) {
            return false;
        }
    }
    image.ComputeSum();
    return true;
}

// "a\r\n\nb" gives "a", an empty line and "b". The empty line is kept, so the parser rejects it
// and line numbers in messages match the file.
std::vector<std::string> SplitHexText(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\r') {
            continue;
        }
        if (c == '\n') {
            lines.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next line
            // is collected.
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

bool ParseHexText(std::string_view text, FirmwareImage& image, uint8_t fill, std::string* error) {
    return ParseHexLines(SplitHexText(text), image, fill, error);
}

// Checks the path even when the data comes from memory, then picks the source. An image may be
// used only when ok is true.
FirmwareLoadResult LoadFirmwareImage(const FirmwareSource& source, FirmwareImage& image) {
    FirmwareLoadResult result;
    if (source.path.empty()) {
        result.error = "no file name";
        return result;
    }
    if (!HasHexPathEnding(source.path)) {
        result.error = "the file name does not end in \"hex\" or \"HEX\"";
        return result;
    }
    // Exceptions, for example from a failed allocation, become an error text instead of reaching
    // the caller.
    try {
        if (source.lines == nullptr) {
            std::string readError;
            const auto text =
                ReadFileBytes(std::filesystem::path(source.path), kMaxHexFileBytes, &readError);
            if (!text) {
                result.error = "cannot read the file: " + readError;
                return result;
            }
            const std::string_view view(reinterpret_cast<const char*>(text->data()), text->size());
            result.ok = ParseHexText(view, image, 0xFF, &result.error);
        } else if (source.binary) {
            image.Fill(0xFF);
            const std::span<const uint8_t> binary = *source.binary;
            // The upper limit is exclusive, so a block of the full 65536 bytes is refused. A
            // shorter one leaves 0xFF behind its end.
            if (binary.empty() || binary.size() >= kFirmwareImageSize) {
                result.error = "built-in image of " + std::to_string(binary.size()) +
                               " bytes (1..65535 expected)";
                return result;
            }
            std::copy(binary.begin(), binary.end(), image.bytes.begin());
            image.ComputeSum();
            result.ok = true;
        } else {
            result.ok = ParseHexLines(*source.lines, image, 0xFF, &result.error);
        }
    } catch (const std::exception& e) {
        result.ok = false;
        result.error = e.what();
    }
    if (result.ok) {
        result.error.clear();
    }
    return result;
}

}  // namespace zk
