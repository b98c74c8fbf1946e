// The macro window on the real skin set, offscreen: pages, captions, hints and the click paths of
// the key pages and the macro manager.
#include "macro/macro_dialog.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <optional>

#include "device/preset_assignments.h"
#include "platform/event_wait.h"
#include "platform/fakes/fake_key_capture.h"
#include "qorlib/language_table.h"
#include "skin/modal_dialogs.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

// The tests pass some presets as bare numbers: 2 for the fire button page and 3 for the shortcut
// page.
AssignmentSlot PresetSlot(int preset) {
    AssignmentSlot slot;
    slot.assignment = PresetAssignment(preset);
    return slot;
}

// A click in the middle of a control, through the page's mouse path.
void Click(SkinPage& page, std::string_view name) {
    SkinControl* b = page.FindButton(name);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next step.
    ASSERT_NE(b, nullptr) << name;
    // Stops at a control that a user could not click, so a wrong state is reported by name.
    ASSERT_TRUE(b->visible && b->EffectivelyEnabled()) << name;
    const int x = (b->main.rect.left + b->main.rect.right) / 2;
    const int y = (b->main.rect.top + b->main.rect.bottom) / 2;
    // The third argument is the button state: up, down, up again.
    page.Dispatch(x, y, false, true);  // the pointer arrives, presses and lets go
    page.Dispatch(x, y, true, true);
    page.Dispatch(x, y, false, true);
}

// OpenDialog() returns only after the window has closed, so the steps of a test run in the shown
// callback while it is open. The result is 1 after Ok and 2 after Cancel.
class MacroDialogTest : public ::testing::Test {
  protected:
    // Runs a shown callback and closes the window when a failed check left it open.
    template <typename F>
    static std::function<void(MacroDialog&)> Then(F f) {
        // A failed ASSERT inside f returns from f alone and would leave OpenDialog() waiting.
        // done(0) ends it with a result that is neither Ok nor Cancel, so a test that checks the
        // result fails too.
        return [f](MacroDialog& d) {
            f(d);
            if (d.isVisible())
                d.done(0);
        };
    }

    MacroDialogTest() : dialog(ZK_SKIN_DIR, dir.path(), &capture) {
        SetCurrentLanguage(0);
        // Takes the place of the message box, which would wait for a user: the text is kept for
        // the test and the answer is always OK.
        SetMessageBoxHandler([this](QWidget*, const std::string& skin, const QString& message,
                                    const QString&, const QString&) {
            messages.push_back(skin + ": " + message.toStdString());
            return kMessageOk;
        });
    }
    ~MacroDialogTest() override {
        // The handler captures this and is registered outside the fixture, so it has to be removed
        // before the fixture is gone.
        SetMessageBoxHandler(nullptr);
        SetCurrentLanguage(-1);
    }

    // The dialog is constructed from the folder's path and the address of the capture. Members are
    // built in the order of declaration, so these two have to stay above it.
    test::TempDir dir;
    FakeKeyCapture capture;
    MacroDialog dialog;
    std::vector<std::string> messages;
};

TEST_F(MacroDialogTest, ShortcutPageTakesTheKeyAndTheSwitches) {
    AssignmentSlot slot = PresetSlot(3);
    // Set as the last step of the callback. A failed ASSERT in there returns early and leaves it
    // false, which the check after OpenDialog() catches.
    bool checked = false;
    dialog.SetShownCallback(Then([&](MacroDialog& d) {
        SkinPage& page = *d.Page();
        EXPECT_EQ(page.FindButton("Caption Title")->caption, "Combo Key");
        EXPECT_TRUE(d.KeyField()->isVisible());
        EXPECT_TRUE(capture.IsHookInstalled());
        d.activateWindow();
        // The window system activates a window in its own time, so the test waits, for at most 10
        // seconds, before it moves the focus.
        ASSERT_TRUE(EventWait().WaitUntil([&] { return d.isActiveWindow(); }, 10000));
        d.KeyField()->setFocus();
        // Nothing calls UpdateHold() here: the hold has to follow from the real focus in the key
        // field.
        EXPECT_TRUE(EventWait().WaitUntil([&] { return capture.IsKeyboardHeld(); }, 10000));
        capture.Press(0x43, 0x2E, 0, 10);  // C
        capture.Release(0x43, 0x2E, 0, 20);
        EXPECT_EQ(d.KeyField()->text(), "C");
        Click(page, "Ctrl");
        EXPECT_TRUE(page.IsChecked("Ctrl"));
        Click(page, "Ok");
        checked = true;
    }));
    EXPECT_EQ(dialog.OpenDialog("skin_shortcut.ini", SetupMode::kShortcut, slot), 1);
    ASSERT_TRUE(checked);
    EXPECT_FALSE(capture.IsHookInstalled());  // every close ends the capture
    // OpenDialog() has written the result into the caller's slot: Ctrl in the first event, the key
    // C in the fifth.
    const std::vector<MacroEvent> events = {slot.assignment.Event(0), slot.assignment.Event(1),
                                            slot.assignment.Event(2), slot.assignment.Event(3),
                                            slot.assignment.Event(4)};
    EXPECT_EQ(events, (std::vector<MacroEvent>{0x0100, 0, 0, 0, 0x0006}));
    EXPECT_EQ(slot.header.At(SlotHeader::kModCtrl), 1);

    // Cancel leaves the slot alone.
    const AssignmentSlot before = slot;
    dialog.SetShownCallback(Then([&](MacroDialog& d) { Click(*d.Page(), "Cancel"); }));
    // The same dialog object is opened a second time, now on the slot filled above and with a new
    // callback.
    EXPECT_EQ(dialog.OpenDialog("skin_shortcut.ini", SetupMode::kShortcut, slot), 2);
    EXPECT_EQ(slot, before);
}

TEST_F(MacroDialogTest, FireButtonPageClampsItsEdits) {
    AssignmentSlot slot = PresetSlot(2);
    dialog.SetShownCallback(Then([&](MacroDialog& d) {
        // The preset holds the left button, which is why the first event below is 0x2001.
        EXPECT_EQ(d.Page()->FindButton("btn")->caption, "LB Click");
        // Emptied first, so that the inserted 999 is the whole text and not added to the speed
        // already there.
        d.SpeedEdit()->setText("");
        d.SpeedEdit()->insert("999");
        EXPECT_EQ(d.SpeedEdit()->text(), "255");
        d.LoopEdit()->setText("");
        d.LoopEdit()->insert("3");
        Click(*d.Page(), "Ok");
    }));
    EXPECT_EQ(dialog.OpenDialog("skin_fire_button.ini", SetupMode::kFireButton, slot), 1);
    EXPECT_EQ(slot.assignment.Event(0), 0x2001);
    // 255 ms is 0xFF, so the limited value and not the typed one reached the record.
    EXPECT_EQ(slot.assignment.Event(1), 0xC0FF);
    EXPECT_EQ(slot.assignment.RepeatCount(), 3);
}

TEST_F(MacroDialogTest, ManagerRecordsANamedMacro) {
    AssignmentSlot slot = PresetSlot(kPresetMacro);
    dialog.SetShownCallback(Then([&](MacroDialog& d) {
        SkinPage& page = *d.Page();
        d.activateWindow();
        // hasFocus() is true only in the active window, so the check of the name edit further down
        // depends on this wait.
        ASSERT_TRUE(EventWait().WaitUntil([&] { return d.isActiveWindow(); }, 10000));
        EXPECT_EQ(page.FindButton("BUTTON_Delete")->hintText, "Delete");
        EXPECT_EQ(page.FindButton("Macro_Item_Delete_All")->hintText, "DELETE ALL");
        EXPECT_EQ(page.FindButton("BUTTON_ImportMacro")->hintText, "Import");
        EXPECT_EQ(page.FindButton("BUTTON_Start_Record")->caption, "REC ");
        Click(page, "BUTTON_Start_Record");  // no macro yet: told to select one
        ASSERT_EQ(messages.size(), 1u);

        Click(page, "BUTTON_New");
        EXPECT_TRUE(d.NameEdit()->hasFocus());
        d.NameEdit()->setText("hello");
        // Sends the signal of the Enter key directly, without a key event.
        Q_EMIT d.NameEdit()->returnPressed();
        ASSERT_EQ(d.MacroList()->count(), 1);
        EXPECT_EQ(d.MacroList()->item(0)->text(), "hello");

        Click(page, "BUTTON_Start_Record");
        // One button starts and stops the recording, and its caption shows which of the two comes
        // next.
        EXPECT_EQ(page.FindButton("BUTTON_Start_Record")->caption, "STOP");
        // Ok is off while recording, so the test has to stop before it can click it.
        EXPECT_FALSE(page.IsEnabled("Ok"));
        uint32_t t = 100;
        for (int scan : {0x23, 0x12}) {  // h e
            capture.Press(0, scan, 0, t);
            // Held for 30 ms, with the next press 100 ms after the last one, so the waits are 30,
            // 70 and 30 ms.
            capture.Release(0, scan, 0, t + 30);
            t += 100;
        }
        Click(page, "BUTTON_Start_Record");
        EXPECT_FALSE(capture.IsHookInstalled());
        // Four key events and the three waits between them; nothing is added after the last
        // release.
        EXPECT_EQ(d.EventList()->count(), 7);
        EXPECT_EQ(d.EventList()->item(0)->text(), "H");
        EXPECT_EQ(d.EventList()->item(1)->text(), "30 ms");
        // A screen reader hears what the columns and pictures show.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(d.EventList());
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->childCount(), 3);
        std::vector<std::string> spoken;
        for (int i = 0; i < 3; ++i)
            spoken.push_back(list->child(i)->text(QAccessible::Name).toStdString());
        // The spoken rows count from 1, while the list items count from 0.
        EXPECT_EQ(spoken, (std::vector<std::string>{"1 H Down", "2 Delay 30 ms", "3 H Up"}));
        Click(page, "Ok");
    }));
    EXPECT_EQ(dialog.OpenDialog("skin_macro_manager.ini", SetupMode::kManager, slot), 1);
    EXPECT_EQ(slot.header.Name(), u"hello");
    EXPECT_EQ(slot.assignment.EventCount(), 7);
    EXPECT_EQ(slot.assignment.Event(2), 0x400B);

    // The select dialog now has a macro to offer; with none it does not open.
    test::TempDir empty;
    // Has its own empty folder, so the macro just recorded cannot be offered; the key capture is
    // shared.
    MacroDialog other(ZK_SKIN_DIR, empty.path(), &capture);
    bool shown = false;
    other.SetShownCallback([&](MacroDialog&) { shown = true; });
    AssignmentSlot untouched = PresetSlot(kPresetMacro);
    // The result is the same as for Cancel, but it comes without the window having been shown.
    EXPECT_EQ(other.OpenDialog("skin_select_macro.ini", SetupMode::kSelect, untouched), 2);
    EXPECT_FALSE(shown);
}

// A pixel of the page that belongs to no visible control and no widget laid over it.
std::optional<QPoint> BlankPixel(SkinPage& page) {
    const QWidget* picture = page.Picture();
    // Looks at every seventh pixel in both directions, which is enough to find a gap and cheaper
    // than trying each one.
    for (int y = 4; y < picture->height(); y += 7) {
        for (int x = 4; x < picture->width(); x += 7) {
            const bool onControl = std::any_of(
                page.Buttons().begin(), page.Buttons().end(),
                [&](const auto& b) { return b->visible && b->main.rect.Contains(x, y); });
            // The skin's controls are drawn in the picture and are found by their rectangles,
            // while edits and lists are real child widgets and are found by childAt(). A pixel has
            // to pass both tests.
            if (!onControl && picture->childAt(x, y) == nullptr)
                return QPoint(x, y);
        }
    }
    // Without a free pixel on the grid there is no result, so the caller checks before it uses
    // one.
    return std::nullopt;
}

TEST_F(MacroDialogTest, APressAnywhereElseEndsTheNameEditing) {
    AssignmentSlot slot = PresetSlot(kPresetMacro);
    dialog.SetShownCallback(Then([&](MacroDialog& d) {
        SkinPage& page = *d.Page();
        d.activateWindow();
        ASSERT_TRUE(EventWait().WaitUntil([&] { return d.isActiveWindow(); }, 10000));
        const std::optional<QPoint> blank = BlankPixel(page);
        ASSERT_TRUE(blank.has_value());
        QWidget* picture = page.Picture();

        // Left press on a bare pixel: the typed name is taken as with Enter.
        Click(page, "BUTTON_New");
        d.NameEdit()->setText("first");
        // Goes to the picture widget as a Qt mouse event, whereas Click() hands its positions
        // straight to the page.
        QTest::mousePress(picture, Qt::LeftButton, {}, *blank);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, *blank);
        ASSERT_EQ(d.MacroList()->count(), 1);
        EXPECT_EQ(d.MacroList()->item(0)->text(), "first");

        // A press in the name edit itself or on the lists keeps the typing going.
        Click(page, "BUTTON_New");
        ASSERT_EQ(d.MacroList()->count(), 2);
        d.NameEdit()->setText("second");
        // Elsewhere a right press drops the name and a left press takes it, so one of each is
        // tried where neither may happen.
        QTest::mousePress(d.NameEdit(), Qt::RightButton);
        QTest::mousePress(d.EventList()->viewport(), Qt::LeftButton);
        EXPECT_EQ(d.NameEdit()->text(), "second");
        // The typed text is still in the edit only; the macro stays unnamed in the list until the
        // editing ends.
        EXPECT_EQ(d.MacroList()->item(1)->text(), "");

        // Right press elsewhere: dropped as with Escape, and the unnamed macro goes.
        QTest::mousePress(picture, Qt::RightButton, {}, *blank);
        EXPECT_EQ(d.MacroList()->count(), 1);
        EXPECT_EQ(d.MacroList()->item(0)->text(), "first");
    }));
    // The result is not checked: the callback clicks neither Ok nor Cancel, and Then() closes the
    // window.
    dialog.OpenDialog("skin_macro_manager.ini", SetupMode::kManager, slot);
}

TEST_F(MacroDialogTest, EmbeddedPageDrivesTheMainWindowsControls) {
    QWidget host;
    host.resize(900, 600);
    // The page belongs to the host window, so its clicks reach the dialog only through this
    // callback. Being declared after the host, the page is destroyed before it.
    std::unique_ptr<SkinPage> page = SkinPage::CreateSkinPage(
        ZK_SKIN_DIR, "skin_page_macro.ini", &host, nullptr,
        [&](SkinPage* p, SkinControl* b) { dialog.HandleEmbeddedClick(p, b); }, 100, 50);
    ASSERT_TRUE(page);
    // A child widget counts as visible only when its window is shown, so this comes before the
    // isVisible() checks.
    host.show();
    ASSERT_TRUE(dialog.EmbedManager(page.get(), &host, PresetSlot(kPresetMacro)));
    EXPECT_TRUE(dialog.IsEmbedded());
    // The dialog does not make new lists for the page: its own widgets are moved to the host.
    EXPECT_EQ(dialog.MacroList()->parentWidget(), &host);
    EXPECT_TRUE(dialog.EventList()->isVisible());
    EXPECT_FALSE(dialog.LoopEdit()->isVisible());  // no playback controls on the page

    Click(*page, "BUTTON_New");
    dialog.NameEdit()->setText("page");
    Q_EMIT dialog.NameEdit()->returnPressed();
    ASSERT_EQ(dialog.MacroList()->count(), 1);
    dialog.LeaveManager(true);  // Apply, a page or profile change
    // Read from the folder by a new store, so the macro must have been saved when the page was
    // left.
    MacroStore reread(dir.path());
    ASSERT_TRUE(reread.Load(true));
    EXPECT_EQ(reread.List().items, std::vector<std::u16string>{u"page"});

    // The modal window takes the logic over; the page gives its widgets back.
    AssignmentSlot slot = PresetSlot(2);
    dialog.SetShownCallback(Then([&](MacroDialog& d) { Click(*d.Page(), "Cancel"); }));
    EXPECT_EQ(dialog.OpenDialog("skin_fire_button.ini", SetupMode::kFireButton, slot), 2);
    EXPECT_FALSE(dialog.IsEmbedded());
    // A Qt parent deletes its children, so a list still under the host would go with it at the end
    // of the test.
    EXPECT_NE(dialog.MacroList()->parentWidget(), &host);
}

}  // namespace
}  // namespace zk
