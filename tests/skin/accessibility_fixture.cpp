/*
 * Writes a small skin page to disk and loads it with its controls set up for the keyboard and
 * accessibility tests. WriteAccessibilityFixture must run first on the same folder, because
 * LoadAccessibilityFixture reads access.ini from there. The state pictures are flat colours, so
 * one pixel shows which state a control is drawn in.
 */
#include "accessibility_fixture.h"

#include <fstream>

#include "skin_fixture.h"

namespace zk::test {
namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 120;
constexpr uint32_t kKeyRgb = 0xFF00FF;

// Where Over and Down look like Normal: the labels' places.
bool IsLabelPlace(int x, int y) {
    // The boxes cover the title and logo (y below 16), "Caption Sound" and "Speed Caption". A
    // label moved in access.ini needs its box moved too, or it will no longer look the same in
    // every state.
    return y < 16 || (x >= 168 && x < 250 && y >= 22 && y < 38) || (x < 120 && y >= 66 && y < 78);
}

void WriteState(const std::filesystem::path& path, uint32_t rgb) {
    WriteBytes(path, MakeBmp24(kWidth, kHeight, [rgb](int x, int y) {
                   return IsLabelPlace(x, y) ? kNormalRgb : rgb;
               }));
}

}  // namespace

int ThumbLeftFor(int value) {
    // The track is 120 wide and the thumb 10, which leaves 110 pixels for ten steps, 11 each.
    // Value 3 puts the thumb at 43, and value 10 at 120, flush with the track's right end at 130.
    return 10 + value * 11;
}

void WriteAccessibilityFixture(const std::filesystem::path& folder) {
    WriteSolidBmp(folder / "normal.bmp", kWidth, kHeight, kNormalRgb);
    WriteState(folder / "over.bmp", kOverRgb);
    WriteState(folder / "down.bmp", kDownRgb);
    WriteState(folder / "disable.bmp", kDisableRgb);
    WriteSolidBmp(folder / "hide.bmp", kWidth, kHeight, kHideRgb);
    // The thumb's key colour is sampled at the left edge's middle.
    WriteBytes(folder / "scroll_arrow_up.bmp",
               MakeBmp24(10, 20, [](int x, int) { return x == 0 ? kKeyRgb : kThumbRgb; }));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    // The blank after each name's comma matters: without it the line scan reads only the name and
    // no control is built.
    std::ofstream(folder / "access.ini")
        << "[SCREEN]\nNormal=normal.bmp\nOver=over.bmp\nDown=down.bmp\nDisable=disable.bmp\n"
           "Hide=hide.bmp\n[BUTTONPOS]\n"
           "1=Caption Title, 4,2,200,12\n"
           "2=Apply, 10,20,60,20\n"
           "3=Cancel, 80,20,60,20\n"
           "4=BUTTON_Sound_On, 150,22,16,16\n"
           "5=Caption Sound, 168,22,80,16\n"
           "6=Radio1, 10,50,16,16\n"
           "7=Radio2, 40,50,16,16\n"
           "8=Hidden One, 80,50,40,12\n"
           "9=Speed Caption, 10,66,100,12\n"
           "10=Speed TrackBar, 10,80,120,20\n"
           "11=Count, 150,80,50,24\n"
           "12=Progress, 210,84,80,12\n"
           "13=Logo, 260,2,30,12\n";
}

std::unique_ptr<SkinPage> LoadAccessibilityFixture(const std::filesystem::path& folder,
                                                   QWidget* owner,
                                                   std::vector<std::string>& events) {
    // The callback keeps a reference to events, so the vector must outlive the page.
    auto page = SkinPage::CreateSkinPage(
        folder, "access.ini", owner, nullptr,
        [&events](SkinPage*, SkinControl* b) { events.push_back(b->name); });
    // A failed load returns the null pointer, which callers must check before use.
    if (!page) {
        return page;
    }
    page->SetText("Caption Title", QStringLiteral("Fixture page"));
    page->SetAccessibleTitle("Caption Title");
    page->SetText("Apply", QStringLiteral("Apply"));
    page->SetText("Cancel", QStringLiteral("Cancel"));
    page->SetEnabled("Cancel", false);
    page->MakeRadio("BUTTON_Sound_On", -1, false);
    page->SetText("Caption Sound", QStringLiteral("Play sound"));
    page->MakeRadio("Radio1", 0, true);
    page->MakeRadio("Radio2", 0, true);
    page->SetChecked("Radio1", true);
    page->SetVisible("Hidden One", false);
    page->SetText("Speed Caption", QStringLiteral("Speed"));
    // ThumbLeftFor is worked out for this range of 0 to 10; changing the range or the track's
    // width means changing it too.
    page->MakeTrackBar("Speed TrackBar", 0, 10, 3, false, true, false, 0, 0, 0, 0, false);
    page->Redraw("Speed TrackBar", false);
    page->MakeSpin("Count", 1, 9, 5, true, QString());
    page->SetHint("Count", QStringLiteral("Repeat count"), false, false);
    page->Redraw("Count", false);
    page->MakePercentBar("Progress", 0, 100, 40, 0, true, false);
    page->Redraw("Progress", false);
    page->MakePicture("Logo", "");
    return page;
}

}  // namespace zk::test
