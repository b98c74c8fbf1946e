/*
 * Drives the macro dialog's logic without a window: the fixture gives the model a fake key capture
 * and host callbacks that read the fixture's fields, so a test sets a reply or a file choice and
 * then calls the model as the controls would. Results are compared as 16-bit events, where a bare
 * key code is a press, 0x4000 added to it is the release, and 0xC000 plus a number is a wait in
 * milliseconds. What reached the disk is read back through a separate MacroStore. The message
 * texts are checked on their own, in each language.
 */
#include "macro/macro_dialog_model.h"

#include <gtest/gtest.h>

#include "macro/macro_messages.h"

#include "device/preset_assignments.h"
#include "platform/fakes/fake_key_capture.h"
#include "qorlib/atomic_file.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

// Presets whose records the key pages are opened on; the macro pages use kPresetMacro in the same
// way.
constexpr int kPresetKeyboardRepeat = 1;
constexpr int kPresetFireButton = 2;
constexpr int kPresetShortcut = 3;

// Fills in the assignment only. The header stays as AssignmentSlot constructs it, so a test that
// needs a macro name in it has to set one.
AssignmentSlot PresetSlot(int preset) {
    AssignmentSlot slot;
    slot.assignment = PresetAssignment(preset);
    return slot;
}

// Takes exactly EventCount() events, so a comparison checks the length along with the content.
std::vector<MacroEvent> EventsOf(const ButtonAssignment& a) {
    std::vector<MacroEvent> out;
    for (size_t i = 0; i < a.EventCount(); ++i)
        out.push_back(a.Event(i));
    return out;
}

// Language 0 is set because several tests compare English texts. The host callbacks capture this
// and read the fields when they are called, so changing a field between two calls changes the
// reply of a model that already exists.
class DialogModelTest : public ::testing::Test {
  protected:
    DialogModelTest() { SetCurrentLanguage(0); }
    ~DialogModelTest() override { SetCurrentLanguage(-1); }

    // Builds the model inside the optional. A second call destroys the earlier model, so a
    // reference returned before must not be used any more; the messages and the key capture carry
    // over to the new one.
    MacroDialogModel& Model(const fs::path& dir) {
        model.emplace(dir, &capture,
                      MacroDialogHost{.messageBox =
                                          [this](const char* skin, const std::string& text) {
                                              // Each box is kept as "skin file: text" and answered
                                              // at once with the current value of answer.
                                              messages.push_back(std::string(skin) + ": " + text);
                                              return answer;
                                          },
                                      .windowActive = [] { return true; },
                                      .keyFieldFocused = [this] { return keyFieldFocused; },
                                      .chooseImportFile = [this] { return importChoice; },
                                      .chooseExportFile =
                                          [this](const std::u16string&) { return exportChoice; },
                                      .changed = {},
                                      .rowsInserted = {}});
        return *model;
    }
    // Moves the caller's clock on: 40 ms to the release, then 60 ms to the next key. Starting at
    // 1000, two calls press at 1000 and 1100 and release at 1040 and 1140. The first argument of
    // Press() stays 0, so the scan code alone tells the keys apart.
    void Type(int scan, uint32_t& time) {
        capture.Press(0, scan, 0, time);
        time += 40;
        capture.Release(0, scan, 0, time);
        time += 60;
    }

    // The folder and the capture are declared before the model, so they are destroyed after it;
    // the model holds a pointer to the capture.
    test::TempDir dir;
    FakeKeyCapture capture;
    std::optional<MacroDialogModel> model;
    std::vector<std::string> messages;
    // With 1 the delete questions go through, with 2 the macro or the rows stay.
    int answer = 1;
    bool keyFieldFocused = false;
    // An empty optional makes the file chooser return no path, so a test sets the path before it
    // exports or imports.
    std::optional<fs::path> importChoice;
    std::optional<fs::path> exportChoice;
};

TEST_F(DialogModelTest, ShortcutFromTheKeyFieldAndTheModifierSwitches) {
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.Open(SetupMode::kShortcut, PresetSlot(kPresetShortcut)));
    EXPECT_TRUE(capture.IsHookInstalled());  // capture runs while the key page is open
    EXPECT_FALSE(m.Confirm());               // neither key nor modifier

    keyFieldFocused = true;
    // Setting the flag raises no event by itself, so the recorder is told to look at the focus
    // again before the hold is checked.
    m.Recorder().UpdateHold();
    EXPECT_TRUE(capture.IsKeyboardHeld());
    // Ctrl+C typed into the field: the last key pressed is the key; Ctrl is a switch.
    EXPECT_EQ(capture.Press(0x11, 0x1D, 0, 10), true);
    EXPECT_EQ(capture.Press(0x43, 0x2E, 0, 20), true);
    capture.Release(0x43, 0x2E, 0, 30);
    capture.Release(0x11, 0x1D, 0, 40);
    // Ctrl was the last key let go, yet the field shows C: releases do not change the choice.
    EXPECT_EQ(m.keyName, "C");
    m.SetModifier(SlotHeader::kModCtrl, true);
    ASSERT_TRUE(m.Confirm());
    const ButtonAssignment& a = m.Current().assignment;
    EXPECT_EQ(a.Kind(), kCategoryShortcut);
    EXPECT_EQ(a.FunctionCode(), 0x13);
    EXPECT_EQ(a.RepeatCount(), 0);
    // Ctrl is in the first event and the key, 0x0006 for C, in the fifth. The unused places
    // between them stay in the record as zeros, so the key keeps its place when the modifier is
    // dropped below.
    EXPECT_EQ(EventsOf(a), (std::vector<MacroEvent>{0x0100, 0, 0, 0, 0x0006}));
    EXPECT_EQ(DescribeAssignment(SetupMode::kShortcut, m.Current()), "Ctrl+C");

    // "None" drops the modifier from the record but keeps the switch's memory.
    m.SetNoModifier(true);
    EXPECT_FALSE(m.Modifier(SlotHeader::kModCtrl));
    ASSERT_TRUE(m.Confirm());
    EXPECT_EQ(EventsOf(m.Current().assignment), (std::vector<MacroEvent>{0, 0, 0, 0, 0x0006}));
    // That memory is in the slot's header, apart from the events: it still holds 1 while
    // Modifier() reports false, and the switch returns once "None" is off.
    EXPECT_EQ(m.Current().header.At(SlotHeader::kModCtrl), 1);
    m.SetNoModifier(false);
    EXPECT_TRUE(m.Modifier(SlotHeader::kModCtrl));

    // Reopened on that slot, the page shows what it holds.
    const AssignmentSlot saved = m.Current();
    m.Close();
    EXPECT_FALSE(capture.IsHookInstalled());
    ASSERT_TRUE(m.Open(SetupMode::kShortcut, saved));
    EXPECT_EQ(m.keyName, "C");
    EXPECT_EQ(m.keyCode, 0x0006);
}

TEST_F(DialogModelTest, FireButtonAndKeyboardRepeatRecords) {
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.Open(SetupMode::kFireButton, PresetSlot(kPresetFireButton)));
    // This page takes no key, so opening it must not install the hook as the shortcut page does.
    EXPECT_FALSE(capture.IsHookInstalled());
    m.SetFireItem(1);
    // The speed is cut to one byte: 300 becomes 255, which is 0xFF and gives the wait event
    // 0xC0FF.
    m.SetSpeedText("300");
    EXPECT_EQ(m.speedText, "255");
    m.SetLoopText("3");
    ASSERT_TRUE(m.Confirm());
    EXPECT_EQ(m.Current().assignment.Category(), kCategoryFireButton);
    // One click is four events: right button down, wait, right button up, wait. The single speed
    // value fills both waits, and the loop count is kept outside the events as the repeat count.
    EXPECT_EQ(EventsOf(m.Current().assignment),
              (std::vector<MacroEvent>{0x2002, 0xC0FF, 0x6002, 0xC0FF}));
    EXPECT_EQ(m.Current().assignment.RepeatCount(), 3);
    EXPECT_EQ(DescribeAssignment(SetupMode::kFireButton, m.Current()), "RB Click");

    // A record from the mouse with both the right and the middle bit shows the right button.
    AssignmentSlot both = m.Current();
    // 0x2006 holds the bits 0x2 and 0x4 together, but the page can show one button only; item 1 is
    // the one chosen for 0x2002 above.
    both.assignment.SetEvent(0, 0x2006);
    ASSERT_TRUE(m.Open(SetupMode::kFireButton, both));
    EXPECT_EQ(m.fireItem, 1);
    EXPECT_EQ(m.speedText, "255");
    EXPECT_EQ(m.loopText, "3");

    // Open() is called again without a Close() between; the page then takes its values from the
    // new slot, so the fire button's settings do not count as a key.
    ASSERT_TRUE(m.Open(SetupMode::kKeyRepeat, PresetSlot(kPresetKeyboardRepeat)));
    EXPECT_FALSE(m.Confirm());  // no key yet
    keyFieldFocused = true;
    // The press alone supplies the key; no release is needed before Confirm().
    capture.Press(0x41, 0x1E, 0, 10);
    m.SetSpeedText("20");
    m.SetLoopText("10");
    ASSERT_TRUE(m.Confirm());
    EXPECT_EQ(m.Current().assignment.Category(), kCategoryKeyRepeat);
    // Scan code 0x1E is key 0x0004, and the speed of 20 ms is 0x14, used after the press and after
    // the release.
    EXPECT_EQ(EventsOf(m.Current().assignment),
              (std::vector<MacroEvent>{0x0004, 0xC014, 0x4004, 0xC014}));
    EXPECT_EQ(m.Current().assignment.RepeatCount(), 10);
    EXPECT_EQ(DescribeAssignment(SetupMode::kKeyRepeat, m.Current()), "A");
    m.SetLoopText("0");
    EXPECT_EQ(m.loopText, "0");  // 0 repeats while the button is held
}

TEST_F(DialogModelTest, RecordANewMacroAndConfirm) {
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.Open(SetupMode::kManager, PresetSlot(kPresetMacro)));
    EXPECT_EQ(m.Selected(), -1);
    EXPECT_FALSE(m.Enabling().loop);  // nothing selected yet

    m.ToggleRecording();  // no macro selected: the user is told
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "skin_message_hint.ini: " + LanguageText(kTextBeforeYouStartRecording));
    EXPECT_FALSE(m.Recorder().Recording());

    m.NewMacro(u"");
    // New adds the macro without a name and asks the window, through this flag, to start editing
    // one; NameEnter() below supplies it.
    EXPECT_TRUE(m.wantsNameEdit);
    m.NameEnter(u"hi");
    EXPECT_EQ(m.Store().List().items, std::vector<std::u16string>{u"hi"});
    // Chosen before recording starts, since the playback controls are off while it runs. Confirm()
    // turns it into the kKindRepeatUntilPress part of the kind.
    m.SetPlayback(MacroPlayback::kUntilPressedAgain);

    m.ToggleRecording();
    EXPECT_TRUE(m.Recorder().Recording());
    EXPECT_TRUE(capture.IsKeyboardHeld());
    EXPECT_EQ(m.Enabling(), (MacroDialogEnabling{.record = true}));  // all else off
    uint32_t time = 1000;
    Type(0x23, time);  // h
    Type(0x17, time);  // i
    m.ToggleRecording();
    EXPECT_FALSE(capture.IsHookInstalled());
    // The waits are the gaps between the key events: 40, 60 and 40 ms, or 0x28, 0x3C and 0x28. The
    // 60 ms that Type() adds after the last release leave no row, as no event follows them.
    EXPECT_EQ(m.Rows().Events(),
              (std::vector<MacroEvent>{0x000B, 0xC028, 0x400B, 0xC03C, 0x000C, 0xC028, 0x400C}));

    ASSERT_TRUE(m.Confirm());
    EXPECT_EQ(m.Current().assignment.Kind(), kCategoryMacro | kKindRepeatUntilPress);
    EXPECT_EQ(m.Current().header.Name(), u"hi");
    // A second store on the same folder sees only what Confirm() wrote to disk, not what the model
    // holds in memory.
    MacroStore reread(dir.path());
    ASSERT_TRUE(reread.Load(true));
    EXPECT_EQ(EventsOf(reread.Slot(0).assignment), m.Rows().Events());
}

TEST_F(DialogModelTest, NameEditingRules) {
    // Saved before the model opens, so that "jump" is already macro 0 when the store is loaded.
    MacroStore seed(dir.path());
    seed.Load(true);
    seed.AddWithName(u"jump", DefaultMacroSlot());
    seed.Save();
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.Open(SetupMode::kManager, PresetSlot(kPresetMacro)));

    // Escape right after New removes the new macro again.
    m.SelectMacro(0);
    m.NewMacro(u"");
    EXPECT_EQ(m.Store().Count(), 2);
    m.NameEscape();
    EXPECT_EQ(m.Store().Count(), 1);
    // Escape also gives back the selection that was there before New.
    EXPECT_EQ(m.Selected(), 0);

    // A name in use: shown as clashing; Enter selects its macro and drops the unnamed new one.
    m.NewMacro(u"");
    // The question changes nothing: the unnamed macro stays in the store until NameEnter() settles
    // it.
    EXPECT_TRUE(m.NameClashes(u"jump"));
    EXPECT_FALSE(m.NameClashes(u"run"));
    m.NameEnter(u"jump");
    EXPECT_EQ(m.Store().Count(), 1);
    EXPECT_EQ(m.Selected(), 0);

    // An empty name gives an unnamed macro its default name.
    m.NewMacro(u"");
    m.NameEnter(u"");
    EXPECT_EQ(m.Store().List().items, (std::vector<std::u16string>{u"jump", u"New-00001"}));

    // Delete asks first; anything but OK keeps the macro.
    answer = 2;
    m.DeleteMacro();
    EXPECT_EQ(m.Store().Count(), 2);
    answer = 1;
    m.DeleteMacro();
    // The selected macro was the one just named New-00001, so that one goes and "jump" stays.
    EXPECT_EQ(m.Store().List().items, std::vector<std::u16string>{u"jump"});
}

TEST_F(DialogModelTest, OpeningRules) {
    MacroDialogModel& m = Model(dir.path());
    // The manager opens on an empty store, since macros can be made there; the select page has
    // nothing to offer and refuses.
    EXPECT_FALSE(m.Open(SetupMode::kSelect, PresetSlot(kPresetMacro)));  // empty store

    AssignmentSlot gone = PresetSlot(kPresetMacro);
    gone.header = SlotHeader::Defaults();
    gone.header.SetName(u"gone");
    // The macro is saved after the model was built and had tried to open once, so finding it below
    // also shows that Open() loads the folder again.
    MacroStore seed(dir.path());
    seed.Load(true);
    seed.AddWithName(u"kept", DefaultMacroSlot());
    seed.Save();
    ASSERT_TRUE(m.Open(SetupMode::kManager, gone));
    // The slot names a macro that the store does not have. Nothing is selected then, rather than
    // the first macro standing in for it.
    EXPECT_EQ(m.Selected(), -1);
    EXPECT_FALSE(m.Enabling().loop);
    EXPECT_FALSE(m.Enabling().recordOptions);
    m.SelectMacro(0);
    EXPECT_TRUE(m.Enabling().loop);

    // The embedded page never enables the playback controls.
    ASSERT_TRUE(m.Open(SetupMode::kEmbeddedManager, gone));
    EXPECT_TRUE(m.Embedded());
    m.SelectMacro(0);
    EXPECT_FALSE(m.Enabling().loop);
    // The record options are on, so a macro is selected; the loop control is off because of the
    // page and not for want of a selection.
    EXPECT_TRUE(m.Enabling().recordOptions);
}

TEST_F(DialogModelTest, EventListEditing) {
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.Open(SetupMode::kManager, PresetSlot(kPresetMacro)));
    m.NewMacro(u"edit");
    m.Rows().Assign({KeyRow(0x0004), KeyRow(0x4004)});
    m.PressRow(0);
    // true inserts after the pressed row: row 0 is pressed, the wait becomes row 1 and the release
    // moves on to row 2. The result is the index of the new row.
    const int delay = m.InsertDelay(true);
    ASSERT_EQ(delay, 1);
    EXPECT_EQ(m.Rows().Row(1).text, "20 ms");
    // The cases edit the same row one after another, and the checks after the loop expect the 7 ms
    // of the last one. A new case belongs before it.
    struct Case {
        const char* typed;
        MacroEvent event;
    };
    // The number is read from the start of the text, past a leading space and without the unit,
    // and kept within 1 to 16383 ms, the 14 bits below 0xC000. So 35 gives 0xC023, 0 gives 1 ms
    // and 20000 gives 0xFFFF; text without a number gives 10 ms.
    for (const Case& c : {Case{"35 ms", 0xC023}, Case{"abc", 0xC00A}, Case{"0", 0xC001},
                          Case{"20000", 0xFFFF}, Case{" 7ms", 0xC007}}) {
        m.EditDelay(delay, c.typed);
        EXPECT_EQ(m.Rows().Row(delay).event, c.event) << c.typed;
    }
    EXPECT_EQ(m.Store().Slot(0).assignment.Event(1), 0xC007);  // every edit encodes

    // Moving the first row up or the last down does nothing.
    m.PressRow(0);
    m.MoveRows(true);
    EXPECT_EQ(m.Rows().Row(0).event, 0x0004);
    m.PressRow(2);
    m.MoveRows(false);
    EXPECT_EQ(m.Rows().Row(2).event, 0x4004);
    // Row 2 can move up: the release changes places with the 7 ms wait, which ends up last.
    m.MoveRows(true);
    EXPECT_EQ(m.Rows().Events(), (std::vector<MacroEvent>{0x0004, 0x4004, 0xC007}));

    // At 125 rows the inserts disappear from the context menu.
    m.Rows().Assign(std::vector<MacroRow>(125, DelayRow(5)));
    m.PressRow(3);
    MacroDialogEnabling e = m.Enabling();
    // Joined with "or" so that one of the three left on fails the check. Editing and deleting add
    // no row and stay available.
    EXPECT_FALSE(e.menuInsertDelay || e.menuRecord || e.insertPanel);
    EXPECT_TRUE(e.menuEditDelay && e.menuDelete);

    answer = 2;
    m.DeleteAllRows();
    EXPECT_EQ(m.Rows().Size(), 125);
    answer = 1;
    m.DeleteAllRows();
    EXPECT_TRUE(m.Rows().Empty());
}

TEST_F(DialogModelTest, InsertPanelRecordsBetweenRowsAndCancelRestores) {
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.Open(SetupMode::kManager, PresetSlot(kPresetMacro)));
    m.NewMacro(u"panel");
    m.Rows().Assign({KeyRow(0x0004), KeyRow(0x4004)});
    // Assign() changes the rows directly, so the macro's record is brought up to date by hand;
    // EditDelay() does that itself.
    m.Encode();
    m.PressRow(0);
    m.OpenPanel(true);
    ASSERT_TRUE(m.PanelOpen());
    m.ChooseInsertMode(InsertMode::kRecordAfter);
    // The same call starts and stops the recording, so the second one below ends it.
    m.PanelRecord();
    ASSERT_TRUE(m.Recorder().Recording());
    uint32_t time = 10;
    Type(0x30, time);  // b between the press and the release of a
    m.PanelRecord();   // stops; the panel stays open
    EXPECT_TRUE(m.PanelOpen());
    // The recorded rows go in as they are: no wait is added where they meet the press and the
    // release of a.
    EXPECT_EQ(m.Rows().Events(), (std::vector<MacroEvent>{0x0004, 0x0005, 0xC028, 0x4005, 0x4004}));
    // Cancel takes the recorded rows out again even though the recording had already been stopped.
    m.PanelCancel();
    EXPECT_FALSE(m.PanelOpen());
    EXPECT_EQ(m.Rows().Events(), (std::vector<MacroEvent>{0x0004, 0x4004}));
    EXPECT_EQ(m.Current().header.Name(), u"panel");

    // A delay inserted from the panel, after the last row.
    m.PressRow(1);
    m.OpenPanel(true);
    m.ChooseInsertMode(InsertMode::kDelayAfter);
    m.SetInsertDelayText("2500");
    m.PanelOk();
    // The panel has a lower limit than EditDelay(): 2500 is cut to 1000 ms, which is 0x3E8.
    EXPECT_EQ(m.Rows().Events(), (std::vector<MacroEvent>{0x0004, 0x4004, 0xC3E8}));
}

TEST_F(DialogModelTest, ExportAndImportIntoAFreshFolder) {
    MacroDialogModel& m = Model(dir / "a");
    ASSERT_TRUE(m.Open(SetupMode::kManager, PresetSlot(kPresetMacro)));
    m.NewMacro(u"walk");
    m.Rows().Assign({KeyRow(0x001A), DelayRow(150), KeyRow(0x401A)});
    m.SetLoopText("7");
    // Brings the assigned rows into the record before the export.
    m.Encode();
    exportChoice = dir / "walk.macro";
    m.ExportMacro();
    ASSERT_TRUE(fs::exists(*exportChoice));
    // A copy, because the next Model() call destroys the model that m refers to.
    const AssignmentSlot exported = m.Current();

    MacroDialogModel& fresh = Model(dir / "b");
    ASSERT_TRUE(fresh.Open(SetupMode::kManager, PresetSlot(kPresetMacro)));
    importChoice = exportChoice;
    fresh.ImportMacro();
    ASSERT_EQ(fresh.Selected(), 0);
    EXPECT_EQ(fresh.Current().header.Name(), u"walk");
    EXPECT_EQ(fresh.Current().assignment, exported.assignment);
    // The wait of 150 ms is 0x96.
    EXPECT_EQ(fresh.Rows().Events(), (std::vector<MacroEvent>{0x001A, 0xC096, 0x401A}));
    EXPECT_EQ(fresh.Current().assignment.RepeatCount(), 7);
    // The loop and playback options are those the dialog showed before the import.
    fresh.SetPlayback(MacroPlayback::kLoopTimes);
    // Confirm() takes the loop count and playback from the page, so both are set to the exported
    // values for the comparison with the stored record below.
    fresh.SetLoopText("7");
    ASSERT_TRUE(fresh.Confirm());
    MacroStore reread(dir / "b");
    ASSERT_TRUE(reread.Load(true));
    EXPECT_EQ(reread.Slot(0).assignment, exported.assignment);

    // A damaged file is refused with a message, and nothing changes.
    std::vector<uint8_t> bytes = ReadFileBytes(*exportChoice).value();
    // One changed bit leaves the file's length as it was, so the refusal has to come from the
    // checksum.
    bytes[10] ^= 1;
    ASSERT_TRUE(WriteFileAtomically(dir / "bad.macro", bytes));
    importChoice = dir / "bad.macro";
    fresh.ImportMacro();
    EXPECT_EQ(fresh.Store().Count(), 1);
    // Both models write to this list, so a single entry also shows that the export and the good
    // import raised no box.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("bad checksum"), std::string::npos);
}

TEST_F(DialogModelTest, LeavingTheEmbeddedPageCommitsTheMacro) {
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.Open(SetupMode::kEmbeddedManager, PresetSlot(kPresetMacro)));
    m.NewMacro(u"page");
    m.ToggleRecording();
    uint32_t time = 10;
    Type(0x1E, time);
    // The recording is still running here. Leaving stops it, puts the rows into the macro and
    // saves it, without a second ToggleRecording().
    m.LeaveEmbedded(true);
    EXPECT_FALSE(m.Recorder().Recording());
    EXPECT_FALSE(capture.IsHookInstalled());
    MacroStore reread(dir.path());
    ASSERT_TRUE(reread.Load(true));
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(reread.Slot(0).header.Name(), u"page");
    EXPECT_EQ(EventsOf(reread.Slot(0).assignment),
              (std::vector<MacroEvent>{0x0004, 0xC028, 0x4004}));
}

// The file messages speak every language of the table and name the file and the reason.
TEST(MacroMessages, FollowTheLanguageAndNameTheFileAndTheReason) {
    // This test has no fixture to reset the language, so it puts the old one back itself. The
    // checks in between are all EXPECT, which do not return early, so the last line is reached.
    const int saved = CurrentLanguage();
    SetCurrentLanguage(0);
    const std::string english = MacroMessageText(MacroMessage::kImportRefused, "/m/a.qor", "short");
    EXPECT_EQ(english, "\"/m/a.qor\" is not a usable macro file (short). Nothing was imported.");
    // Starts at 1 because language 0 supplied the English text used for comparison.
    for (int language = 1; language < kLanguageCount; ++language) {
        SetCurrentLanguage(language);
        for (MacroMessage m : {MacroMessage::kStoreDamaged, MacroMessage::kStoreNotKept,
                               MacroMessage::kImportRefused}) {
            const std::string text = MacroMessageText(m, "/m/a.qor", "short");
            EXPECT_NE(text.find("/m/a.qor"), std::string::npos) << language << ": " << text;
            EXPECT_NE(text.find("short"), std::string::npos) << language << ": " << text;
        }
        // A language that merely repeated the English sentence would pass the searches above but
        // fails here.
        EXPECT_NE(MacroMessageText(MacroMessage::kImportRefused, "/m/a.qor", "short"), english)
            << language;
    }
    SetCurrentLanguage(saved);
}

}  // namespace
}  // namespace zk
