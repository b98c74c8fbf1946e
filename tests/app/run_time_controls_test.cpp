// The run-time control factory: the families' limit, hidden controls, routed events.
#include "app/run_time_controls.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "platform/event_wait.h"
#include "skin/skin_scroll_bar.h"

namespace zk {
namespace {

const std::filesystem::path kSkins = ZK_SKIN_DIR;

TEST(RunTimeControls, EachFamilyHoldsAtMost256LiveControls) {
    QWidget owner;
    RunTimeControls controls(&owner);
    std::vector<QLineEdit*> edits;
    for (int i = 0; i < kMaxControlsPerFamily; ++i) {
        QLineEdit* edit = controls.CreateDigitEdit(nullptr, false, 3);
        ASSERT_NE(edit, nullptr);
        edits.push_back(edit);
    }
    EXPECT_EQ(controls.CreateDigitEdit(nullptr, false, 3), nullptr);
    // Other families are counted apart; a destroyed control frees its place.
    EXPECT_NE(controls.CreateEdit(nullptr, false, 0), nullptr);
    delete edits.back();
    EXPECT_EQ(controls.Count(ControlFamily::DigitEdit), kMaxControlsPerFamily - 1);
    QLineEdit* again = controls.CreateDigitEdit(nullptr, false, 3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->parentWidget(), &owner);
    EXPECT_TRUE(again->isHidden());
}

TEST(RunTimeControls, EventsReachTheCallbacksGivenWithTheControl) {
    QWidget owner;
    QWidget dialog;
    RunTimeControls controls(&owner);
    std::vector<QString> changes;
    QLineEdit* edit = controls.CreateCentredEdit(
        &dialog, false, 4, [&](QLineEdit* e) { changes.push_back(e->text()); },
        [](QLineEdit*, QKeyEvent* key) { return key->key() == Qt::Key_X; });
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parentWidget(), &dialog);
    EXPECT_FALSE(edit->hasFrame());
    QTest::keyClicks(edit, "axbcde");
    EXPECT_EQ(edit->text(), QStringLiteral("abcd"));  // x taken by the key callback, 4 at most
    EXPECT_EQ(changes.back(), QStringLiteral("abcd"));
    EXPECT_TRUE(controls.CreateEdit(nullptr, true, 0)->isReadOnly());

    SetScrollBarPicture(kSkins / "ScrollBar.bmp");
    int clicks = 0;
    QListWidget* list = controls.CreateListBox(nullptr, [&](QListWidget*) { ++clicks; });
    ASSERT_NE(list, nullptr);
    EXPECT_NE(qobject_cast<SkinScrollBar*>(list->verticalScrollBar()), nullptr);
    EXPECT_EQ(list->frameShape(), QFrame::NoFrame);
    list->addItem(QStringLiteral("row"));
    list->resize(100, 60);
    list->show();
    const QRect row = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(clicks, 1);

    int ticks = 0;
    QTimer* timer = controls.CreateTimer(1, true, [&] { ++ticks; });
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(EventWait().WaitUntil([&] { return ticks > 0; }, 10000));
    EXPECT_FALSE(controls.CreateTimer(10, false, [] {})->isActive());
    EXPECT_NE(controls.CreatePopupMenu(), nullptr);
}

}  // namespace
}  // namespace zk
