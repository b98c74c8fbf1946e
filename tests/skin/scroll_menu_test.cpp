/*
 * Checks the skinned scroll bars and popup menus from plain arithmetic up to live widgets. The
 * geometry and measuring tests call free functions with fixed numbers. The widget tests attach
 * skinned bars to a list of 100 items, send mouse events and step a fake clock, so no repeat
 * depends on real time. The scroll bar picture and the menu settings are set through free
 * functions and not per widget, so they carry over from one test to the next unless set again.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QTimer>

#include "platform/clock.h"
#include "skin/skin_menu.h"
#include "skin/skin_scroll_bar.h"
#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

TEST(ScrollBarParts, LaysOutArrowsThumbAndPageAreas) {
    // A vertical bar 18 x 200 with 18-pixel arrows: track 18..182 (164 pixels).
    struct Case {
        ScrollInfo info;
        SkinRect thumb;
    };
    // A page of 10 in the range 0..99 leaves 99 - 10 + 1 = 90 as the last position. The thumb
    // travels the track less its own length, 164 - 16 = 148 pixels.
    const Case cases[] = {
        // 100 lines, 10 per page, at the top: thumb = 164 * 10 / 100 = 16 pixels.
        {{0, 99, 10, 0, 0}, {0, 18, 18, 34}},
        // At the last position (90): thumb at the end of the track.
        {{0, 99, 10, 90, 90}, {0, 166, 18, 182}},
        // Half way (45 of 0..90, 90 positions): 18 + 45 * 148 / 90 = 18 + 74 -> 92.
        {{0, 99, 10, 45, 45}, {0, 92, 18, 108}},
        // Everything fits: the thumb fills the track.
        {{0, 9, 10, 0, 0}, {0, 18, 18, 182}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.pos);
        const ScrollBarParts p = ComputeScrollParts(true, 18, 200, 18, c.info);
        EXPECT_EQ((SkinRect{0, 0, 18, 18}), p.parts[kScrollFirstArrow]);
        EXPECT_EQ((SkinRect{0, 182, 18, 200}), p.parts[kScrollSecondArrow]);
        EXPECT_EQ(c.thumb, p.parts[kScrollThumb]);
        // The page areas fill what the thumb leaves of the track. When the thumb fills it all,
        // both are empty: 18..18 and 182..182.
        EXPECT_EQ((SkinRect{0, 18, 18, c.thumb.top}), p.parts[kScrollPageBefore]);
        EXPECT_EQ((SkinRect{0, c.thumb.bottom, 18, 182}), p.parts[kScrollPageAfter]);
    }
    // Horizontal: the track is 100 - 2 * 18 = 64 pixels, and a page of 50 out of 100 gives a thumb
    // of 32, from 18 to 50.
    const ScrollBarParts h = ComputeScrollParts(false, 100, 18, 18, {0, 99, 50, 0, 0});
    EXPECT_EQ((SkinRect{18, 0, 50, 18}), h.parts[kScrollThumb]);
    EXPECT_EQ(kScrollFirstArrow, HitScrollPart(h, 100, 18, 3, 5));
    EXPECT_EQ(kScrollSecondArrow, HitScrollPart(h, 100, 18, 99, 5));
    EXPECT_EQ(kScrollThumb, HitScrollPart(h, 100, 18, 30, 5));
    EXPECT_EQ(kScrollPageAfter, HitScrollPart(h, 100, 18, 60, 5));
    // The right edge is exclusive: x = 99 still hits the second arrow, x = 100 hits nothing.
    EXPECT_EQ(kScrollNoPart, HitScrollPart(h, 100, 18, 100, 5));
    EXPECT_EQ(0, ScrollCellColumn(true, kScrollFirstArrow));
    EXPECT_EQ(7, ScrollCellColumn(false, kScrollPageBefore));
    EXPECT_EQ(5, ScrollCellColumn(false, kScrollSecondArrow));
}

TEST(ScrollBarParts, ThumbDragFollowsThePointerAndSnapsBack) {
    const ScrollInfo info{0, 99, 10, 20, 20};
    // The arguments after the info are the pointer at the grab (50), the position at the grab
    // (20), the pointer now, and whether it is still within the drag area. From 50 to 124 is 74
    // pixels, so 20 + 74 * 90 / 148 = 65.
    const ScrollBarParts p = ComputeScrollParts(true, 18, 200, 18, info);
    // 148 pixels of travel for 90 positions: 74 pixels move 45 lines.
    EXPECT_EQ(65, ThumbDragPosition(p, info, 50, 20, 124, true));
    // Far pointers stop at the ends of the range, 90 and 0; outside the drag area the result is
    // the starting position, 20.
    EXPECT_EQ(90, ThumbDragPosition(p, info, 50, 20, 1000, true));
    EXPECT_EQ(0, ThumbDragPosition(p, info, 50, 20, -1000, true));
    EXPECT_EQ(20, ThumbDragPosition(p, info, 50, 20, 124, false));
    // The area grows by 120 pixels at the left and right and 30 at the top and bottom, with the
    // far edges exclusive: x from -120 to 319, y from -30 to 329.
    const SkinRect drag = ThumbDragRect({0, 0, 200, 300});
    EXPECT_TRUE(drag.Contains(-120, -30));
    EXPECT_FALSE(drag.Contains(-121, 10));
    EXPECT_FALSE(drag.Contains(10, 330));
    EXPECT_TRUE(drag.Contains(319, 329));
}

class SkinScrollBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Cells: 8 columns x 3 rows of 18 pixels, each a colour of its own.
        test::WriteBytes(dir_ / "ScrollBar.bmp", test::MakeBmp24(144, 54, [](int x, int y) {
                             return uint32_t((x / 18) * 30) << 16 | uint32_t((y / 18) * 80) << 8;
                         }));
        // Set again before each test, because the test of unusable pictures leaves another path
        // behind, and attaching fails without a usable picture.
        SetScrollBarPicture(dir_ / "ScrollBar.bmp");
        for (int i = 0; i < 100; ++i) {
            list_.addItem(QStringLiteral("Item %1").arg(i));
        }
        list_.resize(150, 200);
        // Scrolling per item makes the bar's value count items, so one arrow step is exactly 1.
        list_.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    }

    test::TempDir dir_;
    QListWidget list_;
    FakeClock clock_;
};

TEST_F(SkinScrollBarTest, HeldArrowRepeatsEvery50MsUntilRelease) {
    ASSERT_TRUE(AttachSkinScrollBars(&list_, clock_));
    EXPECT_TRUE(AttachSkinScrollBars(&list_, clock_));  // already attached
    list_.show();
    QApplication::processEvents();
    // The bar has to be fetched after attaching: before that, the list's bar is not a
    // SkinScrollBar.
    auto* bar = qobject_cast<SkinScrollBar*>(list_.verticalScrollBar());
    ASSERT_NE(nullptr, bar);
    ASSERT_GT(bar->maximum(), 10);
    // Three pixels above the bar's last row and half way across, which is inside the lower arrow.
    const QPoint down = bar->rect().bottomLeft() + QPoint(bar->width() / 2, -3);
    QTest::mousePress(bar, Qt::LeftButton, {}, down);
    // The press itself scrolls one line at once; the repeats start 50 ms later.
    EXPECT_EQ(1, bar->value());
    EXPECT_EQ(kScrollSecondArrow, bar->HotPart());
    EXPECT_EQ(2, bar->DrawState());
    clock_.Advance(49);
    EXPECT_EQ(1, bar->value());
    clock_.Advance(1);
    EXPECT_EQ(2, bar->value());
    // Two more periods of 50 ms pass, so two more lines are scrolled.
    clock_.Advance(100);
    EXPECT_EQ(4, bar->value());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, down);
    clock_.Advance(200);
    EXPECT_EQ(4, bar->value());
    // Release has to cancel the timer, not just ignore its calls.
    EXPECT_EQ(0u, clock_.PendingCount());
    list_.hide();
}

TEST_F(SkinScrollBarTest, ThumbDragSnapsBackBeyond120PixelsSideways) {
    ASSERT_TRUE(AttachSkinScrollBars(&list_, clock_));
    list_.show();
    QApplication::processEvents();
    auto* bar = qobject_cast<SkinScrollBar*>(list_.verticalScrollBar());
    ASSERT_NE(nullptr, bar);
    const SkinRect thumb = bar->Parts().parts[kScrollThumb];
    const QPoint grab(bar->width() / 2, thumb.top + thumb.Height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, grab);
    QTest::mouseMove(bar, grab + QPoint(0, 60));
    // The exact value depends on how many items fit in the list, so it is only bounded here and
    // then used as the reference for the later moves.
    const int dragged = bar->value();
    EXPECT_GT(dragged, 10);
    // Far to the left of the list: back to where the drag started.
    const QPoint listLeft = bar->mapFrom(&list_, QPoint(0, 0));
    // 130 pixels left of the list lies beyond the margin of 120. The height stays the same, so
    // only the sideways distance can cause the snap back.
    QTest::mouseMove(bar, QPoint(listLeft.x() - 130, grab.y() + 60));
    EXPECT_EQ(0, bar->value());
    // The drag is still on after the snap back: returning to the same point gives the same value
    // again, and the release keeps it.
    QTest::mouseMove(bar, grab + QPoint(0, 60));
    EXPECT_EQ(dragged, bar->value());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grab + QPoint(0, 60));
    EXPECT_EQ(dragged, bar->value());
    EXPECT_EQ(kScrollNoPart, bar->PressedPart());
    list_.hide();
}

TEST_F(SkinScrollBarTest, OffersNoContextMenuOfItsOwn) {
    ASSERT_TRUE(AttachSkinScrollBars(&list_, clock_));
    list_.show();
    QApplication::processEvents();
    for (QScrollBar* bar : {list_.verticalScrollBar(), list_.horizontalScrollBar()}) {
        ASSERT_NE(nullptr, qobject_cast<SkinScrollBar*>(bar));
        // A menu that opened would run its own loop: note it and close it from inside.
        QString opened;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                for (QAction* action : popup->actions()) {
                    opened += action->text() + QLatin1Char(';');
                }
                popup->close();
            }
        });
        closer.start(10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                bar->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(bar, &event);
        closer.stop();
        // Qt offers an unaccepted context menu event to the parent widget next, so the bar has to
        // accept it even though it shows nothing.
        EXPECT_TRUE(event.isAccepted());
        EXPECT_TRUE(opened.isEmpty()) << opened.toStdString();
    }
    list_.hide();
}

TEST_F(SkinScrollBarTest, UnusablePictureLeavesTheSystemBars) {
    // Eight cells of 18 pixels need a width of 144; this picture is one pixel short.
    test::WriteSolidBmp(dir_ / "narrow.bmp", 143, 54, 0);
    SetScrollBarPicture(dir_ / "narrow.bmp");
    EXPECT_FALSE(AttachSkinScrollBars(&list_, clock_));
    SetScrollBarPicture(dir_ / "missing.bmp");
    EXPECT_FALSE(AttachSkinScrollBars(&list_, clock_));
    // The same bitmap that works as .bmp is refused under a .jpg name.
    std::filesystem::copy_file(dir_ / "ScrollBar.bmp", dir_ / "ScrollBar.jpg");
    SetScrollBarPicture(dir_ / "ScrollBar.jpg");
    EXPECT_FALSE(AttachSkinScrollBars(&list_, clock_));
    EXPECT_EQ(nullptr, qobject_cast<SkinScrollBar*>(list_.verticalScrollBar()));
}

TEST(SkinMenu, MeasuresItems) {
    // A separator is 8 high whatever its text size, level or minimum width.
    EXPECT_EQ(QSize(0, 8), MeasureMenuItem(true, QSize(100, 30), true, 500));
    // Small text: the system height and 18 set the floor; width = text - check + 47.
    EXPECT_EQ(QSize(82, 19), MeasureMenuItem(false, QSize(50, 12), false, 0));
    // Both widths agree with a check width of 15: 50 - 15 + 47 = 82 and 0 - 15 + 47 = 32.
    EXPECT_EQ(QSize(32, 19), MeasureMenuItem(false, QSize(0, 12), false, 0));
    EXPECT_EQ(QSize(82, 25), MeasureMenuItem(false, QSize(50, 25), false, 0));
    // The minimum width applies to the first level only.
    EXPECT_EQ(QSize(300, 19), MeasureMenuItem(false, QSize(50, 12), true, 300));
    EXPECT_EQ(QSize(82, 19), MeasureMenuItem(false, QSize(50, 12), false, 300));
}

TEST(SkinMenu, SkinsMenusDownTo20LevelsAndCallsTheFontCallback) {
    InstallSkinPopupMenus(0x808080, 0xBABABA, 0, QString(), 100, QString(), QString(), 100,
                          0xC0C0C0, 0, 0, 0xFFFFFF, 0xFFFFFF);
    ASSERT_TRUE(PopupMenusInstalled());
    EXPECT_EQ(256, CurrentPopupMenuScheme().backgroundOpacity);
    std::vector<std::unique_ptr<QMenu>> menus;
    menus.push_back(std::make_unique<QMenu>());
    // Index = level - 1, so menus[19] is level 20 and menus[20] is level 21. The vector owns the
    // menus, since addMenu() with an existing menu does not take it over.
    for (int level = 2; level <= 22; ++level) {
        auto sub = std::make_unique<QMenu>(QStringLiteral("Level %1").arg(level));
        menus.back()->addMenu(sub.get());
        menus.push_back(std::move(sub));
    }
    QAction* english = menus[0]->addAction(QStringLiteral("English"));
    int fontCalls = 0;
    // Has to be set before ApplySkinToMenu(), which makes the calls counted below.
    SetMenuItemFont([&](QFont& font, const QAction* item) {
        ++fontCalls;
        if (item == english) {
            font.setFamily(QStringLiteral("Noto Sans CJK JP"));
        }
    });
    ApplySkinToMenu(menus[0].get());
    EXPECT_EQ(menus[0]->style(), menus[19]->style());
    EXPECT_NE(menus[19]->style(), menus[20]->style()) << "the 21st level is drawn by the system";
    EXPECT_EQ(QStringLiteral("Noto Sans CJK JP"), english->font().family());
    // 21 submenu entries plus "English". The entry in the 21st menu is among them, so the font
    // callback goes deeper than the skinned style.
    EXPECT_EQ(22, fontCalls);

    // The first level is at least the minimum width, measured through the menu's own style.
    SetMenuMinWidth(400);
    QStyleOptionMenuItem option;
    option.initFrom(menus[0].get());
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.text = QStringLiteral("Copy");
    const QSize first =
        menus[0]->style()->sizeFromContents(QStyle::CT_MenuItem, &option, {}, menus[0].get());
    EXPECT_EQ(400 - kMenuCheckWidth - 2 * kMenuFrameWidth + 1, first.width());
    // The option is the same as before; only the menu passed differs, and the second level ignores
    // the minimum.
    const QSize second =
        menus[1]->style()->sizeFromContents(QStyle::CT_MenuItem, &option, {}, menus[1].get());
    EXPECT_LT(second.width(), first.width());
    // The callback refers to locals of this test and must not stay installed after it. The width
    // set next cancels out to 0 in the formula checked above, so no minimum remains.
    SetMenuItemFont(nullptr);
    SetMenuMinWidth(kMenuCheckWidth + 2 * kMenuFrameWidth - 1);
}

}  // namespace
}  // namespace zk
