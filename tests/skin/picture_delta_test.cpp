#include "skin/picture_delta.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <functional>
#include <vector>

#include "skin/skin_page.h"
#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

QImage Picture(int width, int height, const std::function<uint32_t(int, int)>& rgb) {
    QImage image(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, 0xFF000000u | rgb(x, y));
        }
    }
    return image;
}

uint32_t Base(int x, int y) {
    return static_cast<uint32_t>((x * 7 + y * 13) & 0xFF) * 0x010101u;
}

// Every row read back through the delta equals the picture it was made from.
void ExpectReadsBack(const PictureDelta& delta, const QImage& normal, const QImage& picture) {
    ASSERT_EQ(picture.width(), delta.Width());
    ASSERT_EQ(picture.height(), delta.Height());
    std::vector<uchar> row(static_cast<size_t>(picture.width()) * 3);
    for (int y = 0; y < picture.height(); ++y) {
        delta.ReadRow(normal, y, 0, picture.width(), row.data());
        ASSERT_EQ(0, std::memcmp(row.data(), picture.constScanLine(y), row.size())) << "row " << y;
        // A part of a row starting inside a tile.
        if (picture.width() > 20) {
            delta.ReadRow(normal, y, 5, 20, row.data());
            ASSERT_EQ(0, std::memcmp(row.data(), picture.constScanLine(y) + 15, 15 * 3));
        }
    }
}

TEST(PictureDeltaTest, ReadsBackExactlyAndKeepsOnlyTheTilesThatDiffer) {
    static_assert(PictureDelta::kTile == 8, "the tile counts below are for tiles of 8 pixels");
    const QImage normal = Picture(70, 37, Base);
    const struct {
        const char* what;
        int width;
        int height;
        std::function<uint32_t(int, int)> rgb;
        size_t keptTiles;  // SIZE_MAX: not checked
    } cases[] = {
        {"same as Normal", 70, 37, Base, 0},
        {"one control's look", 70, 37,
         [](int x, int y) {
             return x >= 20 && x < 30 && y >= 3 && y < 12 ? 0x00FF00u : Base(x, y);
         },
         4},
        {"the last column and row (cut tiles)", 70, 37,
         [](int x, int y) { return x == 69 || y == 36 ? 0xFF0000u : Base(x, y); }, 9 + 5 - 1},
        {"larger than Normal", 90, 50, Base, SIZE_MAX},
        {"smaller than Normal", 33, 20,
         [](int x, int y) { return x == 32 && y == 19 ? 0x0000FFu : Base(x, y); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage picture = Picture(c.width, c.height, c.rgb);
        const PictureDelta delta(normal, picture);
        ExpectReadsBack(delta, normal, picture);
        if (c.keptTiles != SIZE_MAX) {
            EXPECT_EQ(c.keptTiles * PictureDelta::kTile * PictureDelta::kTile * 3,
                      delta.KeptBytes());
        }
    }
    // Tiles beyond Normal are kept, the common ones are not.
    const PictureDelta larger(normal, Picture(90, 50, Base));
    EXPECT_LT(larger.KeptBytes(), size_t{90 * 50 * 3});
    EXPECT_GT(larger.KeptBytes(), size_t{0});
}

TEST(PictureDeltaTest, DiffersInAnswersAsAComparisonOfThePixelsWould) {
    const QImage normal = Picture(70, 37, Base);
    // One pixel differs at (25, 7); its tile differs nowhere else.
    const QImage over =
        Picture(70, 37, [](int x, int y) { return x == 25 && y == 7 ? 0x123456u : Base(x, y); });
    const PictureDelta delta(normal, over);
    const struct {
        QRect rect;
        bool differs;
    } cases[] = {
        {QRect(25, 7, 1, 1), true},     {QRect(20, 0, 10, 10), true},
        {QRect(16, 0, 9, 16), false},   {QRect(26, 7, 6, 1), false},
        {QRect(0, 20, 70, 17), false},  {QRect(-5, -5, 200, 200), true},
        {QRect(100, 100, 5, 5), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.differs, delta.DiffersIn(normal, c.rect))
            << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << "x" << c.rect.height();
    }
}

TEST(PictureDeltaTest, KeptTilesSurviveAChangeOfNormalAndTakeWrites) {
    QImage normal = Picture(70, 37, Base);
    const QImage original = normal.copy();
    PictureDelta delta(normal, original);  // all tiles read Normal
    ASSERT_EQ(size_t{0}, delta.KeptBytes());
    const QRect area(18, 5, 20, 9);
    delta.KeepTiles(normal, area);
    // Normal changes inside the area; the state picture keeps its own pixels there.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::memset(normal.scanLine(y) + area.left() * 3, 0x7F,
                    static_cast<size_t>(area.width()) * 3);
    }
    ExpectReadsBack(delta, normal, original);
    // A write inside the kept tiles shows, exactly where it was written.
    QImage expected = original.copy();
    const std::vector<uchar> red(static_cast<size_t>(area.width()) * 3, 0xEE);
    delta.WriteRow(area.top(), area.left(), area.right() + 1, red.data());
    std::memcpy(expected.scanLine(area.top()) + area.left() * 3, red.data(), red.size());
    ExpectReadsBack(delta, normal, expected);
}

// A page whose Over picture repeats Normal outside one control: replacing Normal under another
// control leaves that control's hover look as the Over file has it.
TEST(PictureDeltaTest, ReplacingNormalKeepsTheStatePicturesAsTheirFilesHaveThem) {
    test::TempDir dir;
    QWidget owner;
    test::WriteSolidBmp(dir / "normal.bmp", 120, 60, test::kNormalRgb);
    test::WriteBytes(dir / "over.bmp", test::MakeBmp24(120, 60, [](int x, int y) {
                         return x < 40 && y < 20 ? test::kOverRgb : test::kNormalRgb;
                     }));
    test::WriteText(dir / "page.ini",
                    "[SCREEN]\nNormal=normal.bmp\nOver=over.bmp\n[BUTTONPOS]\n"
                    "1=A, 5,5,30,10\n2=B, 60,30,40,20\n");
    test::WriteSolidBmp(dir / "b.bmp", 40, 20, 0x102030);
    auto page = SkinPage::CreateSkinPage(dir.path(), "page.ini", &owner, nullptr, nullptr);
    ASSERT_NE(nullptr, page);
    const QImage& shown = page->Picture()->Image();
    EXPECT_TRUE(page->ShowsStateLooks(*page->FindButton("A")));
    EXPECT_FALSE(page->ShowsStateLooks(*page->FindButton("B")));

    ASSERT_TRUE(page->ReplaceImages("B", dir.path(), "b.bmp", "", "", "", false));
    EXPECT_TRUE(test::AllPixels(shown, {60, 30, 100, 50}, 0x102030));
    // Over now differs from Normal under B: B reacts to the mouse, with the Over file's pixels.
    EXPECT_TRUE(page->ShowsStateLooks(*page->FindButton("B")));
    page->Dispatch(70, 40, false, true);
    EXPECT_TRUE(test::AllPixels(shown, {60, 30, 100, 50}, test::kNormalRgb));
    page->Dispatch(10, 10, false, true);
    EXPECT_TRUE(test::AllPixels(shown, {5, 5, 35, 15}, test::kOverRgb));
    EXPECT_TRUE(test::AllPixels(shown, {60, 30, 100, 50}, 0x102030));
}

}  // namespace
}  // namespace zk
