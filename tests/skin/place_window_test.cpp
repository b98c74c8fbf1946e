// Placing a skinned window on a desktop of three screens (the offscreen platform's screen
// configuration in data/three_screens.json): primary 1280 x 1024 at (0, 0), 1920 x 1080 to its
// right, 1024 x 768 left of and above it (the platform orders screens by name; the first is the
// primary one).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "skin/skin_page.h"
#include "skin/skin_window.h"
#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

// Checks where a skin page puts its owner window when given a target rectangle. The first test
// runs a real 200 x 100 page through PlaceWindow and reads the owner's geometry after each call;
// the second calls PlaceOnScreen directly with its own screen lists, so it does not depend on the
// screen configuration. The first test stops at once unless three screens with the expected
// primary are present, since its numbers rest on them.
TEST(PlaceWindow, KeepsTheWindowOnTheScreenThatHoldsTheTarget) {
    ASSERT_EQ(QGuiApplication::screens().size(), 3) << "the three-screen configuration is missing";
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 1024));
    test::TempDir dir;
    test::WriteFixturePage(dir.path(), {});
    QWidget owner;
    auto page = SkinPage::CreateSkinPage(dir.path(), "page.ini", &owner, nullptr, nullptr);
    ASSERT_NE(page, nullptr);  // a 200 x 100 page

    struct Case {
        const char* what;
        QRect target;
        bool centre;
        QPoint expected;
    };
    // Centring puts half the spare space on each side: (1280 - 200) / 2 = 540 and (1024 - 100) / 2
    // = 462. Clamping stops at the screen's edge less the page size: 1280 - 200 = 1080. In the
    // seventh case the target's centre is x = 1300, so the right screen wins, and the centred left
    // edge 1200 is pushed to 1280.
    const Case cases[] = {
        {"centred on the primary screen", {0, 0, 1280, 1024}, true, {540, 462}},
        {"clamped at the primary's right and bottom", {1200, 1000, 60, 20}, false, {1080, 924}},
        {"centred over a window on the right screen", {1500, 300, 900, 500}, true, {1850, 500}},
        {"clamped at the right screen's right edge", {3150, 900, 40, 40}, false, {3000, 900}},
        {"on the screen left of and above the primary", {-900, -400, 600, 300}, true, {-700, -300}},
        {"clamped at that screen's left and top edges",
         {-1100, -600, 200, 200},
         false,
         {-1024, -500}},
        {"the target's centre decides between screens", {1000, 100, 600, 200}, true, {1280, 150}},
        {"a target on no screen goes to the primary", {5000, 5000, 10, 10}, false, {1080, 924}},
    };
    for (const Case& c : cases) {
        // Right and bottom are passed as left + width and top + height, because QRect::right() and
        // bottom() are one less.
        ASSERT_TRUE(page->PlaceWindow(c.target.left(), c.target.top(),
                                      c.target.left() + c.target.width(),
                                      c.target.top() + c.target.height(), c.centre));
        EXPECT_EQ(owner.geometry(), QRect(c.expected, QSize(200, 100))) << c.what;
    }
}

TEST(PlaceWindow, AWindowLargerThanItsScreenKeepsItsTopLeftOnIt) {
    const std::vector<QRect> screens = {{0, 0, 800, 600}, {-800, 0, 800, 600}};
    // Centring 1000 in 800 would give x = -900, off the screen, so the result stays at -800.
    EXPECT_EQ(PlaceOnScreen({-800, 0, 800, 600}, {1000, 700}, true, screens), QPoint(-800, 0));
    EXPECT_EQ(PlaceOnScreen({0, 0, 800, 600}, {1000, 700}, true, screens), QPoint(0, 0));
    // With no screens at all there is nothing to clamp to, and the target's top left comes back
    // unchanged.
    EXPECT_EQ(PlaceOnScreen({10, 20, 30, 40}, {5, 5}, false, {}), QPoint(10, 20));
}

}  // namespace
}  // namespace zk
