// Control kinds on a page: track bars, spin boxes, percent bars, fitted captions, balloons.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QWidget>

#include "skin/balloon_hint.h"
#include "skin/skin_page.h"
#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::kDisableRgb;
using test::kDownRgb;
using test::kNormalRgb;
using test::PixelAt;

// Builds pages from small folders on disk, drives them with simulated pointer input and checks
// control values, recorded events and back-buffer pixels. Load writes a page whose handler appends
// the control's name to events_, Click feeds the pointer states of one click, and Shown gives the
// picture to sample. events_ belongs to the fixture, not to a page, so a test that loads several
// pages must clear it in between. The handler captures the fixture, so a page must not outlive the
// test that loaded it. The balloon checks share one BalloonHint and must leave it hidden.
class SkinControlsTest : public ::testing::Test {
  protected:
    std::unique_ptr<SkinPage> Load(const std::vector<std::string>& lines) {
        test::WriteFixturePage(dir_.path(), lines);
        return SkinPage::CreateSkinPage(
            dir_.path(), "page.ini", &owner_, nullptr,
            [this](SkinPage*, SkinControl* b) { events_.push_back(b->name); });
    }
    // The leading move with the button up does more than set the hover: after a handler has run,
    // the page ignores a button held in a move until it has seen the button released.
    static void Click(SkinPage& page, int x, int y) {
        page.Dispatch(x, y, false, true);
        page.Dispatch(x, y, true, true);
        page.Dispatch(x, y, false, true);
    }
    const QImage& Shown(SkinPage& page) { return page.Picture()->Image(); }

    test::TempDir dir_;
    QWidget owner_;
    std::vector<std::string> events_;
};

TEST_F(SkinControlsTest, TrackBarMapsClicksOverItsLength) {
    // 0..10 over a 100-pixel track (10..110), no thumb picture.
    struct Case {
        bool reversed;
        int x;
        int expected;
    };
    // The value is the offset scaled to the range and rounded to the nearest step: x=60 is 50 of
    // 100 pixels, so 5. x=109 is the last pixel of the track and gives 9.9, so 10 can be reached
    // by a click; reversed, the same pixel gives 0.
    const Case cases[] = {{false, 60, 5}, {true, 60, 5},    {false, 10, 0},
                          {true, 10, 10}, {false, 109, 10}, {true, 109, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reversed << " x=" << c.x);
        auto page = Load({"Trk, 10,10,100,10"});
        ASSERT_NE(nullptr, page);
        // The starting value 3 is none of the expected results, so a click that changes nothing
        // cannot pass.
        page->MakeTrackBar("Trk", 0, 10, 3, c.reversed, false, false, 0, 0, 0, 0, false);
        // The previous case's event is still recorded here and would break the one-event check
        // below.
        events_.clear();
        Click(*page, c.x, 15);
        EXPECT_EQ(c.expected, page->FindButton("Trk")->trackValue);
        EXPECT_EQ(std::vector<std::string>{"Trk"}, events_);
    }
}

TEST_F(SkinControlsTest, TrackBarReportsWhileDraggingAndVerticalMinimumIsAtTheBottom) {
    auto page = Load({"Trk, 10,10,100,10", "Vt, 150,0,10,100"});
    ASSERT_NE(nullptr, page);
    page->MakeTrackBar("Trk", 0, 10, 0, false, false, false, 0, 0, 0, 0, false);
    page->Dispatch(60, 15, false, true);
    // The press puts the value at 5 but gives no event of its own; the count of three below relies
    // on that.
    page->Dispatch(60, 15, true, true);
    page->Dispatch(80, 15, true, true);
    EXPECT_EQ(7, page->FindButton("Trk")->trackValue);
    page->Dispatch(200, 15, true, true);  // beyond the end: clamped
    EXPECT_EQ(10, page->FindButton("Trk")->trackValue);
    // The release takes the value from its own position too: (30 - 10) / 100 of 10 is 2.
    page->Dispatch(30, 15, false, true);
    EXPECT_EQ(2, page->FindButton("Trk")->trackValue);
    EXPECT_EQ(3u, events_.size());  // 7 and 10 while dragging, 2 at the release
    // The fill (Down) reaches the thumb point.
    EXPECT_EQ(kDownRgb, PixelAt(Shown(*page), 29, 15));
    // Value 2 puts the thumb point at 10 + 20 = 30, and the fill stops just before it.
    EXPECT_EQ(kNormalRgb, PixelAt(Shown(*page), 30, 15));

    // The flags are the same as for "Trk"; what differs is the 10 x 100 rectangle, taller than
    // wide.
    page->MakeTrackBar("Vt", 0, 10, 5, false, false, false, 0, 0, 0, 0, false);
    EXPECT_TRUE(page->FindButton("Vt")->trackVertical);
    // Measured from the bottom, y=98 is 2 of 100 pixels, which rounds to 0.
    Click(*page, 155, 98);
    EXPECT_EQ(0, page->FindButton("Vt")->trackValue);
    Click(*page, 155, 0);
    EXPECT_EQ(10, page->FindButton("Vt")->trackValue);
    page->SetTrackValue("Vt", 99);
    EXPECT_EQ(10, page->FindButton("Vt")->trackValue);
}

TEST_F(SkinControlsTest, TrackBarDrawsItsThumbPictureWithoutTheKeyColour) {
    // Up thumb 10 x 10: the key is sampled at (0, 5), so column 0 stays transparent.
    test::WriteBytes(dir_ / "scroll_arrow_up.bmp", test::MakeBmp24(10, 10, [](int x, int) {
                         return x == 0 ? 0xFF00FFu : 0xFFFF00u;
                     }));
    auto page = Load({"Trk, 10,10,100,10"});
    ASSERT_NE(nullptr, page);
    page->MakeTrackBar("Trk", 0, 10, 0, false, true, false, 0, 0, 0, 0, false);
    page->SetTrackValue("Trk", 5);
    const SkinControl& b = *page->FindButton("Trk");
    // The thumb is centred on the value's point: 5 of 10 is x = 10 + 50 = 60, so ten pixels run
    // from 55 to 65.
    EXPECT_EQ((SkinRect{55, 10, 65, 20}), b.thumbArea.rect);
    EXPECT_EQ(0xFFFF00u, PixelAt(Shown(*page), 57, 15));
    // x=55 is the thumb's key-coloured column, so the fill below shows through; the fill runs on
    // under the thumb up to 60.
    EXPECT_EQ(kDownRgb, PixelAt(Shown(*page), 55, 15));
    EXPECT_EQ(kDownRgb, PixelAt(Shown(*page), 20, 15));
    EXPECT_EQ(kNormalRgb, PixelAt(Shown(*page), 70, 15));
    // Disabled without a disabled thumb and without thumb-when-disabled: bare track.
    page->SetEnabled("Trk", false);
    // x=57 lies under the old thumb and left of its point, so the Normal colour shows that both
    // thumb and fill are gone.
    EXPECT_EQ(kNormalRgb, PixelAt(Shown(*page), 57, 15));
}

TEST_F(SkinControlsTest, SpinBoxStepsWithinItsRange) {
    auto page = Load({"Sp, 10,10,60,20", "Tx, 10,50,60,20"});
    ASSERT_NE(nullptr, page);
    page->MakeSpin("Sp", 0, 3, 3, true, QString());
    const SkinControl& sp = *page->FindButton("Sp");
    // The arrows take the right 16 pixels of the control (70 - 16 = 54) and share its height of 20
    // equally.
    EXPECT_EQ((SkinRect{54, 10, 70, 20}), sp.spinUp.rect);
    EXPECT_EQ((SkinRect{54, 20, 70, 30}), sp.spinDown.rect);
    EXPECT_EQ(QStringLiteral("3"), sp.caption);
    Click(*page, 60, 12);  // up at the maximum
    EXPECT_TRUE(events_.empty());
    Click(*page, 60, 25);
    EXPECT_EQ(2, sp.spinValue);
    EXPECT_EQ(QStringLiteral("2"), sp.caption);
    // A click left of the arrows keeps the value but still gives an event; spinTextClicked tells
    // the handler which kind it was.
    Click(*page, 20, 20);  // the text area
    EXPECT_EQ((std::vector<std::string>{"Sp", "Sp"}), events_);
    EXPECT_TRUE(sp.spinTextClicked);

    // With false the caption is the caller's text, not the number. A step clears it, since "four"
    // no longer matches the value 3.
    page->MakeSpin("Tx", 0, 9, 4, false, QStringLiteral("four"));
    EXPECT_EQ(QStringLiteral("four"), page->FindButton("Tx")->caption);
    Click(*page, 60, 65);
    EXPECT_EQ(3, page->FindButton("Tx")->spinValue);
    EXPECT_TRUE(page->FindButton("Tx")->caption.isEmpty());
}

TEST_F(SkinControlsTest, PercentBarTextAndFill) {
    auto page = Load({"Pc, 10,10,100,10"});
    ASSERT_NE(nullptr, page);
    page->MakePercentBar("Pc", 0, 3, 1, 50, true, false);
    page->Redraw("Pc", false);
    const SkinControl& pc = *page->FindButton("Pc");
    // 1 of 3 is 33.3 percent: the caption drops the fraction, while the fill takes 34 of the 100
    // pixels and ends at 10 + 34 = 44.
    EXPECT_EQ(QStringLiteral("33%"), pc.caption);
    EXPECT_EQ(34, pc.PercentFilled());
    EXPECT_EQ((SkinRect{10, 10, 44, 20}), pc.PercentFillRect());
    EXPECT_EQ(kDownRgb, PixelAt(Shown(*page), 43, 11));
    EXPECT_EQ(kNormalRgb, PixelAt(Shown(*page), 44, 11));
    // A value below the minimum is shown as unknown; it is not clamped as a track bar's value is.
    page->SetPercentValue("Pc", -1);
    EXPECT_EQ(QStringLiteral("?"), pc.caption);
    // Minimum and maximum are equal here, so there is no span to divide by; the caption must still
    // be a number.
    page->SetPercentRange("Pc", 0, 0, 5);
    EXPECT_EQ(QStringLiteral("0%"), pc.caption);
    Click(*page, 20, 15);
    EXPECT_TRUE(events_.empty());
}

TEST_F(SkinControlsTest, PercentBarCaptionIsDrawnWholeWhenItFits) {
    // "100%" fits the bar at every size here; a caption elided to its own measured (rounded)
    // width came out as "10..." at sizes whose advance rounds down. The drawn ink must be at
    // least as wide as the whole text's.
    for (int size = 7; size <= 16; ++size) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        auto page = Load({"Pc, 10,10,180,40"});
        ASSERT_NE(nullptr, page);
        page->MakePercentBar("Pc", 0, 100, 0, 0, true, false);
        page->SetTextStyle("Pc", SkinTextLayout{}, size, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0);
        page->SetPercentRange("Pc", 0, 100, 100);
        ASSERT_EQ(QStringLiteral("100%"), page->FindButton("Pc")->caption);
        page->Redraw("Pc", false);
        // Both start outside any possible column, so a bar without ink leaves right < left and
        // fails the check after the scan.
        int left = 1 << 20;
        int right = -1;
        for (int y = 10; y < 50; ++y) {
            for (int x = 10; x < 190; ++x) {
                if (PixelAt(Shown(*page), x, y) != test::kOverRgb) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        QFont font(page->FontFamily());
        // Points to pixels at 96 dpi; adding 36, half of 72, rounds to the nearest: size 8 gives
        // 804 / 72 = 11.
        font.setPixelSize((size * 96 + 36) / 72);
        // The tight rectangle measures ink, not advance, so it can be compared with the scanned
        // columns.
        const int whole = QFontMetrics(font).tightBoundingRect(QStringLiteral("100%")).width();
        ASSERT_GE(right, left);
        EXPECT_GE(right - left + 1, whole);
    }
}

TEST_F(SkinControlsTest, FittedLeftAlignedEmptyCaptionIsClickableLeftOfItsText) {
    auto page = Load({"F, 10,10,100,20,40,10,60,20"});
    ASSERT_NE(nullptr, page);
    SkinTextLayout layout;
    layout.alignment = -1;
    layout.fitToText = true;
    page->SetTextStyle("F", layout, SkinTextStyle{8, 0, 0});
    // With no caption the area ends at x=40, where the text rectangle begins, so the click at 70
    // hits nothing although the text rectangle covers it.
    EXPECT_EQ((SkinRect{10, 10, 40, 30}), page->FindButton("F")->main.rect);
    Click(*page, 70, 20);
    EXPECT_TRUE(events_.empty());
    Click(*page, 20, 20);
    EXPECT_EQ(std::vector<std::string>{"F"}, events_);
    // With a caption the area reaches from the image's left edge to the caption's end.
    layout.text = QStringLiteral("Hi");
    page->SetTextStyle("F", layout, SkinTextStyle{8, 0, 0});
    const SkinRect& r = page->FindButton("F")->main.rect;
    EXPECT_EQ(10, r.left);
    // The text starts at 40. The bounds are loose because the width of "Hi" depends on the font
    // installed.
    EXPECT_GT(r.right, 44);
    EXPECT_LT(r.right, 70);
}

TEST_F(SkinControlsTest, DisabledTruncatedCaptionShowsItsBalloonButNeverFires) {
    auto page = Load({"Tr, 10,40,30,20"});
    ASSERT_NE(nullptr, page);
    const QString caption = QStringLiteral("A caption far too long for thirty pixels");
    page->SetText("Tr", caption);
    page->SetEnabled("Tr", false);
    // The balloon repeats a caption that was cut off, so the rest of the test means nothing unless
    // the text was truncated.
    ASSERT_TRUE(page->FindButton("Tr")->truncated);
    page->Dispatch(20, 50, false, true);
    // A disabled control still tracks the pointer, which is what brings up the balloon, but it
    // keeps its Disable picture.
    EXPECT_TRUE(page->FindButton("Tr")->main.hot);
    EXPECT_TRUE(BalloonHint::Shared().IsShown());
    EXPECT_EQ(caption, BalloonHint::Shared().Text());
    EXPECT_EQ(kDisableRgb, PixelAt(Shown(*page), 11, 41));
    page->Dispatch(20, 50, true, true);
    page->Dispatch(20, 50, false, true);
    EXPECT_TRUE(events_.empty());
    // Leaving the control hides the balloon, which also keeps the shared one from staying up for
    // later tests.
    page->Dispatch(150, 90, false, true);
    EXPECT_FALSE(BalloonHint::Shared().IsShown());
}

// The balloon paints its text into the rectangle it measured it in: one pixel less wrapped the
// last word ("...V:" without "1.01") onto a line the balloon had no room for.
TEST(BalloonHintTest, TheWholeTextFitsWhereItIsPainted) {
    QWidget owner;
    // One line, a forced line break, and a text long enough to be wrapped by the balloon itself.
    const QString texts[] = {
        QStringLiteral("Firmware update: V:1.01"),
        QStringLiteral("Update the software\nFirmware V:1.01"),
        QStringLiteral("A hint long enough to be broken into several lines at the balloon's "
                       "widest text, each word of it visible: V:1.01"),
    };
    BalloonHint& balloon = BalloonHint::Shared();
    for (bool downwards : {false, true}) {
        for (const QString& text : texts) {
            balloon.ShowAt(&owner, QPoint(200, 200), text, downwards);
            const QRect r = balloon.TextRect();
            // Lays the text out again inside the painted rectangle with word wrap; a word pushed
            // onto another line makes the needed height exceed the rectangle's.
            const QRect need =
                QFontMetrics(balloon.font())
                    .boundingRect(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            EXPECT_LE(need.height(), r.height()) << text.toStdString();
            EXPECT_LE(need.width(), r.width()) << text.toStdString();
            EXPECT_TRUE(balloon.rect().contains(r)) << text.toStdString();
            // The shared balloon outlives the local owner, so it is taken down before the next
            // text and before the test ends.
            balloon.Cancel();
        }
    }
}

}  // namespace
}  // namespace zk
