// Keyboard use of a skin page: Tab order through the enabled controls, the focus drawn with the
// ring of its own, and keys that reach the same handler as the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "accessibility_fixture.h"
#include "skin/skin_picture.h"
#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::CountPixels;

// Sends key events to a shown, active window that holds a skin page and a line edit, then checks
// where the focus went, how it is drawn and which events reached the page's handler. SetUp leaves
// the focus in the line edit, so a test's first Tab enters the page at its first enabled control.
// Key follows the application's focus widget, and Focused names the control that has it. The
// handler's events collect in events_, which tests clear between phases. The last two tests set
// the focus directly or press a control through the page's own call.
class SkinKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteAccessibilityFixture(dir_.path());
        window_.resize(320, 200);
        edit_ = new QLineEdit(&window_);
        edit_->setGeometry(0, 150, 100, 20);
        page_ = test::LoadAccessibilityFixture(dir_.path(), &window_, events_);
        // A fatal failure in SetUp keeps the test body from running, so the tests use page_
        // without checking it again.
        ASSERT_NE(nullptr, page_);
        picture_ = page_->Picture();
        window_.show();
        window_.activateWindow();
        // Without an active window there is no focus widget, and Key would have nothing to send
        // to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        edit_->setFocus();
    }

    std::string Focused() const {
        // The page's focused control counts only while the picture widget itself has the keyboard
        // focus.
        return page_->FocusedButton() != nullptr && picture_->hasFocus()
                   ? page_->FocusedButton()->name
                   : std::string(edit_->hasFocus() ? "<edit>" : "<none>");
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The target is looked up for each key, so a key after Tab goes to whatever widget the Tab
        // reached. Some widget must have the focus.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
    int PixelsOf(const char* name, uint32_t rgb) const {
        return CountPixels(picture_->Image(), page_->FindButton(name)->imageRect, rgb);
    }

    // Members are destroyed in reverse order, so page_ goes while the window it was created on and
    // the event list its handler fills still exist. The line edit is a child of window_, which
    // deletes it.
    test::TempDir dir_;
    QWidget window_;
    QLineEdit* edit_ = nullptr;
    std::vector<std::string> events_;
    std::unique_ptr<SkinPage> page_;
    SkinPicture* picture_ = nullptr;
};

TEST_F(SkinKeyboardTest, TabVisitsTheEnabledControlsInFileOrderAndLeavesThePage) {
    std::vector<std::string> forward;
    // Six controls can take the focus; the seventh Tab leaves the page.
    for (int i = 0; i < 7; ++i) {
        Key(Qt::Key_Tab);
        forward.push_back(Focused());
    }
    // Labels, the disabled "Cancel", the hidden control, the percent bar and the picture are
    // skipped; after the last control the focus goes on to the line edit.
    EXPECT_EQ((std::vector<std::string>{"Apply", "BUTTON_Sound_On", "Radio1", "Radio2",
                                        "Speed TrackBar", "Count", "<edit>"}),
              forward);
    std::vector<std::string> backward;
    // Going backwards from the line edit enters the page at its last control, not at the first.
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Tab, Qt::ShiftModifier);
        backward.push_back(Focused());
    }
    EXPECT_EQ((std::vector<std::string>{"Count", "Speed TrackBar", "Radio2"}), backward);
    EXPECT_TRUE(events_.empty()) << "moving the focus presses nothing";
}

TEST_F(SkinKeyboardTest, FocusShowsARingOfItsOwnOnlyWhileThePageHasTheFocus) {
    // The baseline is counted while the line edit has the focus, so the later difference is the
    // ring alone.
    const int unfocused = PixelsOf("Apply", test::kNormalRgb);
    Key(Qt::Key_Tab);
    ASSERT_EQ("Apply", Focused());
    // Not the hover look, which stays the pointer's: a ring inside the control.
    EXPECT_EQ(0, PixelsOf("Apply", test::kOverRgb)) << "the focus looks hovered";
    const int ring = unfocused - PixelsOf("Apply", test::kNormalRgb);
    EXPECT_GT(ring, 0) << "the focus does not show";
    // The ring may cover less than half of the Normal pixels, so a changed look of the whole
    // control would fail here.
    EXPECT_LT(ring, unfocused / 2);
    edit_->setFocus();
    // The exact count must come back: a ring only partly erased would leave a difference.
    EXPECT_EQ(unfocused, PixelsOf("Apply", test::kNormalRgb));

    // A checked control keeps its pressed look, with the ring inside it.
    page_->SetChecked("BUTTON_Sound_On", true);
    const int box = 16 * 16;
    EXPECT_EQ(box, PixelsOf("BUTTON_Sound_On", test::kDownRgb));
    // The focus was moved to the line edit above, so the first Tab enters at "Apply" again and the
    // second reaches the check box.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ASSERT_EQ("BUTTON_Sound_On", Focused());
    EXPECT_LT(PixelsOf("BUTTON_Sound_On", test::kDownRgb), box);
    EXPECT_GT(PixelsOf("BUTTON_Sound_On", test::kDownRgb), box / 2);
}

TEST_F(SkinKeyboardTest, KeysReachTheSameHandlerAsTheMouse) {
    // The mouse first: one click on "Apply".
    page_->Dispatch(20, 30, false, true);
    page_->Dispatch(20, 30, true, true);
    page_->Dispatch(20, 30, false, true);
    page_->Dispatch(0, 110, false, true);
    ASSERT_EQ(std::vector<std::string>{"Apply"}, events_);
    events_.clear();

    Key(Qt::Key_Tab);
    Key(Qt::Key_Space);
    Key(Qt::Key_Return);
    EXPECT_EQ((std::vector<std::string>{"Apply", "Apply"}), events_);
    events_.clear();

    Key(Qt::Key_Tab);  // the check box
    Key(Qt::Key_Space);
    EXPECT_TRUE(page_->IsChecked("BUTTON_Sound_On"));
    // Qt has separate codes for the keypad's Enter and the main Return key, so both are tried in
    // this test. Each press toggles the box, hence its two events.
    Key(Qt::Key_Enter);
    EXPECT_FALSE(page_->IsChecked("BUTTON_Sound_On"));
    Key(Qt::Key_Tab);  // Radio1, already checked: no event, as with the mouse
    Key(Qt::Key_Space);
    Key(Qt::Key_Tab);  // Radio2
    Key(Qt::Key_Space);
    EXPECT_TRUE(page_->IsChecked("Radio2"));
    EXPECT_FALSE(page_->IsChecked("Radio1"));
    // "Radio1" is missing because it was already checked when pressed; its later unchecking by
    // "Radio2" gives no event either.
    EXPECT_EQ((std::vector<std::string>{"BUTTON_Sound_On", "BUTTON_Sound_On", "Radio2"}), events_);
}

TEST_F(SkinKeyboardTest, ArrowsMoveTrackBarsAndSpinBoxesWithinTheirRanges) {
    for (int i = 0; i < 5; ++i) {
        Key(Qt::Key_Tab);
    }
    ASSERT_EQ("Speed TrackBar", Focused());
    const SkinControl& track = *page_->FindButton("Speed TrackBar");
    struct Step {
        int key;
        int value;
    };
    // The steps build on each other from the starting value 3: 4, 5, 4, 10, 10, 9, 0, 0. On this
    // track PageDown moves by one, like an arrow, and keys at either end leave the value there.
    const Step steps[] = {{Qt::Key_Right, 4}, {Qt::Key_Up, 5},     {Qt::Key_Left, 4},
                          {Qt::Key_End, 10},  {Qt::Key_Right, 10}, {Qt::Key_PageDown, 9},
                          {Qt::Key_Home, 0},  {Qt::Key_Down, 0}};
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(s.value, track.trackValue) << "key " << s.key;
    }
    // One event per move; none where the value stayed (Right at 10, Down at 0).
    EXPECT_EQ(6u, events_.size());
    // The thumb follows the value.
    EXPECT_EQ(test::kThumbRgb, test::PixelAt(picture_->Image(), test::ThumbLeftFor(0) + 5, 90));
    // The place for the starting value 3 no longer has the thumb's colour, so the old thumb was
    // erased and not just drawn a second time.
    EXPECT_NE(test::kThumbRgb, test::PixelAt(picture_->Image(), test::ThumbLeftFor(3) + 5, 90));

    events_.clear();
    Key(Qt::Key_Tab);
    ASSERT_EQ("Count", Focused());
    const SkinControl& spin = *page_->FindButton("Count");
    Key(Qt::Key_Up);
    EXPECT_EQ(6, spin.spinValue);
    EXPECT_EQ(QStringLiteral("6"), spin.caption);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(9, spin.spinValue);
    Key(Qt::Key_Down);
    EXPECT_EQ(8, spin.spinValue);
    Key(Qt::Key_Return);  // a press on a spin box is a click on its number
    EXPECT_TRUE(spin.spinTextClicked);
    // Three value changes and the Return, which gives an event although the number stays at 8.
    EXPECT_EQ(4u, events_.size());
}

TEST_F(SkinKeyboardTest, AReversedTrackBarMovesItsThumbTheWayTheArrowPoints) {
    // Replaces the fixture's settings with a reversed bar at the same value 3, where larger values
    // lie further left.
    page_->MakeTrackBar("Speed TrackBar", 0, 10, 3, true, true, false, 0, 0, 0, 0, false);
    page_->SetFocusedButton(page_->FindButton("Speed TrackBar"));
    // Both calls are needed: the page must know its focused control, and the picture must be the
    // widget that receives the keys.
    picture_->setFocus(Qt::OtherFocusReason);
    const SkinControl& track = *page_->FindButton("Speed TrackBar");
    // A copy, because track refers to the live control and its rectangle changes with the key.
    const int before = track.thumbArea.rect.left;
    Key(Qt::Key_Right);
    // Right lowers a reversed bar from 3 to 2, so the thumb moves right, as the arrow points.
    EXPECT_EQ(2, track.trackValue);
    EXPECT_GT(track.thumbArea.rect.left, before);
}

TEST_F(SkinKeyboardTest, AOnceControlPressedFromTheKeyboardIsShutWhileItsHandlerRuns) {
    test::WriteFixturePage(dir_.path(), {"Apply,ONCE, 10,10,40,20"});
    bool disabledInside = false;
    int nesting = 0;
    int calls = 0;
    // Declared after the locals that the handler captures by reference, so the page is destroyed
    // before them.
    std::unique_ptr<SkinPage> page;
    page = SkinPage::CreateSkinPage(dir_.path(), "page.ini", &window_, nullptr,
                                    [&](SkinPage* p, SkinControl* b) {
                                        ++calls;
                                        disabledInside = !p->IsEnabled("Apply");
                                        nesting = SkinEventNesting();
                                        // The control is disabled while its handler runs, so a
                                        // nested press is refused and calls stays at 1.
                                        EXPECT_FALSE(p->PressButton(*b)) << "no second press";
                                    });
    ASSERT_NE(nullptr, page);
    // The handler has finished when PressButton returns, so its results can be checked at once.
    EXPECT_TRUE(page->PressButton(*page->FindButton("Apply")));
    EXPECT_EQ(1, calls);
    EXPECT_TRUE(disabledInside);
    EXPECT_EQ(1, nesting);
    EXPECT_TRUE(page->IsEnabled("Apply"));
}

}  // namespace
}  // namespace zk
