// Native controls on skin pages: an edit laid over a control, a list, the digit-only edit, and a
// menu popped up at a control.
#include "skin/skin_overlay.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <vector>

#include "skin/skin_page.h"
#include "skin/skin_picture.h"
#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

// Every test gets a fresh page with the controls Edit and Menu, whose picture is a child widget of
// owner_. The members are destroyed in reverse order: the page goes first, then its owner widget,
// then the folder its files came from.
class SkinOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // After the name come x, y, width and height within the picture, so Edit covers x 10 to
        // 110 and y 20 to 60.
        test::WriteFixturePage(dir_.path(), {"Edit, 10,20,100,40", "Menu, 120,10,60,20"});
        page_ = SkinPage::CreateSkinPage(dir_.path(), "page.ini", &owner_, nullptr, nullptr);
        ASSERT_NE(page_, nullptr);
        // The picture is moved off the owner's origin so that a placement which ignores the
        // picture's own position misses by 5 and 7 pixels.
        page_->Picture()->move(5, 7);
        SkinTextLayout layout;
        // Size 12 and bold are set on the control, and the first test finds them again in the font
        // of the native edit laid over it.
        page_->SetTextStyle("Edit", layout, 12, 0, 0, 0, kSkinBold);
    }
    test::TempDir dir_;
    QWidget owner_;
    std::unique_ptr<SkinPage> page_;
};

TEST_F(SkinOverlayTest, AnEditIsAsHighAsItsTextAndCentredInTheControl) {
    QLineEdit edit(&owner_);
    // A QPoint as background means the colour of the page's picture at that point. The font colour
    // is stored as 0x00BBGGRR, so 0x0000FF is pure red.
    ASSERT_TRUE(PlaceOverSkin(&edit, page_.get(), "Edit",
                              {.background = QPoint(15, 25), .fontColor = 0x0000FF}));
    const QFont font = edit.font();
    EXPECT_EQ(font.pointSize(), 12);
    EXPECT_TRUE(font.bold());
    // The sample has letters that rise and letters that hang below the line, so its box is a full
    // text height. With a height of 16 the edit would start at y = 5 + 2 + 20 + (40 - 16) / 2 =
    // 39.
    const int height = QFontMetrics(font).boundingRect(QStringLiteral("jqglih")).height();
    EXPECT_EQ(edit.geometry(), QRect(5 + 10, 7 + 20 + (40 - height) / 2, 100, height));
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(255, 0, 0));
    // QColor::rgb() carries the alpha in its top byte; the mask drops it before the comparison
    // with a plain RGB value.
    EXPECT_EQ(edit.palette().color(QPalette::Base).rgb() & 0xFFFFFF, test::kNormalRgb);
    EXPECT_FALSE(edit.isHidden());

    // A list keeps the whole rectangle and takes a given colour as background.
    QListWidget list(&owner_);
    // A uint32_t as background is the colour itself, in 0x00BBGGRR order: 0x112233 has red 0x33,
    // green 0x22 and blue 0x11.
    ASSERT_TRUE(PlaceOverSkin(&list, page_.get(), "Edit",
                              {.background = uint32_t{0x112233}, .fontColor = 0}));
    EXPECT_EQ(list.geometry(), QRect(15, 27, 100, 40));
    EXPECT_EQ(list.palette().color(QPalette::Base), QColor(0x33, 0x22, 0x11));

    // Without the control (or the page) the native control is hidden and the call fails.
    EXPECT_FALSE(PlaceOverSkin(&edit, page_.get(), "edit"));
    // The name is matched by case: "edit" does not find the control "Edit".
    EXPECT_TRUE(edit.isHidden());
    // Shown again first, so that the hidden state checked below can come only from the failing
    // call.
    list.show();
    EXPECT_FALSE(PlaceOverSkin(&list, nullptr, "Edit"));
    EXPECT_TRUE(list.isHidden());
}

TEST_F(SkinOverlayTest, PaddingWidensAnEditsTextRoomAndWithoutAColourTheTextStandsOut) {
    struct Case {
        OverlayBackground background;
        QColor text;
    };
    // The page's picture is light grey at (15, 25); a dark given colour asks for white text.
    for (const Case& c :
         {Case{QPoint(15, 25), QColor(Qt::black)}, Case{uint32_t{0x202020}, QColor(Qt::white)}}) {
        QLineEdit edit(&owner_);
        ASSERT_TRUE(
            PlaceOverSkin(&edit, page_.get(), "Edit", {.background = c.background, .padding = 4}));
        // The padding of 4 is added once to the height but taken off the width at both sides: x =
        // 5 + 10 + 4 = 19 and width = 100 - 2 * 4 = 92.
        const int height =
            QFontMetrics(edit.font()).boundingRect(QStringLiteral("jqglih")).height() + 4;
        EXPECT_EQ(edit.geometry(), QRect(5 + 10 + 4, 7 + 20 + (40 - height) / 2, 100 - 8, height));
        EXPECT_EQ(edit.palette().color(QPalette::Text), c.text);
    }
}

TEST_F(SkinOverlayTest, ADigitEditIgnoresLettersButNotEditingKeys) {
    DigitEdit edit;
    QTest::keyClicks(&edit, "a1b2 3x");
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    // Home puts the cursor in front of "12", so the next digit goes there and the text becomes
    // "912".
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClicks(&edit, "9");
    EXPECT_EQ(edit.text(), QStringLiteral("912"));
    EXPECT_EQ(edit.alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // Pasted text that is not all digits is not taken.
    edit.insert(QStringLiteral("4x"));
    // The text is refused as a whole: the valid digit 4 is dropped along with the x.
    EXPECT_EQ(edit.text(), QStringLiteral("912"));
}

TEST_F(SkinOverlayTest, ADigitEditWithARangeShowsTheNearestBoundAtOnce) {
    DigitEdit edit(0, 255);
    std::vector<int> edited;
    QObject::connect(&edit, &DigitEdit::valueEdited, [&](int v) { edited.push_back(v); });
    QTest::keyClicks(&edit, "300");
    EXPECT_EQ(edit.text(), QStringLiteral("255"));
    // The signal comes once per key and carries the value after clamping, so the third key reports
    // 255 and not 300.
    EXPECT_EQ(edited, (std::vector<int>{3, 30, 255}));
    // Values set by the program are not the user's edits.
    edit.SetValue(7);
    EXPECT_EQ(edit.Value(), 7);
    EXPECT_EQ(edited.size(), 3u);
    edit.SetRange(10, 20);
    edit.clear();
    QTest::keyClicks(&edit, "9");
    // The lower bound works while typing too: 9 is below 10 and is replaced at once, so a first
    // digit smaller than the minimum cannot stay in the field.
    EXPECT_EQ(edit.text(), QStringLiteral("10"));
    EXPECT_EQ(edited.back(), 10);
}

TEST_F(SkinOverlayTest, AMenuOpensBelowOrBesideTheControlAndReportsTheValue) {
    owner_.show();
    QMenu menu;
    menu.addAction(QStringLiteral("one"))->setData(11);
    menu.addAction(QStringLiteral("two"))->setData(22);
    const SkinPicture* picture = page_->Picture();
    struct Case {
        bool beside;
        QPoint at;  // on the page
    };
    // Menu covers x 120 to 180 and y 10 to 30 on the page. Below it the popup starts at (120 + 1,
    // 30), beside it at (180 + 1, 10).
    for (const Case& c : {Case{false, {121, 30}}, Case{true, {181, 10}}}) {
        QPoint openedAt;
        int width = 0;
        // Queued before the menu opens, because ShowSkinPopupMenu returns only after a choice; the
        // timer fires in the event loop that runs while the popup is open.
        QTimer::singleShot(0, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                openedAt = popup->pos();
                width = popup->width();
                // No entry is selected at first: the first Down goes to "one", the second to
                // "two", and Return picks it, which gives the value 22.
                QTest::keyClick(popup, Qt::Key_Down);
                QTest::keyClick(popup, Qt::Key_Down);
                QTest::keyClick(popup, Qt::Key_Return);
            }
        });
        int value = -1;
        QAction* chosen =
            ShowSkinPopupMenu(&menu, page_.get(), "Menu", c.beside, [&](int v) { value = v; });
        EXPECT_EQ(openedAt, picture->mapToGlobal(c.at)) << c.beside;
        EXPECT_GE(width, 60 - 19);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(value, 22);
    }
    EXPECT_EQ(ShowSkinPopupMenu(&menu, page_.get(), "missing", false, [](int) {}), nullptr);
    EXPECT_EQ(ShowSkinPopupMenu(nullptr, page_.get(), "Menu", false, [](int) {}), nullptr);
    owner_.hide();
}

}  // namespace
}  // namespace zk
