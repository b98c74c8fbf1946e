/*
 * Checks the free helper functions for widgets and timers: stacking order, fonts, timer restarts,
 * double buffering, focus and waiting. Each test builds small widget trees on the stack, calls a
 * helper and reads the effect back through Qt's own state, so the QApplication must exist before
 * they run. Child widgets are freed by their parents.
 */
#include "skin/window_helpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include "platform/clock.h"

namespace zk {
namespace {

// Qt keeps the child widgets in stacking order, bottom first, and moves them in the list when they
// are raised or lowered. Reading the list therefore shows the order on screen; children that are
// not widgets are skipped.
std::vector<QWidget*> Stacking(QWidget& parent) {
    std::vector<QWidget*> order;
    for (QObject* child : parent.children()) {
        if (auto* w = qobject_cast<QWidget*>(child)) {
            order.push_back(w);
        }
    }
    return order;
}

TEST(WindowHelpers, RaiseAboveMovesDirectlyAboveOrBelow) {
    QWidget parent;
    auto* a = new QWidget(&parent);
    auto* b = new QWidget(&parent);
    auto* c = new QWidget(&parent);
    // Children start in creation order a, b, c. True puts the first widget directly above the
    // second, false directly below it.
    RaiseAbove(a, b, true);
    EXPECT_EQ((std::vector<QWidget*>{b, a, c}), Stacking(parent));
    RaiseAbove(c, b, false);
    EXPECT_EQ((std::vector<QWidget*>{c, b, a}), Stacking(parent));
    RaiseAbove(c, a, true);  // above the topmost
    EXPECT_EQ((std::vector<QWidget*>{b, a, c}), Stacking(parent));
    QWidget other;
    auto* stranger = new QWidget(&other);
    // The stranger has another parent, so the two have no common order and nothing moves.
    RaiseAbove(stranger, a, true);
    EXPECT_EQ((std::vector<QWidget*>{b, a, c}), Stacking(parent));
}

TEST(WindowHelpers, SetFontAllReachesEveryChild) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    SetFontAll(&window, QStringLiteral("Noto Sans CJK SC"), 134, kFontQualityClearType);
    EXPECT_EQ(QStringLiteral("Noto Sans CJK SC"), edit->font().family());
    EXPECT_EQ(134, edit->property("zkCharset").toInt());
    EXPECT_EQ(QFont::PreferAntialias, edit->font().styleStrategy());
    // 256 leaves character sets alone; quality 0 leaves the anti-aliasing.
    SetFontAll(&window, QStringLiteral("Liberation Sans"), 256, kFontQualityUnchanged);
    EXPECT_EQ(QStringLiteral("Liberation Sans"), window.font().family());
    EXPECT_EQ(134, edit->property("zkCharset").toInt());
    EXPECT_EQ(QFont::PreferAntialias, edit->font().styleStrategy());
    // An empty family keeps the current font family, while 0 is a real character set value and is
    // stored, unlike 256.
    SetFontAll(&window, QString(), 0, kFontQualityNonAntialiased);
    EXPECT_EQ(QStringLiteral("Liberation Sans"), edit->font().family());
    EXPECT_EQ(0, edit->property("zkCharset").toInt());
    EXPECT_EQ(QFont::NoAntialias, edit->font().styleStrategy());
}

TEST(WindowHelpers, RestartTimerAndDoubleBuffering) {
    QTimer timer;
    timer.setInterval(10000);
    // With false a stopped timer stays stopped and a running one stays running; true starts it in
    // either case. The 9000 of 10000 ms leaves a second of slack for a slow machine.
    RestartTimer(&timer, false);
    EXPECT_FALSE(timer.isActive());
    RestartTimer(&timer, true);
    EXPECT_TRUE(timer.isActive());
    RestartTimer(&timer, false);
    EXPECT_TRUE(timer.isActive());
    EXPECT_GT(timer.remainingTime(), 9000);

    QWidget window;
    auto* child = new QWidget(&window);
    // Turning double buffering off sets WA_PaintOnScreen, and the setting must reach the children
    // as well.
    SetDoubleBuffered(&window, false);
    EXPECT_TRUE(child->testAttribute(Qt::WA_PaintOnScreen));
    SetDoubleBuffered(&window, true);
    EXPECT_FALSE(child->testAttribute(Qt::WA_PaintOnScreen));
    EXPECT_FALSE(window.testAttribute(Qt::WA_PaintOnScreen));
}

TEST(WindowHelpers, FocusOnlyInTheActiveWindow) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    EXPECT_FALSE(FocusIfActive(edit)) << "hidden";
    window.show();
    // The window must be active before the disabled and enabled cases, or both would fail for the
    // wrong reason.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(window.isActiveWindow());
    edit->setEnabled(false);
    EXPECT_FALSE(FocusIfActive(edit));
    edit->setEnabled(true);
    EXPECT_TRUE(FocusIfActive(edit));
    EXPECT_TRUE(edit->hasFocus());
    QWidget other;
    auto* elsewhere = new QLineEdit(&other);
    other.show();
    EXPECT_FALSE(FocusIfActive(elsewhere)) << "its window is not the active one";
    window.hide();
    other.hide();
}

TEST(WindowHelpers, WaitPumpingLetsTimeAndEventsPass) {
    FakeClock clock(1000);
    bool ran = false;
    // A zero timer fires only when events are processed, so `ran` shows that the wait pumps them.
    // The fake clock moves from 1000 to 1500 within the wait.
    QTimer::singleShot(0, [&] { ran = true; });
    WaitPumping(500, clock);
    EXPECT_EQ(1500, clock.NowMs());
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace zk
