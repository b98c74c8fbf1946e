/*
 * Builds Windows bitmap files in memory and writes them, with a page.ini that names them, into
 * folders that skin pages are loaded from. The Make functions share one path: Header lays out the
 * headers and leaves zeroed room for a palette or masks, the caller fills that room, and
 * AppendRows adds the pixel rows behind it. The pixel helpers read a QImage back as 0x00RRGGBB, so
 * tests can compare it with the colours written.
 */
#include "skin_fixture.h"

#include <fstream>

#include "qorlib/byte_order.h"

namespace zk::test {
namespace {

std::vector<uint8_t> Header(int width, int height, int bpp, uint32_t compression,
                            size_t paletteBytes, size_t imageBytes, bool topDown) {
    // Pixels start after a 14-byte file header, a 40-byte info header and the palette: at 54 for
    // plain pictures, 66 with three 5-6-5 masks, 1078 with 256 palette entries.
    const size_t offBits = 14 + 40 + paletteBytes;
    std::vector<uint8_t> out(offBits, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutU32LE(out, 2, static_cast<uint32_t>(offBits + imageBytes));
    PutU32LE(out, 10, static_cast<uint32_t>(offBits));
    PutU32LE(out, 14, 40);
    PutU32LE(out, 18, static_cast<uint32_t>(width));
    // A negative height marks rows stored from the top down, so this flag must match the one given
    // to AppendRows.
    PutU32LE(out, 22, static_cast<uint32_t>(topDown ? -height : height));
    PutU16LE(out, 26, 1);
    PutU16LE(out, 28, static_cast<uint16_t>(bpp));
    PutU32LE(out, 30, compression);
    PutU32LE(out, 34, static_cast<uint32_t>(imageBytes));
    return out;
}

size_t Stride(int width, int bpp) {
    // Rows are padded to 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 units,
    // so 12 bytes.
    return static_cast<size_t>((width * bpp + 31) / 32 * 4);
}

template <typename PutPixel>
void AppendRows(std::vector<uint8_t>& out, int width, int height, int bpp, bool topDown,
                PutPixel put) {
    const size_t stride = Stride(width, bpp);
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        // Each row starts zeroed because put sets only the pixels, not the padding behind them.
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < width; ++x) {
            put(line, x, y);
        }
        out.insert(out.end(), line.begin(), line.end());
    }
}

}  // namespace

std::vector<uint8_t> MakeBmp24(int width, int height, const PixelFunction& rgb, bool topDown) {
    std::vector<uint8_t> out = Header(width, height, 24, 0, 0, Stride(width, 24) * height, topDown);
    AppendRows(out, width, height, 24, topDown, [&](std::vector<uint8_t>& line, int x, int y) {
        const uint32_t c = rgb(x, y);
        line[x * 3] = static_cast<uint8_t>(c);
        line[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
        line[x * 3 + 2] = static_cast<uint8_t>(c >> 16);
    });
    return out;
}

std::vector<uint8_t> MakeBmp8(int width, int height, const std::vector<uint32_t>& palette,
                              const std::function<uint8_t(int x, int y)>& index) {
    std::vector<uint8_t> out =
        Header(width, height, 8, 0, palette.size() * 4, Stride(width, 8) * height, false);
    PutU32LE(out, 46, static_cast<uint32_t>(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i) {
        PutU32LE(out, 54 + i * 4, palette[i]);
    }
    AppendRows(out, width, height, 8, false,
               [&](std::vector<uint8_t>& line, int x, int y) { line[x] = index(x, y); });
    return out;
}

std::vector<uint8_t> MakeBmp16(int width, int height, const PixelFunction& rgb, bool rgb565) {
    // The 5-6-5 form needs compression 3 and 12 bytes for its masks; plain 5-5-5 has neither.
    std::vector<uint8_t> out = Header(width, height, 16, rgb565 ? 3 : 0, rgb565 ? 12 : 0,
                                      Stride(width, 16) * height, false);
    if (rgb565) {
        PutU32LE(out, 54, 0xF800);
        PutU32LE(out, 58, 0x07E0);
        PutU32LE(out, 62, 0x001F);
    }
    AppendRows(out, width, height, 16, false, [&](std::vector<uint8_t>& line, int x, int y) {
        const uint32_t c = rgb(x, y);
        const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        // Low bits are dropped, not rounded: 0xC8C8C8 becomes 25, 50, 25 and so 0xCE59 in 5-6-5,
        // or 25, 25, 25 and so 0x6739 in 5-5-5.
        const uint16_t v =
            rgb565 ? static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                   : static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        PutU16LE(line, static_cast<size_t>(x) * 2, v);
    });
    return out;
}

std::vector<uint8_t> MakeBmp32(int width, int height, const PixelFunction& rgb) {
    std::vector<uint8_t> out = Header(width, height, 32, 0, 0, Stride(width, 32) * height, false);
    AppendRows(out, width, height, 32, false, [&](std::vector<uint8_t>& line, int x, int y) {
        PutU32LE(line, static_cast<size_t>(x) * 4, rgb(x, y) & 0xFFFFFF);
    });
    return out;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps a 0x0A byte among the pixels from being widened to a line ending on
    // Windows.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WriteSolidBmp(const std::filesystem::path& path, int width, int height, uint32_t rgb) {
    WriteBytes(path, MakeBmp24(width, height, [rgb](int, int) { return rgb; }));
}

uint32_t PixelAt(const QImage& image, int x, int y) {
    // QImage::pixel returns alpha in the top byte; without the mask no opaque pixel would equal a
    // 0x00RRGGBB colour.
    return image.pixel(x, y) & 0xFFFFFF;
}

bool AllPixels(const QImage& image, const SkinRect& r, uint32_t rgb) {
    // An empty rectangle compares 0 with 0 and so passes.
    return CountPixels(image, r, rgb) == r.Width() * r.Height();
}

int CountPixels(const QImage& image, const SkinRect& r, uint32_t rgb) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            count += PixelAt(image, x, y) == rgb ? 1 : 0;
        }
    }
    return count;
}

void WriteFixturePage(const std::filesystem::path& folder, const std::vector<std::string>& lines,
                      FixturePictures pictures, const std::string& extraScreen) {
    std::string ini = "[SCREEN]\nNormal=normal.bmp\n";
    // Written before page.ini because WriteBytes creates the folder, which the plain stream at the
    // end does not.
    WriteSolidBmp(folder / "normal.bmp", 200, 100, kNormalRgb);
    const struct {
        bool on;
        const char* key;
        const char* file;
        uint32_t rgb;
    } others[] = {{pictures.over, "Over", "over.bmp", kOverRgb},
                  {pictures.down, "Down", "down.bmp", kDownRgb},
                  {pictures.disable, "Disable", "disable.bmp", kDisableRgb},
                  {pictures.hide, "Hide", "hide.bmp", kHideRgb}};
    for (const auto& o : others) {
        if (o.on) {
            WriteSolidBmp(folder / o.file, 200, 100, o.rgb);
            ini += std::string(o.key) + "=" + o.file + "\n";
        }
    }
    // Still inside the SCREEN section, so the extra text can add keys there; it must end with its
    // own newline or the next section header joins its last line.
    ini += extraScreen;
    ini += "[BUTTONPOS]\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        ini += std::to_string(i + 1) + "=" + lines[i] + "\n";
    }
    std::ofstream(folder / "page.ini") << ini;
}

}  // namespace zk::test
