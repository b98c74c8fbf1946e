/*
 * Turns the bytes of a bitmap into one 32-bit value per pixel and then into packed blue, green,
 * red rows. DecodeBmpPixels checks the headers and the size limits before it allocates the pixel
 * array, then either expands run-length data through DecodeRle or unpacks fixed-size rows; both
 * paths write into the same top-row-first array. BmpToImage24 maps the stored values to colours
 * with ColorOf, and DecodeBmp chains the two steps. CropImage works in place on an Image24,
 * whatever its source.
 */
#include "skin/bmp_decode.h"

#include <algorithm>
#include <bit>

#include "qorlib/byte_order.h"

namespace zk {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;
constexpr size_t kFileHeaderSize = 14;

// One colour channel of a bit-field pixel, scaled to 0..255.
uint32_t Channel(uint32_t value, uint32_t mask) {
    // A zero mask would make the shift 32 and the divisor 0, both undefined, so such a channel
    // reads as 0.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const uint32_t max = mask >> shift;
    const uint32_t v = (value & mask) >> shift;
    // Rounded to the nearest value: 16 in a 5-bit channel gives (16 * 255 + 15) / 31 = 132. The
    // product is 64-bit because a wide mask would overflow 32 bits.
    return static_cast<uint32_t>((uint64_t{v} * 255 + max / 2) / max);
}

uint32_t MaskedRgb(uint32_t value, uint32_t r, uint32_t g, uint32_t b) {
    return (Channel(value, r) << 16) | (Channel(value, g) << 8) | Channel(value, b);
}

// Expands RLE8 or RLE4 data into palette indices; rows run bottom-up.
void DecodeRle(std::span<const uint8_t> data, bool four, BmpPixels& out) {
    const int w = out.width;
    const int h = out.height;
    int x = 0;
    int y = 0;  // counted from the bottom row
    size_t p = 0;
    // Pixels outside the picture are dropped but still advance x, so an overlong literal run
    // writes nothing out of bounds.
    auto put = [&](uint32_t index) {
        if (x < w && y < h) {
            out.values[static_cast<size_t>(h - 1 - y) * w + x] = index;
        }
        ++x;
    };
    // Records start with a pair of bytes, so a lone last byte is ignored. Pixels that no record
    // reaches keep the index 0 they were filled with.
    while (p + 1 < data.size() && y < h) {
        const uint8_t count = data[p];
        const uint8_t second = data[p + 1];
        p += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < w; ++i) {
                // RLE4 alternates the two nibbles, high one first: count 3 with byte 0x12 gives
                // the indices 1, 2, 1.
                put(four ? ((i % 2 == 0) ? (second >> 4) : (second & 0x0F)) : second);
            }
            continue;
        }
        // A count of 0 is an escape: 0 ends the row, 1 ends the picture, 2 moves right and up by
        // the next two bytes, and 3 or more is the length of a literal run.
        if (second == 0) {
            x = 0;
            ++y;
        } else if (second == 1) {
            return;
        } else if (second == 2) {
            if (p + 1 >= data.size()) {
                return;
            }
            x += data[p];
            y += data[p + 1];
            p += 2;
        } else {
            const size_t bytes = four ? (second + 1u) / 2u : second;
            // A literal run cut off by the end of the data is not drawn at all; what was decoded
            // before it is kept.
            if (p + bytes > data.size()) {
                return;
            }
            for (int i = 0; i < second; ++i) {
                const uint8_t byte = data[p + (four ? i / 2 : i)];
                put(four ? ((i % 2 == 0) ? (byte >> 4) : (byte & 0x0F)) : byte);
            }
            // Literal runs are padded to an even length: 5 pixels of RLE4 take 3 bytes and advance
            // by 4.
            p += (bytes + 1) & ~size_t{1};
        }
    }
}

}  // namespace

uint32_t BmpPixels::ColorOf(uint32_t value) const {
    if (bitsPerPixel <= 8) {
        return value < palette.size() ? palette[value] : 0;
    }
    if (bitsPerPixel == 16) {
        return MaskedRgb(value, redMask, greenMask, blueMask);
    }
    // The masks of 32-bit pixels were applied while decoding, so these values are already colours.
    return value & 0xFFFFFF;
}

std::optional<BmpPixels> DecodeBmpPixels(std::span<const uint8_t> file) {
    // These 26 bytes cover the file header and the smallest info header, so the core header fields
    // can be read without further checks.
    if (file.size() < kFileHeaderSize + 12 || file[0] != 'B' || file[1] != 'M') {
        return std::nullopt;
    }
    const uint32_t offBits = GetU32LE(file, 10);
    const uint32_t headerSize = GetU32LE(file, 14);
    if (headerSize < 12 || file.size() < kFileHeaderSize + headerSize) {
        return std::nullopt;
    }
    int64_t width = 0;
    int64_t height = 0;
    int bpp = 0;
    uint32_t compression = kBiRgb;
    uint32_t colorsUsed = 0;
    size_t paletteEntrySize = 4;
    size_t paletteOffset = kFileHeaderSize + headerSize;
    BmpPixels out;
    if (headerSize == 12) {
        // The core header has unsigned 16-bit sizes, so its rows are bottom-up, and its palette
        // entries have no fourth byte.
        width = GetU16LE(file, 18);
        height = GetU16LE(file, 20);
        bpp = GetU16LE(file, 24);
        paletteEntrySize = 3;
    } else if (headerSize >= 40) {
        width = static_cast<int32_t>(GetU32LE(file, 18));
        height = static_cast<int32_t>(GetU32LE(file, 22));
        bpp = GetU16LE(file, 28);
        compression = GetU32LE(file, 30);
        colorsUsed = GetU32LE(file, 46);
        if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
            // The masks start at offset 54 whether they follow a 40-byte header or lie inside a
            // longer one. Only in the first case do they push the palette back.
            const size_t maskOffset = kFileHeaderSize + 40;
            if (file.size() < maskOffset + 12) {
                return std::nullopt;
            }
            out.redMask = GetU32LE(file, maskOffset);
            out.greenMask = GetU32LE(file, maskOffset + 4);
            out.blueMask = GetU32LE(file, maskOffset + 8);
            if (headerSize == 40) {
                paletteOffset += compression == kBiAlphaBitfields ? 16 : 12;
            }
        }
    } else {
        return std::nullopt;
    }
    // Negated in 64 bits, so a height of -2147483648 does not overflow and is refused by the side
    // limit below.
    const bool topDown = height < 0;
    height = topDown ? -height : height;
    // 8192 by 2048 is exactly the pixel limit and passes; 8192 by 2049 does not.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        width * height > kMaxImagePixels) {
        return std::nullopt;
    }
    const bool rle = compression == kBiRle8 || compression == kBiRle4;
    const bool bitfields = compression == kBiBitfields || compression == kBiAlphaBitfields;
    // Run-length data must be bottom-up because DecodeRle counts its rows from the bottom.
    if ((compression == kBiRle8 && bpp != 8) || (compression == kBiRle4 && bpp != 4) ||
        (rle && topDown) || (bitfields && bpp != 16 && bpp != 32) ||
        (!rle && !bitfields && compression != kBiRgb)) {
        return std::nullopt;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        return std::nullopt;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.bitsPerPixel = bpp;
    if (bpp <= 8) {
        // A colour count of 0, or one too large for the depth, means the full palette, 256 entries
        // for 8 bits.
        size_t entries = size_t{1} << bpp;
        if (colorsUsed > 0 && colorsUsed < entries) {
            entries = colorsUsed;
        }
        for (size_t i = 0; i < entries; ++i) {
            const size_t at = paletteOffset + i * paletteEntrySize;
            if (at + 3 > file.size()) {
                break;
            }
            out.palette.push_back((uint32_t{file[at + 2]} << 16) | (uint32_t{file[at + 1]} << 8) |
                                  file[at]);
        }
    }
    // Without masks a 16-bit word holds five bits per channel and the top bit is ignored, so
    // 0x7FFF is white.
    if (bpp == 16 && !bitfields) {
        out.redMask = 0x7C00;
        out.greenMask = 0x03E0;
        out.blueMask = 0x001F;
    }
    if (offBits >= file.size()) {
        return std::nullopt;
    }
    const std::span<const uint8_t> data = file.subspan(offBits);
    out.values.assign(static_cast<size_t>(width * height), 0);
    if (rle) {
        DecodeRle(data, compression == kBiRle4, out);
        return out;
    }
    // Rows are padded to 4 bytes, but the last one may lack its padding. At 24 bits and width 3 a
    // row has 9 bytes and a stride of 12, so two rows need 21 bytes.
    const size_t stride = static_cast<size_t>((width * bpp + 31) / 32 * 4);
    const size_t rowBytes = static_cast<size_t>((width * bpp + 7) / 8);
    if (stride * static_cast<size_t>(height - 1) + rowBytes > data.size()) {
        return std::nullopt;
    }
    for (int row = 0; row < out.height; ++row) {
        const uint8_t* src = data.data() + stride * static_cast<size_t>(row);
        // In a bottom-up file of 10 rows the first stored row lands at y = 9.
        const int y = topDown ? row : out.height - 1 - row;
        uint32_t* dst = out.values.data() + static_cast<size_t>(y) * out.width;
        for (int x = 0; x < out.width; ++x) {
            switch (bpp) {
                case 1:
                    // The leftmost pixel is the highest bit of its byte.
                    dst[x] = (src[x / 8] >> (7 - x % 8)) & 1;
                    break;
                case 4:
                    dst[x] = (x % 2 == 0) ? (src[x / 2] >> 4) : (src[x / 2] & 0x0F);
                    break;
                case 8:
                    dst[x] = src[x];
                    break;
                case 16:
                    dst[x] = uint32_t{src[2 * x]} | (uint32_t{src[2 * x + 1]} << 8);
                    break;
                case 24:
                    dst[x] = (uint32_t{src[3 * x + 2]} << 16) | (uint32_t{src[3 * x + 1]} << 8) |
                             src[3 * x];
                    break;
                default: {
                    const uint32_t v = uint32_t{src[4 * x]} | (uint32_t{src[4 * x + 1]} << 8) |
                                       (uint32_t{src[4 * x + 2]} << 16) |
                                       (uint32_t{src[4 * x + 3]} << 24);
                    dst[x] = bitfields ? MaskedRgb(v, out.redMask, out.greenMask, out.blueMask)
                                       : (v & 0xFFFFFF);
                    break;
                }
            }
        }
    }
    return out;
}

Image24 BmpToImage24(const BmpPixels& pixels) {
    Image24 image;
    image.width = pixels.width;
    image.height = pixels.height;
    image.bgr.resize(static_cast<size_t>(pixels.width) * pixels.height * 3);
    uint8_t* dst = image.bgr.data();
    // The buffer is sized from width and height but filled from the values, so their number must
    // be width * height, as DecodeBmpPixels leaves it.
    for (uint32_t value : pixels.values) {
        const uint32_t rgb = pixels.ColorOf(value);
        dst[0] = static_cast<uint8_t>(rgb);
        dst[1] = static_cast<uint8_t>(rgb >> 8);
        dst[2] = static_cast<uint8_t>(rgb >> 16);
        dst += 3;
    }
    return image;
}

std::optional<Image24> DecodeBmp(std::span<const uint8_t> file) {
    std::optional<BmpPixels> pixels = DecodeBmpPixels(file);
    if (!pixels) {
        return std::nullopt;
    }
    return BmpToImage24(*pixels);
}

void CropImage(Image24& image, int maxWidth, int maxHeight) {
    const int w = maxWidth > 0 ? std::min(image.width, maxWidth) : image.width;
    const int h = maxHeight > 0 ? std::min(image.height, maxHeight) : image.height;
    if (w == image.width && h == image.height) {
        return;
    }
    // Rows are packed towards the front, from the top down, so none is overwritten before it is
    // moved: cutting width 4 to 2 moves row 1 from byte 12 to byte 6. Cutting only the height
    // needs no move.
    if (w != image.width) {
        for (int y = 0; y < h; ++y) {
            std::copy_n(image.Row(y), static_cast<size_t>(w) * 3,
                        image.bgr.data() + static_cast<size_t>(y) * w * 3);
        }
    }
    // Set only after the move, because Row computes its offsets from the old width.
    image.width = w;
    image.height = h;
    image.bgr.resize(static_cast<size_t>(w) * h * 3);
}

}  // namespace zk
