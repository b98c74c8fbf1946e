// Windows bitmap files (".bmp"): the file header, the core and the info headers up to version 5,
// 1, 4, 8, 16, 24 and 32 bits per pixel, palettes, bit-field masks, bottom-up and top-down rows,
// and RLE4/RLE8 compression. Plain C++; a damaged or truncated file gives nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "skin/image24.h"

namespace zk {

// The pixels as stored, one value per pixel, top row first: the palette index for up to 8 bits,
// the raw 16-bit word for 16 bits, and 0x00RRGGBB for 24 and 32 bits.
struct BmpPixels {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<uint32_t> palette;                      // 0x00RRGGBB
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;  // 16 bits: how a word holds its colour
    std::vector<uint32_t> values;

    // 0x00RRGGBB of a stored value (an index outside the palette gives black).
    uint32_t ColorOf(uint32_t value) const;
};

std::optional<BmpPixels> DecodeBmpPixels(std::span<const uint8_t> file);
std::optional<Image24> DecodeBmp(std::span<const uint8_t> file);
Image24 BmpToImage24(const BmpPixels& pixels);

}  // namespace zk
