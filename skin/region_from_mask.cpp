/*
 * Reads a mask file, decodes it by its format and collects the runs of pixels that are not the key
 * colour. A PNG is repacked as 24-bit BmpPixels so that both formats share one scan. A mask made
 * wholly of the key colour still gives a region, with its size but no rectangles.
 */
#include "skin/region_from_mask.h"

#include "qorlib/atomic_file.h"
#include "skin/image_file.h"
#include "skin/png_decode.h"

namespace zk {

std::optional<MaskRegion> RegionFromMaskPixels(const BmpPixels& pixels, uint32_t keyRgb) {
    const int bpp = pixels.bitsPerPixel;
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        return std::nullopt;
    }
    const uint32_t r = (keyRgb >> 16) & 0xFF;
    const uint32_t g = (keyRgb >> 8) & 0xFF;
    const uint32_t b = keyRgb & 0xFF;
    // The low bits of each channel are dropped, so several RGB keys match the same word: 0xFF00FF
    // gives 31 << 11 | 0 | 31 = 0xF81F.
    const uint32_t key565 = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    auto isKey = [&](uint32_t value) {
        switch (bpp) {
            case 8:
                return pixels.ColorOf(value) == (keyRgb & 0xFFFFFF);
            case 16:
                return value == key565;
            default:
                // The top byte is masked off, so the fourth byte of a 32-bit pixel plays no part.
                return (value & 0xFFFFFF) == (keyRgb & 0xFFFFFF);
        }
    };
    MaskRegion region;
    region.width = pixels.width;
    region.height = pixels.height;
    region.rects.reserve(static_cast<size_t>(pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        const uint32_t* row = pixels.values.data() + static_cast<size_t>(y) * pixels.width;
        int x = 0;
        // Both inner loops test x before reading row[x]. With K for key, the row K K A A K A gives
        // the runs 2..4 and 5..6, right ends exclusive.
        while (x < pixels.width) {
            while (x < pixels.width && isKey(row[x])) {
                ++x;
            }
            if (x >= pixels.width) {
                break;
            }
            const int start = x;
            while (x < pixels.width && !isKey(row[x])) {
                ++x;
            }
            region.rects.push_back(SkinRect{start, y, x, y + 1});
        }
    }
    return region;
}

std::optional<MaskRegion> RegionFromMask(const std::filesystem::path& path, uint32_t keyRgb) {
    if (path.empty()) {
        return std::nullopt;
    }
    // The format is judged from this resolved name, since the picture found may be a PNG although
    // the given path ends in ".bmp".
    const std::filesystem::path file = PictureFileFor(path);
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(file);
    if (!bytes) {
        return std::nullopt;
    }
    if (ImageFormatOf(file) == ImageFormat::Png) {
        // A PNG mask is compared by colour, as a 24-bit bitmap is.
        const std::optional<Image24> image = DecodePng(*bytes);
        if (!image) {
            return std::nullopt;
        }
        BmpPixels pixels;
        pixels.width = image->width;
        pixels.height = image->height;
        pixels.bitsPerPixel = 24;
        pixels.values.resize(static_cast<size_t>(image->width) * image->height);
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                pixels.values[static_cast<size_t>(y) * image->width + x] = image->PixelRgb(x, y);
            }
        }
        return RegionFromMaskPixels(pixels, keyRgb);
    }
    const std::optional<BmpPixels> pixels = DecodeBmpPixels(*bytes);
    if (!pixels) {
        return std::nullopt;
    }
    return RegionFromMaskPixels(*pixels, keyRgb);
}

}  // namespace zk
