// Generates the firmware image that ships inside the program: 63488 bytes (0x0000..0xF7FF) placed
// at address 0, 0xFF below 0xC000 and a program area in 0xC000..0xF7FF. The content is our own:
// a jump to the body, an identification block, then a body drawn from a fixed pseudo-random
// sequence whose last bytes are raised until the 64 KiB image (the 63488 bytes plus 2048 fill
// bytes of 0xFF) has the byte sum asked for, which the firmware's file name carries.
//
//   zk_firmware_gen OUTPUT SUM VERSION DATE
//   e.g. zk_firmware_gen builtin_firmware.bin 86F2 0100 191025
// The output depends on nothing but the arguments.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr size_t kImageLength = 0xF800;
constexpr size_t kProgramStart = 0xC000;
constexpr size_t kBodyStart = 0xC040;
constexpr size_t kImageSize = 0x10000;

uint16_t Sum64K(const std::vector<uint8_t>& image) {
    uint32_t sum = 0;
    for (uint8_t b : image) {
        sum += b;
    }
    sum += 0xFF * (kImageSize - image.size());  // the fill bytes beyond the image
    return static_cast<uint16_t>(sum);
}

bool ParseHex16(const char* text, uint16_t& value) {
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 16);
    if (end == text || *end != '\0' || parsed > 0xFFFF) {
        return false;
    }
    value = static_cast<uint16_t>(parsed);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    uint16_t targetSum = 0;
    uint16_t version = 0;
    if (argc != 5 || !ParseHex16(argv[2], targetSum) || !ParseHex16(argv[3], version)) {
        std::fprintf(stderr, "usage: %s OUTPUT SUM(hex) VERSION(hex) DATE\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> image(kImageLength, 0xFF);

    // Reset entry: jump over the identification block to the body.
    image[kProgramStart + 0] = 0x02;
    image[kProgramStart + 1] = static_cast<uint8_t>(kBodyStart >> 8);
    image[kProgramStart + 2] = static_cast<uint8_t>(kBodyStart & 0xFF);
    // Identification block at 0xC010: text, version word (little-endian), zero padding.
    const std::string ident = std::string("ZARKEMO-4100 built-in firmware ") + argv[4];
    size_t at = kProgramStart + 0x10;
    for (size_t i = 0; i < ident.size() && at < kBodyStart - 3; ++i) {
        image[at++] = static_cast<uint8_t>(ident[i]);
    }
    image[at++] = 0x00;
    image[at++] = static_cast<uint8_t>(version & 0xFF);
    image[at++] = static_cast<uint8_t>(version >> 8);
    while (at < kBodyStart) {
        image[at++] = 0x00;
    }

    // Body: a fixed xorshift sequence.
    uint32_t state = 0x2E473C5Au;
    for (size_t a = kBodyStart; a < kImageLength; ++a) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        image[a] = static_cast<uint8_t>(state >> 24);
    }

    // Raise the body's last bytes until the image sum is the one asked for.
    uint32_t deficit = static_cast<uint16_t>(targetSum - Sum64K(image));
    for (size_t a = kImageLength; deficit > 0 && a-- > kBodyStart;) {
        const uint32_t room = 0xFFu - image[a];
        const uint32_t add = room < deficit ? room : deficit;
        image[a] = static_cast<uint8_t>(image[a] + add);
        deficit -= add;
    }
    if (deficit != 0 || Sum64K(image) != targetSum) {
        std::fprintf(stderr, "cannot reach the sum %04X\n", targetSum);
        return 1;
    }

    FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(image.data(), 1, image.size(), out) == image.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
