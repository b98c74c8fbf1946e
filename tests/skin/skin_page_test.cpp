/*
 * Builds skin pages from small ini files and bitmaps written to a temporary folder and compares
 * the image they show, pixel by pixel, with what their state calls for. The fixture gives the
 * normal, over, down, disable and hide pictures different solid colours, so the colour inside a
 * control tells which picture was copied there. Mouse input goes in through Dispatch and program
 * changes through setters such as SetEnabled and SetChecked; the result is read from the page's
 * picture widget. Files must be on disk before CreateSkinPage runs, since it reads them to build
 * the page.
 */
#include "skin/skin_page.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::AllPixels;
using test::kDisableRgb;
using test::kDownRgb;
using test::kHideRgb;
using test::kNormalRgb;
using test::kOverRgb;
using test::PixelAt;
using test::WriteFixturePage;

// The owner widget and the folder live as long as the test, while the pages are locals of the test
// bodies and so are destroyed before the widget they were created for.
class SkinPageTest : public ::testing::Test {
  protected:
    // Writes the files and creates the page from them, so a second call in one test replaces the
    // files of the first. Text in extraScreen adds settings such as OffsetX. The result may be
    // null, which is why callers that use controls assert it first.
    std::unique_ptr<SkinPage> Load(const std::vector<std::string>& lines,
                                   test::FixturePictures pictures = {},
                                   const std::string& extraScreen = "") {
        WriteFixturePage(dir_.path(), lines, pictures, extraScreen);
        return SkinPage::CreateSkinPage(dir_.path(), "page.ini", &owner_, nullptr, nullptr);
    }
    // Returns the widget's own image by reference, so the result must not outlive the picture
    // widget.
    const QImage& Shown(SkinPage& page) { return page.Picture()->Image(); }

    test::TempDir dir_;
    QWidget owner_;
};

// Takes away one cause of failure at a time: no ini file, no Normal entry, a Normal file that does
// not exist, and one that starts like a bitmap but is none. The last attempt differs from the one
// before only in its valid bitmap.
TEST_F(SkinPageTest, RefusesAPageWithoutItsNormalPicture) {
    EXPECT_EQ(nullptr,
              SkinPage::CreateSkinPage(dir_.path(), "page.ini", &owner_, nullptr, nullptr));
    test::WriteText(dir_ / "page.ini", "[SCREEN]\nOver=over.bmp\n");
    EXPECT_EQ(nullptr,
              SkinPage::CreateSkinPage(dir_.path(), "page.ini", &owner_, nullptr, nullptr));
    test::WriteText(dir_ / "page.ini", "[SCREEN]\nNormal=normal.bmp\n");
    EXPECT_EQ(nullptr,
              SkinPage::CreateSkinPage(dir_.path(), "page.ini", &owner_, nullptr, nullptr));
    test::WriteText(dir_ / "normal.bmp", "BM not a bitmap");
    EXPECT_EQ(nullptr,
              SkinPage::CreateSkinPage(dir_.path(), "page.ini", &owner_, nullptr, nullptr));
    test::WriteSolidBmp(dir_ / "normal.bmp", 30, 20, kNormalRgb);
    auto page = SkinPage::CreateSkinPage(dir_.path(), "page.ini", &owner_, nullptr, nullptr);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(QSize(30, 20), page->BackBuffer().size());
    EXPECT_EQ(QSize(30, 20), page->Picture()->size());
    // The fourth argument was null, so the page made its own picture widget and parented it to the
    // owner.
    EXPECT_EQ(&owner_, page->Picture()->parentWidget());
}

TEST_F(SkinPageTest, BuildsControlsInFileOrderWithOffsetsAndSampledColours) {
    // The two OK lines name the same rectangle and give one control, although their spacing
    // differs. The Dup lines have different rectangles, so both are kept.
    auto page = Load({"OK,10,20,30,40", "OK, 10,20,30,40", "Dup, 1,1,5,5", "Dup, 50,50,5,5",
                      "Apply,ONCE, 5,5,40,20", "Lower,once, 5,5,40,20", "Edge, 150,50,200,200"},
                     {}, "OffsetX=3\nOffsetY=4\n");
    ASSERT_NE(nullptr, page);
    std::vector<std::string> names;
    for (const auto& b : page->Buttons()) {
        names.push_back(b->name);
    }
    EXPECT_EQ((std::vector<std::string>{"OK", "Dup", "Dup", "Apply", "Lower", "Edge"}), names);
    // The ini gives x, y, width and height, while SkinRect holds left, top, right and bottom. With
    // the offsets 3 and 4 the corner is (13, 24) and the far edges are 13 + 30 = 43 and 24 + 40 =
    // 64.
    EXPECT_EQ((SkinRect{13, 24, 43, 64}), page->FindButton("OK")->imageRect);
    EXPECT_EQ((SkinRect{4, 5, 9, 10}), page->FindButton("Dup")->imageRect);
    // Among controls of the same name the first in file order is found.
    EXPECT_EQ(page->Buttons()[1].get(), page->FindButton("Dup"));
    EXPECT_EQ(nullptr, page->FindButton("ok"));
    // The flag is recognised in capitals only; with "once" the line still makes a control, but
    // without the flag.
    EXPECT_TRUE(page->FindButton("Apply")->once);
    EXPECT_FALSE(page->FindButton("Lower")->once);
    // Edge would reach 153 + 200 = 353 and 54 + 200 = 254. It is cut to 199 and 99, one less than
    // the page's width of 200 and height of 100.
    EXPECT_EQ((SkinRect{153, 54, 199, 99}), page->FindButton("Edge")->imageRect);
    // Background from the Normal picture (0x00BBGGRR), text colour its inverse.
    EXPECT_EQ(0xC8C8C8u, page->FindButton("OK")->backColor);
    // The inverse is taken per channel: 0xFF - 0xC8 = 0x37.
    EXPECT_EQ(0x373737u, page->FindButton("OK")->styles[2].color);
    EXPECT_EQ(0x373737u, page->FindButton("OK")->baseTextColor);
    const std::string_view table[] = {"Cancel", "OK", "OK"};
    // The search returns the first match, index 1 and not 2, and -1 when nothing matches by case.
    EXPECT_EQ(1, SkinPage::IndexOfName("OK", table));
    EXPECT_EQ(-1, SkinPage::IndexOfName("ok", table));
}

TEST_F(SkinPageTest, ComposesEachStateFromItsPagePicture) {
    auto page = Load({"B, 10,10,40,20"});
    ASSERT_NE(nullptr, page);
    // Right and bottom are exclusive: 10 + 40 = 50 and 10 + 20 = 30.
    const SkinRect r{10, 10, 50, 30};
    EXPECT_TRUE(AllPixels(Shown(*page), r, kNormalRgb));
    page->Dispatch(20, 20, false, true);
    EXPECT_TRUE(AllPixels(Shown(*page), r, kOverRgb));
    // The third argument of Dispatch says whether the mouse button is held; the same point now
    // gives the down look in place of the hover look.
    page->Dispatch(20, 20, true, true);
    EXPECT_TRUE(AllPixels(Shown(*page), r, kDownRgb));
    // The pointer leaves the control with the button up, which must bring back the normal look
    // before the next states are tried.
    page->Dispatch(100, 80, false, true);
    EXPECT_TRUE(AllPixels(Shown(*page), r, kNormalRgb));
    page->SetEnabled("B", false);
    EXPECT_TRUE(AllPixels(Shown(*page), r, kDisableRgb));
    page->SetEnabled("B", true);
    page->SetChecked("B", true);
    // A checked control borrows the down picture while no mouse is on it.
    EXPECT_TRUE(AllPixels(Shown(*page), r, kDownRgb));
    // The pixels diagonally next to the top left and bottom right corners stay untouched, so the
    // copy does not spill over its rectangle.
    EXPECT_EQ(kNormalRgb, PixelAt(Shown(*page), 9, 9));
    EXPECT_EQ(kNormalRgb, PixelAt(Shown(*page), 50, 30));
}

TEST_F(SkinPageTest, HiddenControlShowsTheHidePictureAndNoCaption) {
    auto page = Load({"B, 10,10,80,20"});
    ASSERT_NE(nullptr, page);
    const SkinRect r{10, 10, 90, 30};
    page->SetText("B", QStringLiteral("WWWWWW"));
    EXPECT_FALSE(AllPixels(Shown(*page), r, kNormalRgb)) << "the caption is drawn";
    page->SetVisible("B", false);
    // One leftover pixel of a letter would make this fail, so it covers both the picture and the
    // missing caption.
    EXPECT_TRUE(AllPixels(Shown(*page), r, kHideRgb));
    // Hidden controls ignore the mouse.
    page->Dispatch(20, 20, false, true);
    EXPECT_TRUE(AllPixels(Shown(*page), r, kHideRgb));
    page->SetVisible("B", true);
    EXPECT_FALSE(AllPixels(Shown(*page), r, kHideRgb));
}

TEST_F(SkinPageTest, MissingStatePicturesFallBackToTheNormalLook) {
    auto page =
        Load({"B, 10,10,80,20"}, {.over = false, .down = true, .disable = false, .hide = false});
    ASSERT_NE(nullptr, page);
    const SkinRect r{10, 10, 90, 30};
    page->Dispatch(20, 20, false, true);
    // The hover state is tracked even when there is no picture for it; only the look stays normal.
    EXPECT_TRUE(page->FindButton("B")->main.hot);
    EXPECT_TRUE(AllPixels(Shown(*page), r, kNormalRgb));
    page->Dispatch(100, 80, false, true);
    page->SetEnabled("B", false);
    EXPECT_TRUE(AllPixels(Shown(*page), r, kNormalRgb));
    page->SetText("B", QStringLiteral("WWWWWW"));
    page->SetVisible("B", false);
    // Without a hide picture, hiding restores the normal picture, and the caption set just before
    // must still vanish.
    EXPECT_TRUE(AllPixels(Shown(*page), r, kNormalRgb));
}

TEST_F(SkinPageTest, SlantedControlsCopyAndHitRowByRow) {
    // Slants 10 and 10 on (10, 10, 50, 30): the top row spans 20..59, the bottom row 11..50.
    auto page = Load({"S, 10,10,40,20,10"});
    ASSERT_NE(nullptr, page);
    // (55, 10) lies right of the upright rectangle, which ends at 50, but within the slanted top
    // row, so it must hit.
    page->Dispatch(55, 10, false, true);
    ASSERT_TRUE(page->FindButton("S")->main.hot);
    const QImage& shown = Shown(*page);
    // Both edges are probed one pixel outside and one inside. The row keeps its width of 40 while
    // its shift shrinks from 10 at the top to 1 at the bottom: 20..59 becomes 11..50.
    EXPECT_EQ(kNormalRgb, PixelAt(shown, 19, 10));
    EXPECT_EQ(kOverRgb, PixelAt(shown, 20, 10));
    EXPECT_EQ(kOverRgb, PixelAt(shown, 59, 10));
    EXPECT_EQ(kNormalRgb, PixelAt(shown, 60, 10));
    EXPECT_EQ(kNormalRgb, PixelAt(shown, 10, 29));
    EXPECT_EQ(kOverRgb, PixelAt(shown, 11, 29));
    EXPECT_EQ(kOverRgb, PixelAt(shown, 50, 29));
    EXPECT_EQ(kNormalRgb, PixelAt(shown, 51, 29));
    // (15, 10) is inside the upright rectangle but left of 20, where the top row begins, so the
    // control lets go of the hover state.
    page->Dispatch(15, 10, false, true);
    EXPECT_FALSE(page->FindButton("S")->main.hot);
}

TEST_F(SkinPageTest, WindowShapeFromMaskAndTransparentColour) {
    WriteFixturePage(dir_.path(), {}, {}, "Mask=mask.bmp\nTransparentColor=255,0,255\n");
    // Normal: key colour left of x = 20; mask: opaque (black) from x = 10 to the right edge.
    test::WriteBytes(dir_ / "normal.bmp", test::MakeBmp24(200, 100, [](int x, int) {
                         // 0xFF00FF is the 255,0,255 named in TransparentColor; columns 0 to 19
                         // are therefore cut out by colour.
                         return x < 20 ? 0xFF00FFu : kNormalRgb;
                     }));
    test::WriteBytes(dir_ / "mask.bmp", test::MakeBmp24(200, 100, [](int x, int) {
                         return x < 10 ? 0xFFFFFFu : 0x000000u;
                     }));
    auto page = SkinPage::CreateSkinPage(dir_.path(), "page.ini", &owner_, nullptr, nullptr);
    ASSERT_NE(nullptr, page);
    const std::optional<QRegion> shape = page->WindowShape();
    ASSERT_TRUE(shape.has_value());
    // The mask keeps x = 15, but the key colour removes it: a pixel belongs to the window only if
    // both leave it in. The shape thus begins at 20 and is 200 - 20 = 180 wide.
    EXPECT_FALSE(shape->contains(QPoint(15, 50)));
    EXPECT_TRUE(shape->contains(QPoint(20, 50)));
    EXPECT_TRUE(shape->contains(QPoint(199, 99)));
    EXPECT_EQ(QRect(20, 0, 180, 100), shape->boundingRect());

    // Centred on the 800 x 800 offscreen screen, then clamped to it.
    ASSERT_TRUE(page->PlaceWindow(0, 0, 800, 800, true));
    // (800 - 200) / 2 = 300 and (800 - 100) / 2 = 350.
    EXPECT_EQ(QRect(300, 350, 200, 100), owner_.geometry());
    EXPECT_EQ(*shape, owner_.mask());
    // At (700, 750) the window would reach 900 and 850. It is pushed back to 800 - 200 = 600 and
    // 800 - 100 = 700.
    ASSERT_TRUE(page->PlaceWindow(700, 750, 1000, 1000, false));
    EXPECT_EQ(QRect(600, 700, 200, 100), owner_.geometry());

    // A colour out of range is ignored: the mask alone shapes the window.
    WriteFixturePage(dir_.path(), {}, {}, "Mask=mask.bmp\nTransparentColor=255,0,256\n");
    test::WriteBytes(dir_ / "mask.bmp", test::MakeBmp24(200, 100, [](int x, int) {
                         return x < 10 ? 0xFFFFFFu : 0x000000u;
                     }));
    page = SkinPage::CreateSkinPage(dir_.path(), "page.ini", &owner_, nullptr, nullptr);
    ASSERT_NE(nullptr, page);
    // With the colour dropped, the mask's ten white columns are all that is cut: the shape starts
    // at 10 and is 190 wide.
    EXPECT_EQ(QRect(10, 0, 190, 100), page->WindowShape()->boundingRect());
    // No mask, no colour: the window keeps its rectangle.
    page = Load({});
    // No value means that no shape is set, which differs from an empty region, where nothing of
    // the window would be left.
    EXPECT_FALSE(page->WindowShape().has_value());
    EXPECT_FALSE(SkinPage::CreateSkinPage(dir_.path(), "page.ini", nullptr, nullptr, nullptr)
                     ->PlaceWindow(0, 0, 10, 10, false));
}

TEST_F(SkinPageTest, RadioGroupsKeepOneMemberChecked) {
    auto page = Load({"R1, 0,0,10,10", "R2, 20,0,10,10", "R3, 40,0,10,10", "T, 60,0,10,10"});
    ASSERT_NE(nullptr, page);
    const std::string_view radios[] = {"R1", "R2", "R3"};
    page->MakeRadio(radios, 0, false);
    // Group -1 puts T in no group: checking R3 later releases R1, which shares group 0, and leaves
    // T checked.
    page->MakeRadio("T", -1, false);
    page->SetChecked("R1", true);
    page->SetChecked("T", true);
    page->SetChecked("R3", true);
    EXPECT_FALSE(page->IsChecked("R1"));
    EXPECT_TRUE(page->IsChecked("R3"));
    EXPECT_TRUE(page->IsChecked("T"));
    // The released member must be repainted too, not just lose its flag.
    EXPECT_TRUE(AllPixels(Shown(*page), {0, 0, 10, 10}, kNormalRgb));
    EXPECT_TRUE(AllPixels(Shown(*page), {40, 0, 50, 10}, kDownRgb));
    EXPECT_FALSE(page->IsChecked("missing"));
}

TEST_F(SkinPageTest, ThePictureShowsTheBackBufferItselfAndKeepsTheLastLookAfterThePage) {
    WriteFixturePage(dir_.path(), {"B, 10,10,20,10"});
    // This time the caller supplies the widget. Its parent owner_ deletes it, so it can outlive
    // the page, as checked at the end.
    auto* picture = new SkinPicture(&owner_);
    auto page = SkinPage::CreateSkinPage(dir_.path(), "page.ini", &owner_, picture, nullptr);
    ASSERT_NE(nullptr, page);
    page->Dispatch(15, 15, false, true);  // the hover look, flushed
    EXPECT_TRUE(AllPixels(picture->Image(), {10, 10, 30, 20}, kOverRgb));
    // One buffer: the widget paints the page's back buffer, not a copy of it, also while the
    // page paints into it.
    page->PaintButton(*page->FindButton("B"));
    // Equal addresses prove shared pixels. constBits() is used because bits() would detach a
    // shared QImage and so change what is being measured.
    EXPECT_EQ(page->BackBuffer().constBits(), picture->Image().constBits());
    // From here on the widget has to show its last look without the page that painted it.
    page.reset();
    EXPECT_TRUE(AllPixels(picture->Image(), {10, 10, 30, 20}, kOverRgb));
    EXPECT_EQ(QSize(200, 100), picture->size());
}

TEST_F(SkinPageTest, ReplaceImagesAndPictureAreas) {
    auto page = Load({"B, 10,10,20,10", "P, 50,10,30,20", "Tpl, 0,0,4,3"});
    ASSERT_NE(nullptr, page);
    test::WriteSolidBmp(dir_ / "btn_n.bmp", 20, 10, 0x112233);
    test::WriteSolidBmp(dir_ / "btn_o.bmp", 20, 10, 0x445566);
    EXPECT_TRUE(page->ReplaceImages("B", dir_.path(), "btn_n.bmp", "btn_o.bmp", "", "", false));
    EXPECT_TRUE(AllPixels(Shown(*page), {10, 10, 30, 20}, 0x112233));
    page->Dispatch(15, 15, false, true);
    EXPECT_TRUE(AllPixels(Shown(*page), {10, 10, 30, 20}, 0x445566));
    // The same files again copy nothing.
    EXPECT_FALSE(page->ReplaceImages("B", dir_.path(), "btn_n.bmp", "btn_o.bmp", "", "", false));

    // A picture area shows a picture narrowed to its size; a missing file restores Normal.
    page->MakePicture("P", "Tpl");
    // Tpl serves only as the source of the size, 4 x 3, and is hidden once P has taken it over.
    EXPECT_FALSE(page->FindButton("Tpl")->visible);
    test::WriteSolidBmp(dir_ / "pic.bmp", 10, 40, 0x0A0B0C);
    page->LoadPicture("P", dir_.path(), "pic.bmp");
    // The picture is 10 x 40 and P is 30 x 20, yet just 4 x 3 pixels are filled, from P's top left
    // corner: x 50 to 53 and y 10 to 12.
    EXPECT_TRUE(AllPixels(Shown(*page), {50, 10, 54, 13}, 0x0A0B0C));
    EXPECT_EQ(kNormalRgb, PixelAt(Shown(*page), 54, 10));
    page->LoadPicture("P", dir_.path(), "none.bmp");
    // All of P is checked, so nothing of the earlier picture may remain after the failed load.
    EXPECT_TRUE(AllPixels(Shown(*page), {50, 10, 80, 30}, kNormalRgb));
}

}  // namespace
}  // namespace zk
