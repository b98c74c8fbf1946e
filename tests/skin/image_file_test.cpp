#include "skin/image_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "qorlib/byte_order.h"
#include "skin/bmp_decode.h"
#include "skin/png_decode.h"
#include "skin/region_from_mask.h"
#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::MakeBmp16;
using test::MakeBmp24;
using test::MakeBmp32;
using test::MakeBmp8;

// A picture where every pixel differs: red from x, green from y, blue fixed.
uint32_t Gradient(int x, int y) {
    return (uint32_t(x * 40) << 16) | (uint32_t(y * 50) << 8) | 7;
}

void ExpectGradient(const Image24& image, int w, int h, uint32_t mask = 0xFFFFFF) {
    ASSERT_EQ(w, image.width);
    ASSERT_EQ(h, image.height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(Gradient(x, y) & mask, image.PixelRgb(x, y) & mask) << x << "," << y;
        }
    }
}

TEST(BmpDecode, ReadsEveryDepthAndRowOrder) {
    ExpectGradient(DecodeBmp(MakeBmp24(5, 3, Gradient)).value(), 5, 3);
    ExpectGradient(DecodeBmp(MakeBmp24(5, 3, Gradient, true)).value(), 5, 3);
    ExpectGradient(DecodeBmp(MakeBmp32(4, 3, Gradient)).value(), 4, 3);
    // 16 bits keep the top five or six bits of each channel.
    ExpectGradient(DecodeBmp(MakeBmp16(5, 3, Gradient, true)).value(), 5, 3, 0xF8F8F8 & 0xF8FCF8);
    const Image24 rgb555 = DecodeBmp(MakeBmp16(
                                         2, 1, [](int, int) { return 0xFFFFFF; }, false))
                               .value();
    EXPECT_EQ(0xFFFFFFu, rgb555.PixelRgb(1, 0));
    const std::vector<uint32_t> palette = {0x112233, 0x445566, 0x778899};
    const Image24 indexed =
        DecodeBmp(MakeBmp8(3, 2, palette, [](int x, int) { return uint8_t(x); })).value();
    EXPECT_EQ(0x112233u, indexed.PixelRgb(0, 1));
    EXPECT_EQ(0x778899u, indexed.PixelRgb(2, 0));
}

TEST(BmpDecode, ReadsOneAndFourBitsAndRle8) {
    // 1 bit, 10 x 2: a checker pattern through a two-colour palette.
    std::vector<uint8_t> bmp = MakeBmp8(10, 2, {0x000000, 0xFFFFFF}, [](int, int) { return 0; });
    std::vector<uint8_t> one(bmp.begin(), bmp.begin() + 54 + 8);
    PutU16LE(one, 28, 1);
    PutU32LE(one, 10, 54 + 8);
    // Rows bottom-up, 4 bytes each: bottom row 0b10101010 0b10..., top row all zero.
    const uint8_t rows[] = {0xAA, 0x80, 0, 0, 0x00, 0x00, 0, 0};
    one.insert(one.end(), std::begin(rows), std::end(rows));
    const Image24 mono = DecodeBmp(one).value();
    EXPECT_EQ(0xFFFFFFu, mono.PixelRgb(0, 1));
    EXPECT_EQ(0x000000u, mono.PixelRgb(1, 1));
    EXPECT_EQ(0xFFFFFFu, mono.PixelRgb(8, 1));
    EXPECT_EQ(0x000000u, mono.PixelRgb(0, 0));

    // RLE8, 4 x 2: bottom row "3 x index 1, then absolute 1 pixel index 2", top row delta-less.
    std::vector<uint8_t> rle(bmp.begin(), bmp.begin() + 54 + 8);
    PutU32LE(rle, 18, 4);
    PutU32LE(rle, 30, 1);
    const uint8_t data[] = {3, 1, 1, 2, 0, 0, 2, 0, 2, 1, 0, 1};
    rle.insert(rle.end(), std::begin(data), std::end(data));
    const Image24 decoded = DecodeBmp(rle).value();
    EXPECT_EQ(0xFFFFFFu, decoded.PixelRgb(0, 1));
    EXPECT_EQ(0xFFFFFFu, decoded.PixelRgb(2, 1));
    EXPECT_EQ(0x000000u, decoded.PixelRgb(3, 1));  // index 2 lies outside the palette
    EXPECT_EQ(0x000000u, decoded.PixelRgb(0, 0));
    EXPECT_EQ(0xFFFFFFu, decoded.PixelRgb(2, 0));
    EXPECT_EQ(0xFFFFFFu, decoded.PixelRgb(3, 0));
}

TEST(BmpDecode, DamagedFilesGiveNothing) {
    const std::vector<uint8_t> good = MakeBmp24(4, 4, Gradient);
    std::vector<std::vector<uint8_t>> bad;
    bad.emplace_back();                                 // empty
    bad.emplace_back(good.begin(), good.begin() + 30);  // header cut
    bad.emplace_back(good.begin(), good.end() - 20);    // pixels cut
    auto patched = [&](size_t offset, uint32_t value, bool wide) {
        std::vector<uint8_t> b = good;
        if (wide) {
            PutU32LE(b, offset, value);
        } else {
            PutU16LE(b, offset, static_cast<uint16_t>(value));
        }
        bad.push_back(b);
    };
    patched(0, 0x4D42 ^ 0x0101, false);  // not "BM"
    patched(18, 0, true);                // width 0
    patched(22, 0, true);                // height 0
    patched(18, 0x7FFFFFFF, true);       // absurd width
    patched(28, 7, false);               // 7 bits per pixel
    patched(30, 9, true);                // unknown compression
    patched(10, 0xFFFFFF, true);         // pixels beyond the end
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(DecodeBmp(bad[i]).has_value()) << "case " << i;
    }
}

TEST(BmpDecode, SizeIsBoundedByWhatASkinCanUse) {
    // A short RLE8 file: a header, a two-entry palette, and "end of picture" as its only data.
    std::vector<uint8_t> bmp = MakeBmp8(4, 2, {0x000000, 0xFFFFFF}, [](int, int) { return 0; });
    std::vector<uint8_t> rle(bmp.begin(), bmp.begin() + 54 + 8);
    PutU32LE(rle, 30, 1);
    const uint8_t end[] = {0, 1};
    rle.insert(rle.end(), std::begin(end), std::end(end));
    struct Case {
        int32_t width, height;
        bool decodes;
    };
    const Case cases[] = {
        {15876, 1794, false},  // a fuzz finding: hundreds of megabytes from 64 bytes
        {kMaxImageSide + 1, 1, false},
        {1, kMaxImageSide + 1, false},
        {kMaxImageSide, static_cast<int32_t>(kMaxImagePixels / kMaxImageSide) + 1, false},
        {2560, 1440, true},  // a whole screen of today's size
    };
    for (const Case& c : cases) {
        PutU32LE(rle, 18, static_cast<uint32_t>(c.width));
        PutU32LE(rle, 22, static_cast<uint32_t>(c.height));
        EXPECT_EQ(c.decodes, DecodeBmp(rle).has_value()) << c.width << " x " << c.height;
    }
}

TEST(LoadImageFile, ChoosesTheDecoderByNameAndCuts) {
    test::TempDir dir;
    test::WriteBytes(dir / "a.bmp", MakeBmp24(6, 5, Gradient));
    ExpectGradient(LoadImageFile(dir / "a.bmp").value(), 6, 5);
    const Image24 cut = LoadImageFile(dir / "a.bmp", 4, 2).value();
    EXPECT_EQ(4, cut.width);
    EXPECT_EQ(2, cut.height);
    EXPECT_EQ(Gradient(3, 1), cut.PixelRgb(3, 1));
    EXPECT_EQ(6, LoadImageFile(dir / "a.bmp", 0, 3).value().width);

    QImage jpeg(40, 30, QImage::Format_RGB32);
    jpeg.fill(QColor(200, 40, 90));
    ASSERT_TRUE(jpeg.save(QString::fromStdString((dir / "b.JPEG").string()), "JPEG", 95));
    for (JpegQuality q : {JpegQuality::Fastest, JpegQuality::Best}) {
        const Image24 decoded = LoadImageFile(dir / "b.JPEG", 30, 20, q).value();
        EXPECT_EQ(30, decoded.width);
        EXPECT_EQ(20, decoded.height);
        const uint32_t p = decoded.PixelRgb(10, 10);
        EXPECT_NEAR(200, int(p >> 16), 4);
        EXPECT_NEAR(40, int((p >> 8) & 0xFF), 4);
        EXPECT_NEAR(90, int(p & 0xFF), 4);
    }
    // A bitmap named .jpg is decoded as JPEG and fails; a JPEG named .bmp fails the other way.
    std::filesystem::copy_file(dir / "a.bmp", dir / "c.jpg");
    std::filesystem::copy_file(dir / "b.JPEG", dir / "d.bmp");
    EXPECT_FALSE(LoadImageFile(dir / "c.jpg"));
    EXPECT_FALSE(LoadImageFile(dir / "d.bmp"));
    EXPECT_FALSE(LoadImageFile(dir / "missing.bmp"));
    EXPECT_FALSE(LoadImageFile(dir.path()));
    // A truncated JPEG never crashes; whatever it gives has the declared size.
    std::vector<uint8_t> bytes = test::MakeBmp24(1, 1, Gradient);
    test::WriteBytes(dir / "e.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16});
    EXPECT_FALSE(LoadImageFile(dir / "e.jpg"));
}

std::vector<uint8_t> EncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return {bytes.begin(), bytes.end()};
}

QImage GradientImage(int w, int h, QImage::Format format = QImage::Format_RGB32) {
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, 0xFF000000u | Gradient(x, y));
        }
    }
    return image;
}

// The CRC of PNG chunks, to give a patched header a valid chunk.
uint32_t PngCrc(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void PutU32BE(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
}

TEST(PngDecode, ReadsPixelsExactlyAndLaysTransparencyOnBlack) {
    ExpectGradient(DecodePng(EncodePng(GradientImage(6, 5))).value(), 6, 5);
    QImage half(2, 1, QImage::Format_ARGB32);
    half.setPixel(0, 0, qRgba(200, 100, 50, 255));
    half.setPixel(1, 0, qRgba(200, 100, 50, 0));
    const Image24 laid = DecodePng(EncodePng(half)).value();
    EXPECT_EQ(laid.PixelRgb(0, 0), 0xC86432u);
    EXPECT_EQ(laid.PixelRgb(1, 0), 0u);
}

TEST(PngDecode, AHeaderAskingForTooLargeAPictureIsRefusedBeforeDecoding) {
    // IHDR: length (8), type (12), width (16), height (20) ... CRC over type and data (29).
    const std::vector<uint8_t> small = EncodePng(GradientImage(4, 4));
    struct Case {
        uint32_t width;
        uint32_t height;
        bool decodes;
    };
    const Case cases[] = {
        {4, 4, true},
        {kMaxImageSide + 1, 4, false},
        {4, kMaxImageSide + 1, false},
        {kMaxImageSide, static_cast<uint32_t>(kMaxImagePixels / kMaxImageSide) + 1, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = small;
        PutU32BE(bytes, 16, c.width);
        PutU32BE(bytes, 20, c.height);
        PutU32BE(bytes, 29, PngCrc(std::span(bytes).subspan(12, 17)));
        EXPECT_EQ(DecodePng(bytes).has_value(), c.decodes) << c.width << " x " << c.height;
    }
    std::vector<uint8_t> cut = small;
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(DecodePng(cut));
    EXPECT_FALSE(DecodePng(MakeBmp24(2, 2, Gradient)));
}

TEST(LoadImageFile, ABitmapNameMissingIsReadFromItsPngAndAPresentBitmapWins) {
    test::TempDir dir;
    test::WriteBytes(dir / "pic.png", EncodePng(GradientImage(3, 2)));
    EXPECT_EQ(PictureFileFor(dir / "pic.bmp"), dir / "pic.png");
    ExpectGradient(LoadImageFile(dir / "pic.bmp").value(), 3, 2);
    EXPECT_FALSE(LoadImageFile(dir / "none.bmp"));
    test::WriteBytes(dir / "pic.bmp", MakeBmp24(5, 4, Gradient));
    EXPECT_EQ(LoadImageFile(dir / "pic.bmp").value().width, 5);
    // Only a bitmap name looks for a PNG; a PNG named .jpg or .bmp is not read.
    EXPECT_EQ(PictureFileFor(dir / "pic.jpg"), dir / "pic.jpg");
    std::filesystem::copy_file(dir / "pic.png", dir / "other.bmp");
    EXPECT_FALSE(LoadImageFile(dir / "other.bmp"));
    // A window mask in PNG, named as a bitmap: white is outside, the rest inside.
    QImage mask(4, 2, QImage::Format_RGB32);
    mask.fill(Qt::white);
    mask.setPixel(1, 0, qRgb(0, 0, 0));
    mask.setPixel(2, 0, qRgb(0, 0, 0));
    mask.setPixel(3, 1, qRgb(9, 9, 9));
    test::WriteBytes(dir / "mask.png", EncodePng(mask));
    const std::vector<SkinRect> rects = {{1, 0, 3, 1}, {3, 1, 4, 2}};
    EXPECT_EQ(RegionFromMask(dir / "mask.bmp", 0xFFFFFF).value().rects, rects);
    EXPECT_EQ(ImageFormatOf("a/b.Png"), ImageFormat::Png);
    EXPECT_EQ(ImageFormatOf("a/b.jpeg"), ImageFormat::Jpeg);
    EXPECT_EQ(ImageFormatOf("a/b.bmp"), ImageFormat::Bmp);
}

TEST(RegionFromMask, RunsPerRowKeepingTheLastColumn) {
    // 6 x 3 mask, white outside: row 0 opaque at columns 4..5 (touching the right edge), row 1
    // two runs, row 2 all white.
    const char* rows[] = {"....##", "##.#..", "......"};
    auto pixel = [&](int x, int y) { return rows[y][x] == '#' ? 0x000000u : 0xFFFFFFu; };
    test::TempDir dir;
    const std::vector<SkinRect> expected = {{4, 0, 6, 1}, {0, 1, 2, 2}, {3, 1, 4, 2}};
    for (int depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(depth);
        std::vector<uint8_t> bytes;
        if (depth == 8) {
            bytes = MakeBmp8(6, 3, {0xFFFFFF, 0x000000},
                             [&](int x, int y) { return uint8_t(pixel(x, y) == 0 ? 1 : 0); });
        } else if (depth == 16) {
            bytes = MakeBmp16(6, 3, pixel, true);
        } else if (depth == 24) {
            bytes = MakeBmp24(6, 3, pixel);
        } else {
            bytes = MakeBmp32(6, 3, pixel);
        }
        test::WriteBytes(dir / "mask.bmp", bytes);
        const auto region = RegionFromMask(dir / "mask.bmp", 0xFFFFFF);
        ASSERT_TRUE(region.has_value());
        EXPECT_EQ(expected, region->rects);
    }
    // 16 bits compare the 5-6-5 word: a key that is not exactly white still matches white.
    test::WriteBytes(dir / "mask.bmp", MakeBmp16(6, 3, pixel, true));
    EXPECT_EQ(expected, RegionFromMask(dir / "mask.bmp", 0xFCFCFC)->rects);
    // Depths without a comparison, a missing file: no shape at all.
    std::vector<uint8_t> four = MakeBmp8(6, 3, {0xFFFFFF}, [](int, int) { return 0; });
    PutU16LE(four, 28, 4);
    test::WriteBytes(dir / "four.bmp", four);
    EXPECT_FALSE(RegionFromMask(dir / "four.bmp", 0xFFFFFF));
    EXPECT_FALSE(RegionFromMask(dir / "none.bmp", 0xFFFFFF));
}

}  // namespace
}  // namespace zk
