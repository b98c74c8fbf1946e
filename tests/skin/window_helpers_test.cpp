/*
 * Checks small widget helpers: a font spread over a window and its children, a timer that is
 * restarted, and focus that is given only where the user can type.
 */
#include "skin/window_helpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace zk {
namespace {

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
    // An empty family name keeps the family, but character set 0 is a real value and is stored,
    // unlike 256.
    SetFontAll(&window, QString(), 0, kFontQualityNonAntialiased);
    EXPECT_EQ(QStringLiteral("Liberation Sans"), edit->font().family());
    EXPECT_EQ(0, edit->property("zkCharset").toInt());
    EXPECT_EQ(QFont::NoAntialias, edit->font().styleStrategy());
}

TEST(WindowHelpers, RestartTimerStartsTheIntervalAnew) {
    QTimer timer;
    timer.setInterval(10000);
    RestartTimer(&timer, false);
    EXPECT_FALSE(timer.isActive());
    RestartTimer(&timer, true);
    EXPECT_TRUE(timer.isActive());
    // The flag matters for an idle timer: with false it stays idle, while a running one stays
    // active.
    RestartTimer(&timer, false);
    EXPECT_TRUE(timer.isActive());
    // Allows one second of delay out of the 10000 ms interval.
    EXPECT_GT(timer.remainingTime(), 9000);
}

TEST(WindowHelpers, FocusOnlyInTheActiveWindow) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    EXPECT_FALSE(FocusIfActive(edit)) << "hidden";
    window.show();
    // Activated explicitly, since FocusIfActive depends on the active window and show() alone need
    // not make it so.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(window.isActiveWindow());
    // Visible and active is not enough: a disabled edit is refused until it is enabled again.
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

}  // namespace
}  // namespace zk
