// A decoded picture in the form all skin pixel work uses: rows of three bytes per pixel in the
// order blue, green, red, top row first, rows packed without padding.
#pragma once

#include <cstdint>
#include <vector>

namespace zk {

struct Image24 {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgr;  // width * 3 * height bytes

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    const uint8_t* Row(int y) const { return bgr.data() + static_cast<size_t>(y) * width * 3; }
    uint8_t* Row(int y) { return bgr.data() + static_cast<size_t>(y) * width * 3; }
    // 0x00RRGGBB of one pixel; the caller keeps x and y inside the picture.
    uint32_t PixelRgb(int x, int y) const {
        const uint8_t* p = Row(y) + x * 3;
        return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
};

// Drops the columns right of maxWidth and the rows below maxHeight (a limit <= 0 means none).
void CropImage(Image24& image, int maxWidth, int maxHeight);

// Largest picture the decoders accept (wider, taller or larger pictures count as bad files): a
// skin picture is at most a few screens on a side, so a small file whose header asks for more is
// refused before anything is allocated (16 Mpixel: 64 MB of stored values at the most).
inline constexpr int kMaxImageSide = 8192;
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 24;

}  // namespace zk
