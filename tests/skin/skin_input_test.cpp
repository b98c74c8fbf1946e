#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QWidget>

#include "platform/clock.h"

#include "skin/skin_events.h"
#include "skin/skin_page.h"
#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::AllPixels;

class SkinInputTest : public ::testing::Test {
  protected:
    std::unique_ptr<SkinPage> Load(const std::vector<std::string>& lines) {
        test::WriteFixturePage(dir_.path(), lines);
        return SkinPage::CreateSkinPage(dir_.path(), "page.ini", &owner_, nullptr,
                                        [this](SkinPage* page, SkinControl* b) {
                                            events_.push_back(b->name);
                                            if (onEvent_) {
                                                onEvent_(*page, *b);
                                            }
                                        });
    }
    // A click at a point: move, press, release.
    static void Click(SkinPage& page, int x, int y) {
        page.Dispatch(x, y, false, true);
        page.Dispatch(x, y, true, true);
        page.Dispatch(x, y, false, true);
    }

    test::TempDir dir_;
    QWidget owner_;
    std::vector<std::string> events_;
    std::function<void(SkinPage&, SkinControl&)> onEvent_;
};

TEST_F(SkinInputTest, ReleaseOutsideGivesNoEventAndComingBackGivesOne) {
    auto page = Load({"B, 10,10,40,20"});
    ASSERT_NE(nullptr, page);
    page->Dispatch(20, 20, false, true);
    page->Dispatch(20, 20, true, true);
    EXPECT_EQ(page->FindButton("B"), page->CapturedButton());
    page->Dispatch(100, 80, true, true);  // leave with the button held
    const SkinControl& b = *page->FindButton("B");
    EXPECT_FALSE(b.main.pressed);
    EXPECT_TRUE(b.main.armed);
    EXPECT_FALSE(page->IsDragging()) << "a press on a control never drags";
    page->Dispatch(100, 80, false, true);  // release outside
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(nullptr, page->CapturedButton());

    page->Dispatch(20, 20, true, true);
    page->Dispatch(100, 80, true, true);
    page->Dispatch(25, 20, true, true);  // back inside, still held: pressed look again
    EXPECT_TRUE(AllPixels(page->Picture()->Image(), {10, 10, 50, 30}, test::kDownRgb));
    page->Dispatch(25, 20, false, true);
    EXPECT_EQ(std::vector<std::string>{"B"}, events_);
    // Without the foreground nothing is pressed.
    page->Dispatch(20, 20, true, false);
    page->Dispatch(20, 20, false, false);
    EXPECT_EQ(1u, events_.size());
}

TEST_F(SkinInputTest, RadioAlreadyCheckedGivesNoEventToggleOnePerClick) {
    auto page = Load({"R1, 10,10,20,20", "R2, 40,10,20,20", "T, 70,10,20,20"});
    ASSERT_NE(nullptr, page);
    page->MakeRadio("R1", 3, false);
    page->MakeRadio("R2", 3, false);
    // Group -1 makes a control that toggles by itself, while R1 and R2 share group 3 and exclude
    // each other.
    page->MakeRadio("T", -1, false);
    Click(*page, 45, 15);
    EXPECT_TRUE(page->IsChecked("R2"));
    // The second click on the checked R2 must add nothing, so the list below holds a single entry.
    Click(*page, 45, 15);
    EXPECT_EQ(std::vector<std::string>{"R2"}, events_);
    Click(*page, 15, 15);
    EXPECT_TRUE(page->IsChecked("R1"));
    EXPECT_FALSE(page->IsChecked("R2"));
    events_.clear();
    Click(*page, 75, 15);
    EXPECT_TRUE(page->IsChecked("T"));
    Click(*page, 75, 15);
    EXPECT_FALSE(page->IsChecked("T"));
    EXPECT_EQ((std::vector<std::string>{"T", "T"}), events_);
}

TEST_F(SkinInputTest, OnceControlShowsDisabledWhileItsHandlerRuns) {
    auto page = Load({"Apply,ONCE, 10,10,40,20", "Other, 100,10,40,20"});
    ASSERT_NE(nullptr, page);
    bool sawDisabled = false;
    int nested = 0;
    onEvent_ = [&](SkinPage& p, SkinControl& b) {
        if (b.name != "Apply") {
            return;
        }
        sawDisabled = !p.IsEnabled("Apply") &&
                      AllPixels(p.Picture()->Image(), {10, 10, 50, 30}, test::kDisableRgb);
        nested = SkinEventNesting();
        // A click that arrives while the handler runs (a modal loop) is ignored.
        p.Dispatch(20, 20, false, true);
        p.Dispatch(20, 20, true, true);
        p.Dispatch(20, 20, false, true);
    };
    Click(*page, 20, 20);
    EXPECT_TRUE(sawDisabled);
    EXPECT_EQ(1, nested);
    EXPECT_EQ(0, SkinEventNesting());
    EXPECT_EQ(std::vector<std::string>{"Apply"}, events_);
    EXPECT_TRUE(page->IsEnabled("Apply"));
    // The pointer events during the handler met a disabled control: no hover look is left.
    EXPECT_TRUE(AllPixels(page->Picture()->Image(), {10, 10, 50, 30}, test::kNormalRgb));
    Click(*page, 20, 20);
    EXPECT_EQ(2u, events_.size());
}

TEST_F(SkinInputTest, AfterAHandlerAHeldButtonInAMoveIsIgnoredButEveryPressCounts) {
    auto page = Load({"B, 10,10,40,20"});
    ASSERT_NE(nullptr, page);
    Click(*page, 20, 20);
    ASSERT_EQ(1u, events_.size());
    EXPECT_TRUE(page->PressBlocked());
    // The button seen held in a move, without a press on the page (pressed in a window that
    // closed meanwhile): no press look, no click on the release.
    page->Dispatch(22, 20, true, true);
    EXPECT_FALSE(page->FindButton("B")->main.pressed);
    page->Dispatch(22, 20, false, true);
    EXPECT_EQ(1u, events_.size());
    EXPECT_FALSE(page->PressBlocked());

    // Clicks at one spot with no move between them, as X11 delivers them: each one counts.
    for (int i = 0; i < 3; ++i) {
        page->Dispatch(20, 20, true, true, true);
        EXPECT_TRUE(page->FindButton("B")->main.pressed) << "click " << i;
        page->Dispatch(20, 20, false, true);
    }
    EXPECT_EQ(4u, events_.size());
}

TEST_F(SkinInputTest, DraggingTheBackgroundMovesTheWindowByTheCursorMovement) {
    auto page = Load({"B, 10,10,40,20"});
    ASSERT_NE(nullptr, page);
    owner_.move(100, 100);
    int notices = 0;
    // Counts genuine move notices and returns false so that the window still receives them. The
    // type is tested before the cast, which is valid only for that event type.
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == kWindowMovedEventType &&
                static_cast<SkinWindowMovedEvent*>(e)->IsGenuine()) {
                ++*count;
            }
            return false;
        }
    } counter(&notices);
    owner_.installEventFilter(&counter);

    QCursor::setPos(150, 150);
    page->Dispatch(150, 80, true, true);
    EXPECT_TRUE(page->IsDragging());
    // The drag follows the global cursor, not the point passed to Dispatch: from 150,150 to
    // 173,141 is +23,-9, which takes the window from 100,100 to 123,91.
    QCursor::setPos(173, 141);
    page->Dispatch(150, 80, true, true);
    EXPECT_EQ(QPoint(123, 91), owner_.pos());
    QCursor::setPos(170, 150);
    page->Dispatch(150, 80, true, true);
    EXPECT_EQ(QPoint(120, 100), owner_.pos());
    // The notices are posted, not sent, so they have to be delivered here before they can be
    // counted: one for each of the two moves.
    QCoreApplication::sendPostedEvents(&owner_, kWindowMovedEventType);
    EXPECT_EQ(2, notices);
    page->Dispatch(150, 80, false, true);
    EXPECT_FALSE(page->IsDragging());

    // Switched off (the macro recorder does so), a background press does not drag.
    page->SetDragMovesWindow(false);
    page->Dispatch(150, 80, true, true);
    EXPECT_FALSE(page->IsDragging());
    page->Dispatch(150, 80, false, true);
    // Losing the foreground ends a drag.
    page->SetDragMovesWindow(true);
    page->Dispatch(150, 80, true, true);
    // The button is still held; the foreground flag alone ends the drag.
    page->Dispatch(150, 80, true, false);
    EXPECT_FALSE(page->IsDragging());
    EXPECT_TRUE(events_.empty());
}

TEST_F(SkinInputTest, LeaveTimerClearsHoverLooksWithin100Ms) {
    auto page = Load({"B, 10,10,40,20"});
    ASSERT_NE(nullptr, page);
    FakeClock clock;
    page->SetClock(clock);
    // The owner window is not the foreground window, as when another window came to the front.
    page->Dispatch(20, 20, false, true);
    ASSERT_TRUE(page->FindButton("B")->main.hot);
    EXPECT_TRUE(page->LeaveTimerActive());
    // 99 ms must leave the hover look in place and one more must clear it, which pins the limit at
    // 100.
    clock.Advance(99);
    EXPECT_TRUE(page->FindButton("B")->main.hot);
    clock.Advance(1);
    EXPECT_FALSE(page->FindButton("B")->main.hot);
    EXPECT_TRUE(AllPixels(page->Picture()->Image(), {10, 10, 50, 30}, test::kNormalRgb));
    EXPECT_FALSE(page->LeaveTimerActive());
    EXPECT_EQ(0u, clock.PendingCount());
    // A page destroyed while its timer runs leaves nothing behind on the clock.
    page->Dispatch(20, 20, false, true);
    EXPECT_EQ(1u, clock.PendingCount());
    // The page goes while the clock is still alive, because it takes its pending timer off that
    // clock.
    page.reset();
    EXPECT_EQ(0u, clock.PendingCount());
}

}  // namespace
}  // namespace zk
