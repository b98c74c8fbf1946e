// The shape of a skinned window from a mask bitmap: every pixel that differs from the key colour
// lies inside. Rows are scanned top-down and left to right; each maximal run of such pixels is
// one rectangle one pixel high (a run reaching the right edge keeps the last column).
//
// The key is compared in the bitmap's own pixel form: 24 and 32 bits by colour, 16 bits as a
// 5-6-5 word, 8 bits through each pixel's palette entry; a PNG mask by colour. Other depths, a
// missing file or a file that does not decode give no shape at all (the window stays
// rectangular). A missing ".bmp" mask is read from its ".png", as every skin picture is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "skin/bmp_decode.h"
#include "skin/skin_rect.h"

namespace zk {

struct MaskRegion {
    int width = 0;
    int height = 0;
    std::vector<SkinRect> rects;
};

// keyRgb is 0x00RRGGBB.
std::optional<MaskRegion> RegionFromMask(const std::filesystem::path& path, uint32_t keyRgb);
std::optional<MaskRegion> RegionFromMaskPixels(const BmpPixels& pixels, uint32_t keyRgb);

}  // namespace zk
