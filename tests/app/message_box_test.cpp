// The message box on the generated skin folder: answers by control, the texts and their styles,
// placement over the calling window, a missing page, nested questions and the modal count.
#include "app/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "qorlib/language_table.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"

namespace zk {
namespace {

// Opens message boxes through the free function ShowMessageBox and answers them from the callback
// set with SetShownCallback. That callback runs while the box is open and the call has not
// returned yet, so it has to end the box by a click, a key, accept or reject. A living MessageBox
// is what ShowMessageBox finds as its handler, which is why the tests keep a local box they hardly
// touch. The page is gone once the call returns, so a test copies what it wants to check into its
// own locals first.
const std::filesystem::path kSkins = ZK_SKIN_DIR;

// Clicks a control of the open box with real mouse events on its picture.
void Click(MessageBox& box, std::string_view name) {
    ASSERT_NE(box.Page(), nullptr);
    const SkinControl* button = box.Page()->FindButton(name);
    ASSERT_NE(button, nullptr) << name;
    // The rectangle is used as coordinates of the picture widget, which also receives the events.
    // A control with left 20 and width 60 is clicked at x = 50.
    const SkinRect& r = button->main.rect;
    const QPoint centre(r.left + r.Width() / 2, r.top + r.Height() / 2);
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    QTest::mouseMove(box.Picture(), centre);
    QTest::mousePress(box.Picture(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(box.Picture(), Qt::LeftButton, {}, centre);
}

class MessageBoxTest : public ::testing::Test {
  protected:
    // The expected captions, such as "OK" and "CANCEL", are those of language 0. TearDown sets
    // another value so that this choice does not carry over into the next test.
    void SetUp() override { SetCurrentLanguage(0); }
    void TearDown() override { SetCurrentLanguage(-1); }
};

TEST_F(MessageBoxTest, AnswersByTheControlTheUserClicks) {
    struct Case {
        MessageKind kind;
        std::string control;    // empty: keys instead
        std::vector<int> keys;  // typed into the widget with the keyboard focus
        int expected;
    };
    const std::vector<Case> cases = {
        {MessageKind::Question, "Ok", {}, kMessageOk},
        {MessageKind::Question, "Cancel", {}, kMessageCancel},
        {MessageKind::Question, "Exit", {}, kMessageCancel},
        {MessageKind::Question, "", {Qt::Key_Escape}, kMessageCancel},
        {MessageKind::Question, "", {Qt::Key_Return}, kMessageOk},
        {MessageKind::Question, "", {Qt::Key_Enter}, kMessageOk},
        // Enter answers "Ok" wherever the focus went; Space presses the focused control.
        {MessageKind::Question, "", {Qt::Key_Tab, Qt::Key_Return}, kMessageOk},
        {MessageKind::Question, "", {Qt::Key_Tab, Qt::Key_Space}, kMessageCancel},
        {MessageKind::Notice, "Ok", {}, kMessageOk},
        {MessageKind::Notice, "Exit", {}, kMessageCancel},
        {MessageKind::Notice, "", {Qt::Key_Return}, kMessageOk},
        {MessageKind::Notice, "", {Qt::Key_Escape}, kMessageCancel},
    };
    // One box serves the whole table, so each pass also checks that the pass before left it ready
    // to open again.
    MessageBox box(kSkins);
    for (const Case& c : cases) {
        // Starts at a value the check below rejects, so a callback that never ran fails the test
        // instead of passing unnoticed.
        int depthWhileOpen = -1;
        box.SetShownCallback([&](MessageBox& b) {
            depthWhileOpen = ModalDepth();
            if (!c.control.empty()) {
                Click(b, c.control);
                return;
            }
            b.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&b));
            for (int key : c.keys) {
                // Looked up again for each key because a key can move the focus: with {Tab, Space}
                // the Space must go to the control that Tab reached, not to the one focused at the
                // start.
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                QTest::keyClick(focus, static_cast<Qt::Key>(key));
            }
        });
        const int result = ShowMessageBox(nullptr, c.kind, QStringLiteral("Question?"), {}, {});
        EXPECT_EQ(result, c.expected) << c.control << " " << testing::PrintToString(c.keys);
        EXPECT_EQ(depthWhileOpen, 1);
        EXPECT_EQ(ModalDepth(), 0);
        EXPECT_EQ(box.Page(), nullptr);  // the page lives only while the box is open
        EXPECT_FALSE(box.isVisible());
    }
}

TEST_F(MessageBoxTest, ShowsTheTextsInTheirStylesAndWarningForAnEmptyTitle) {
    MessageBox box(kSkins);
    // Holds copies, because the page and its controls cannot be read after the box closes.
    // titleClickable starts as true and is expected to be false, so the default alone cannot
    // satisfy the check.
    struct Seen {
        QString title, message, detail, ok, cancel;
        SkinTextStyle titleStyle, messageStyle, detailStyle, okOver;
        bool titleClickable = true;
        bool hasCancel = false;
    };
    // Opens a box of the given kind, copies its texts and styles from inside the callback and
    // closes it with reject, which is why the answer is kMessageCancel for a notice as well.
    auto look = [&](MessageKind kind, const QString& title) {
        Seen seen;
        box.SetShownCallback([&](MessageBox& b) {
            SkinPage* page = b.Page();
            seen.title = page->FindButton("Caption Title")->caption;
            seen.titleStyle = page->FindButton("Caption Title")->styles[0];
            seen.titleClickable = page->FindButton("Caption Title")->EffectivelyEnabled();
            seen.message = page->FindButton("Caption Message")->caption;
            seen.messageStyle = page->FindButton("Caption Message")->styles[0];
            seen.detail = page->FindButton("Caption Message1")->caption;
            seen.detailStyle = page->FindButton("Caption Message1")->styles[0];
            seen.ok = page->FindButton("Ok")->caption;
            seen.okOver = page->FindButton("Ok")->styles[1];
            seen.hasCancel = page->FindButton("Cancel") != nullptr;
            // A notice page has no "Cancel" control, so the caption may be read only after the
            // lookup has succeeded.
            if (seen.hasCancel) {
                seen.cancel = page->FindButton("Cancel")->caption;
            }
            b.reject();
        });
        EXPECT_EQ(ShowMessageBox(nullptr, kind, QStringLiteral("Reset?"), title,
                                 QStringLiteral("Save first.")),
                  kMessageCancel);
        return seen;
    };

    const Seen question = look(MessageKind::Question, {});
    EXPECT_EQ(question.title, QStringLiteral("Warning!"));
    EXPECT_EQ(question.message, QStringLiteral("Reset?"));
    EXPECT_EQ(question.detail, QStringLiteral("Save first."));
    EXPECT_EQ(question.ok, QStringLiteral("OK"));
    EXPECT_EQ(question.cancel, QStringLiteral("CANCEL"));
    EXPECT_EQ(question.titleStyle, (SkinTextStyle{16, kSkinBold, 0x000000}));
    EXPECT_EQ(question.messageStyle, (SkinTextStyle{12, kSkinBold, 0x000000}));
    EXPECT_EQ(question.detailStyle, (SkinTextStyle{10, kSkinBold, 0x000000}));
    EXPECT_EQ(question.okOver, (SkinTextStyle{10, kSkinBold, 0x4B4B4B}));
    EXPECT_FALSE(question.titleClickable);

    const Seen notice = look(MessageKind::Notice, QStringLiteral("Default"));
    EXPECT_EQ(notice.title, QStringLiteral("Default"));
    EXPECT_FALSE(notice.hasCancel);
}

TEST_F(MessageBoxTest, IsCentredOverTheCallingWindowAndStaysOnItsScreen) {
    QWidget main;
    main.setGeometry(100, 100, 400, 300);
    main.show();
    MessageBox box(kSkins, &main);
    QRect placed;
    box.SetShownCallback([&](MessageBox& b) {
        placed = b.geometry();
        b.accept();
    });
    EXPECT_EQ(ShowMessageBox(nullptr, MessageKind::Notice, QStringLiteral("n")), kMessageOk);
    // Taken from where the window really is, since the window system need not honour the position
    // asked for above.
    const QRect frame(main.mapToGlobal(QPoint(0, 0)), main.size());
    // Halving both centres allows for a rounding difference of one pixel. With the window at x 100
    // and 400 wide, QRect gives the centre 299; a box centred at 298 also passes, as both halve to
    // 149, while 300 gives 150 and fails.
    EXPECT_EQ(placed.center().x() / 2, frame.center().x() / 2);
    EXPECT_EQ(placed.center().y() / 2, frame.center().y() / 2);
}

TEST_F(MessageBoxTest, AMissingPageShowsNothingAndDeclines) {
    MessageBox box(kSkins);
    bool shown = false;
    box.SetShownCallback([&](MessageBox&) { shown = true; });
    EXPECT_EQ(ShowMessageBox(nullptr, "skin_missing.ini", QStringLiteral("m")), kMessageCancel);
    EXPECT_FALSE(shown);
    EXPECT_EQ(ModalDepth(), 0);
    // Built while the first box is still alive. The Question page does exist in kSkins, so a
    // decline here has to come from this newer box, whose folder does not exist.
    MessageBox elsewhere(kSkins / "no-such-folder");
    EXPECT_EQ(ShowMessageBox(nullptr, MessageKind::Question, QStringLiteral("m")), kMessageCancel);
}

TEST_F(MessageBoxTest, WithoutABoxQuestionsCountAsDeclined) {
    {
        MessageBox box(kSkins);
        EXPECT_TRUE(HasMessageBoxHandler());
    }
    // The handler goes away with the box at the end of the block above; asking afterwards returns
    // at once with the declining answer.
    EXPECT_FALSE(HasMessageBoxHandler());
    EXPECT_EQ(ShowMessageBox(nullptr, MessageKind::Question, QStringLiteral("m")), kMessageCancel);
}

TEST_F(MessageBoxTest, AQuestionAskedWhileTheBoxIsOpenGetsItsOwnBox) {
    MessageBox box(kSkins);
    std::vector<int> depths;
    int inner = -1;
    bool outerPageKept = false;
    box.SetShownCallback([&](MessageBox& b) {
        depths.push_back(ModalDepth());
        // The depth is pushed before this test, so size 1 means the outer question and size 2 the
        // inner one. Both boxes run the same lambda, and its copy still refers to the same
        // `depths`, which is how the inner run knows to click "Ok" and not ask again.
        if (depths.size() == 1) {
            SkinPage* outerPage = b.Page();
            // The second box answers from its own shown callback (the copy it was given).
            inner = ShowMessageBox(nullptr, MessageKind::Notice, QStringLiteral("inner"));
            outerPageKept = b.Page() == outerPage && outerPage != nullptr;
            Click(b, "Cancel");
        } else {
            Click(b, "Ok");
        }
    });
    EXPECT_EQ(ShowMessageBox(nullptr, MessageKind::Question, QStringLiteral("outer")),
              kMessageCancel);
    EXPECT_EQ(inner, kMessageOk);
    EXPECT_TRUE(outerPageKept);
    EXPECT_EQ(depths, (std::vector<int>{1, 2}));
    EXPECT_EQ(ModalDepth(), 0);
}

}  // namespace
}  // namespace zk
