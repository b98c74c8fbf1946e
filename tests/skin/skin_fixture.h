// Small skin folders made by the tests themselves: bitmaps drawn from a colour function and
// page files written from text.
#pragma once

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "skin/skin_rect.h"

namespace zk::test {

using PixelFunction = std::function<uint32_t(int x, int y)>;  // 0x00RRGGBB

// A Windows bitmap file: 24 bits bottom-up unless said otherwise.
std::vector<uint8_t> MakeBmp24(int width, int height, const PixelFunction& rgb,
                               bool topDown = false);
// 8 bits with the given palette (0x00RRGGBB); `index` gives each pixel's entry.
std::vector<uint8_t> MakeBmp8(int width, int height, const std::vector<uint32_t>& palette,
                              const std::function<uint8_t(int x, int y)>& index);
// 16 bits as 5-6-5 bit fields, or plain 5-5-5 when `rgb565` is false.
std::vector<uint8_t> MakeBmp16(int width, int height, const PixelFunction& rgb, bool rgb565);
// 32 bits, plain (blue, green, red, unused).
std::vector<uint8_t> MakeBmp32(int width, int height, const PixelFunction& rgb);

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void WriteSolidBmp(const std::filesystem::path& path, int width, int height, uint32_t rgb);

// 0x00RRGGBB of a back-buffer pixel.
uint32_t PixelAt(const QImage& image, int x, int y);
// True when every pixel of the rectangle has the colour.
bool AllPixels(const QImage& image, const SkinRect& r, uint32_t rgb);
// Number of pixels in the rectangle with the colour.
int CountPixels(const QImage& image, const SkinRect& r, uint32_t rgb);

// Colours of the standard fixture page.
inline constexpr uint32_t kNormalRgb = 0xC8C8C8;
inline constexpr uint32_t kOverRgb = 0x00C800;
inline constexpr uint32_t kDownRgb = 0x0000C8;
inline constexpr uint32_t kDisableRgb = 0x646464;
inline constexpr uint32_t kHideRgb = 0xC80000;

// A skin folder with a 200 x 100 page "page.ini": solid Normal, Over, Down, Disable and Hide
// pictures (each only when its flag says so) and the given "BUTTONPOS" lines (keys 1, 2, ...).
struct FixturePictures {
    bool over = true;
    bool down = true;
    bool disable = true;
    bool hide = true;
};
void WriteFixturePage(const std::filesystem::path& folder, const std::vector<std::string>& lines,
                      FixturePictures pictures = {}, const std::string& extraScreen = "");

}  // namespace zk::test
