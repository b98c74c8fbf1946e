/*
 * Checks how a choice from the assignment menu changes a button's slot, first through
 * ApplyAssignmentChoice alone and then through the popup with a real menu. No dialog or menu waits
 * for a user: a DialogProbe answers for the macro window, a message handler collects the texts,
 * and a chooser picks the menu entry. Each test starts from a slot named "mine", so it shows
 * whether only the assignment or the header too was replaced. The language and message handler are
 * global, so the fixture sets them before each popup test and resets them afterwards.
 */
#include "app/assignment_menu_popup.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QWidget>

#include "device/preset_assignments.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/modal_dialogs.h"
#include "skin/skin_page.h"

namespace zk {
namespace {

// Looks an item up by name and fails the test on an unknown one, so a renamed item is reported by
// name. The negative index is still returned, as EXPECT_GE does not stop the test.
int Item(const char* name) {
    const int index = FindAssignmentMenuItem(name);
    EXPECT_GE(index, 0) << name;
    return index;
}

// What the macro window was opened with, and its answer.
struct DialogProbe {
    std::string skinFile;
    SetupMode mode = SetupMode::kManager;
    AssignmentSlot seen;
    int answer = 1;
    // When set, changes the slot as a user would in the dialog, before the answer is returned.
    std::function<void(AssignmentSlot&)> edit;
    int calls = 0;
    // The returned function holds a pointer to this probe, so the probe must outlive every user of
    // it and must not be moved.
    MacroDialogRunner Runner() {
        return [this](const std::string& skin, SetupMode m, AssignmentSlot& slot) {
            ++calls;
            skinFile = skin;
            mode = m;
            // Copied before the edit, so seen is what the dialog was opened with and not what it
            // left behind.
            seen = slot;
            if (edit)
                edit(slot);
            return answer;
        };
    }
};

AssignmentSlot NamedSlot(const ButtonAssignment& assignment) {
    AssignmentSlot slot;
    slot.header = SlotHeader::Defaults();
    slot.header.SetName(u"mine");
    slot.assignment = assignment;
    return slot;
}

TEST(AssignmentChoice, PresetsReplaceOnlyTheAssignment) {
    DialogProbe probe;
    AssignmentSlot slot = NamedSlot(PresetAssignment(kPresetClick));
    EXPECT_TRUE(ApplyAssignmentChoice(Item("Copy"), &slot, probe.Runner()));
    EXPECT_EQ(slot.assignment, PresetAssignment(23));
    EXPECT_EQ(slot.header.Name(), u"mine");
    EXPECT_FALSE(ApplyAssignmentChoice(Item("Copy"), nullptr, probe.Runner()));
    // Neither a group nor this item can be applied as a choice: both return false, and the count
    // of calls below shows that no dialog was opened for them.
    EXPECT_FALSE(ApplyAssignmentChoice(Item("Editor"), &slot, probe.Runner()));  // a group
    EXPECT_FALSE(ApplyAssignmentChoice(Item("AssignLaunch"), &slot, probe.Runner()));
    EXPECT_EQ(probe.calls, 0);
}

TEST(AssignmentChoice, DialogItemsStartFromTheButtonOrThePreset) {
    DialogProbe probe;
    // A button that has a combo key shows it; another function starts from the empty combo key.
    AssignmentSlot combo = NamedSlot(PresetAssignment(3));
    // Makes this combo differ from the plain preset 3, so the check on seen can tell the button's
    // own keys from a fresh start.
    combo.assignment.SetEvent(4, 0x0006);
    combo.assignment.SetEventCount(5);
    probe.answer = 2;
    EXPECT_FALSE(ApplyAssignmentChoice(Item("HotKey"), &combo, probe.Runner()));
    EXPECT_EQ(probe.mode, SetupMode::kShortcut);
    EXPECT_EQ(probe.skinFile, "skin_shortcut.ini");
    EXPECT_EQ(probe.seen.assignment.Event(4), 0x0006);
    EXPECT_EQ(combo.assignment.Event(4), 0x0006);  // cancelled: unchanged

    AssignmentSlot click = NamedSlot(PresetAssignment(kPresetClick));
    // The answer is still 2, so this dialog is cancelled as well and click keeps its click preset
    // for the next step.
    ApplyAssignmentChoice(Item("HotKey"), &click, probe.Runner());
    EXPECT_EQ(probe.seen.assignment, PresetAssignment(3));
    EXPECT_EQ(probe.seen.header.Name(), u"mine");  // mode 0 gets the whole slot

    // The fire-button page never sees the button's header; a confirmed dialog writes the slot.
    probe.answer = 1;
    probe.edit = [](AssignmentSlot& s) { s.assignment.SetRepeatCount(9); };
    EXPECT_TRUE(ApplyAssignmentChoice(Item("MouseBtnRepeat"), &click, probe.Runner()));
    EXPECT_EQ(probe.mode, SetupMode::kFireButton);
    EXPECT_EQ(probe.seen.header, SlotHeader{});
    EXPECT_EQ(click.assignment.Category(), kCategoryFireButton);
    EXPECT_EQ(click.assignment.RepeatCount(), 9);
    // The confirmed slot is written back whole: the dialog got an empty header, so the name "mine"
    // is gone.
    EXPECT_EQ(click.header, SlotHeader{});

    EXPECT_TRUE(ApplyAssignmentChoice(Item("MacroManagement"), &click, probe.Runner()));
    EXPECT_EQ(probe.mode, SetupMode::kManager);
    EXPECT_EQ(probe.skinFile, "skin_macro_manager.ini");
}

// Fixture for the popup: the probe answers in place of the macro window, and each message box is
// recorded as "skin: message" and answered with OK.
class AssignmentPopupTest : public ::testing::Test {
  protected:
    AssignmentPopupTest() : popup(probe.Runner()) {
        SetCurrentLanguage(0);
        SetMessageBoxHandler([this](QWidget*, const std::string& skin, const QString& message,
                                    const QString&, const QString&) {
            messages.push_back(skin + ": " + message.toStdString());
            return kMessageOk;
        });
    }
    ~AssignmentPopupTest() override {
        // The handler captures this fixture, so it must be removed before the fixture goes away.
        SetMessageBoxHandler(nullptr);
        SetCurrentLanguage(-1);
    }
    // Must stay declared before popup, which is built from probe.Runner() and is destroyed first.
    DialogProbe probe;
    AssignmentMenuPopup popup;
    std::vector<std::string> messages;
};

TEST_F(AssignmentPopupTest, TheMenuShowsWhatTheDeviceOffers) {
    QWidget owner;
    std::unique_ptr<QMenu> menu = popup.BuildMenu(MenuDeviceTraits{}, &owner);
    QStringList top;
    for (QAction* a : menu->actions())
        top << a->objectName();
    // Compares object names, not texts, so the expected order holds in any language. The default
    // traits leave out the groups that are switched on further down.
    EXPECT_EQ(top, (QStringList{"MacroManagement", "MultiMedia", "Window", "Editor", "MouseBtnLeft",
                                "MouseBtnRight", "MouseBtnMid", "MouseBtn4B", "MouseBtn5F",
                                "TiltLeft", "TiltRight", "MouseBtnLDBClick", "FireButton",
                                "MouseBtnRepeat", "KeyboardRepeat", "HotKey", "KeyDisabled"}))
        << top.join(", ").toStdString();
    EXPECT_EQ(menu->actions().front()->text().toStdString(), LanguageText(kTextMacroManager));
    QMenu* editor = menu->findChild<QMenu*>("Editor");
    ASSERT_NE(editor, nullptr);
    QStringList editing;
    for (QAction* a : editor->actions())
        editing << a->objectName();
    EXPECT_EQ(editing, (QStringList{"Cut", "Copy", "Paste", "Cancel", "SelectAll", "Search", "New",
                                    "Save", "Open"}));

    MenuDeviceTraits all;
    all.showsDpiGroup = all.showsReportRateGroup = all.showsShiftItem = true;
    std::unique_ptr<QMenu> full = popup.BuildMenu(all, &owner);
    EXPECT_NE(full->findChild<QMenu*>("Dpi"), nullptr);
    EXPECT_EQ(menu->findChild<QMenu*>("Dpi"), nullptr);
}

TEST_F(AssignmentPopupTest, TheLastClickCannotBeReassigned) {
    QWidget owner;
    AssignmentSlot slot = NamedSlot(PresetAssignment(kPresetClick));
    SkinControl control("Btn4", SkinRect{10, 10, 90, 30});
    std::unique_ptr<SkinPage> page;  // the refusal needs no page picture
    bool popped = false;
    // Takes the place of showing the menu: the action it returns counts as the user's choice. The
    // flag records whether the menu got that far at all.
    popup.SetChooser([&](QMenu* menu, const QPoint&) {
        popped = true;
        for (QAction* a : menu->findChild<QMenu*>("Editor")->actions())
            if (a->objectName() == "Copy")
                return a;
        return static_cast<QAction*>(nullptr);
    });
    page = SkinPage::CreateSkinPage(ZK_SKIN_DIR, "skin_message_hint.ini", &owner, nullptr, nullptr);
    ASSERT_TRUE(page);
    EXPECT_FALSE(popup.OpenForButton(0, &slot, false, {}, *page, control));
    // The refusal has to come before the menu: the chooser was not called, one message was given
    // and the slot is unchanged.
    EXPECT_FALSE(popped);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "skin_message_hint.ini: " + LanguageText(kTextAtLeastOneButtonMustBe));
    EXPECT_EQ(slot.assignment, PresetAssignment(kPresetClick));

    // The same click slot is accepted for button 3 with the flag set, and choosing Copy stores
    // preset 23.
    EXPECT_TRUE(popup.OpenForButton(3, &slot, true, {}, *page, control));
    EXPECT_TRUE(popped);
    EXPECT_EQ(popup.Button(), 3);
    EXPECT_EQ(slot.assignment, PresetAssignment(23));
}

}  // namespace
}  // namespace zk
