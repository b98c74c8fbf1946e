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

#include "skin/skin_page.h"
#include "skin/skin_picture.h"
#include "skin_fixture.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

class SkinOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteFixturePage(dir_.path(), {"Edit, 10,20,100,40", "Menu, 120,10,60,20"});
        page_ = TSkin::CreateSkinPage(dir_.path(), "page.ini", &owner_, nullptr, nullptr);
        ASSERT_NE(page_, nullptr);
        page_->Picture()->move(5, 7);
        SkinTextLayout layout;
        page_->SetTextStyle("Edit", layout, 12, 0, 0, 0, kSkinBold);
    }
    test::TempDir dir_;
    QWidget owner_;
    std::unique_ptr<TSkin> page_;
};

TEST_F(SkinOverlayTest, AnEditIsAsHighAsItsTextAndCentredInTheControl) {
    QLineEdit edit(&owner_);
    ASSERT_TRUE(PlaceOverSkin(&edit, page_.get(), "Edit", 0x0000FF, QPoint(15, 25)));
    const QFont font = edit.font();
    EXPECT_EQ(font.pointSize(), 12);
    EXPECT_TRUE(font.bold());
    const int height = QFontMetrics(font).boundingRect(QStringLiteral("jqglih")).height();
    EXPECT_EQ(edit.geometry(), QRect(5 + 10, 7 + 20 + (40 - height) / 2, 100, height));
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(edit.palette().color(QPalette::Base).rgb() & 0xFFFFFF, test::kNormalRgb);
    EXPECT_FALSE(edit.isHidden());

    // A list keeps the whole rectangle and takes a given colour as background.
    QListWidget list(&owner_);
    ASSERT_TRUE(PlaceOverSkin(&list, page_.get(), "Edit", 0, uint32_t{0x112233}));
    EXPECT_EQ(list.geometry(), QRect(15, 27, 100, 40));
    EXPECT_EQ(list.palette().color(QPalette::Base), QColor(0x33, 0x22, 0x11));

    // Without the control (or the page) the native control is hidden and the call fails.
    EXPECT_FALSE(PlaceOverSkin(&edit, page_.get(), "edit", 0));
    EXPECT_TRUE(edit.isHidden());
    list.show();
    EXPECT_FALSE(PlaceOverSkin(&list, nullptr, "Edit", 0));
    EXPECT_TRUE(list.isHidden());
}

TEST_F(SkinOverlayTest, ADigitEditIgnoresLettersButNotEditingKeys) {
    DigitEdit edit;
    QTest::keyClicks(&edit, "a1b2 3x");
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClicks(&edit, "9");
    EXPECT_EQ(edit.text(), QStringLiteral("912"));
    EXPECT_EQ(edit.alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
}

TEST_F(SkinOverlayTest, AMenuOpensBelowOrBesideTheControlAndReportsTheTag) {
    owner_.show();
    QMenu menu;
    menu.addAction(QStringLiteral("one"))->setData(11);
    menu.addAction(QStringLiteral("two"))->setData(22);
    const SkinPicture* picture = page_->Picture();
    struct Case {
        bool beside;
        QPoint at;  // on the page
    };
    for (const Case& c : {Case{false, {121, 30}}, Case{true, {181, 10}}}) {
        QPoint openedAt;
        int width = 0;
        QTimer::singleShot(0, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                openedAt = popup->pos();
                width = popup->width();
                QTest::keyClick(popup, Qt::Key_Down);
                QTest::keyClick(popup, Qt::Key_Down);
                QTest::keyClick(popup, Qt::Key_Return);
            }
        });
        int tag = -1;
        QAction* chosen =
            ShowSkinPopupMenu(&menu, page_.get(), "Menu", c.beside, [&](int t) { tag = t; });
        EXPECT_EQ(openedAt, picture->mapToGlobal(c.at)) << c.beside;
        EXPECT_GE(width, 60 - 19);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(tag, 22);
    }
    EXPECT_EQ(ShowSkinPopupMenu(&menu, page_.get(), "missing", false, [](int) {}), nullptr);
    EXPECT_EQ(ShowSkinPopupMenu(nullptr, page_.get(), "Menu", false, [](int) {}), nullptr);
    owner_.hide();
}

}  // namespace
}  // namespace zk
