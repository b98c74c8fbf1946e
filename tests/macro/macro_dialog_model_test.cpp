/*
 * Runs the logic behind the macro dialog without a window. A fake key capture delivers key events,
 * the host callbacks answer from fixture fields that a test sets, and macros go to a store in a
 * temporary folder. A typical test opens a page in one mode, edits through the model, confirms,
 * and compares the resulting event codes; several then load the folder with a second store to see
 * what reached the disk.
 */
#include "macro/macro_dialog_model.h"

#include <gtest/gtest.h>

#include "device/preset_assignments.h"
#include "platform/fakes/fake_key_capture.h"
#include "qorlib/atomic_file.h"
#include "qorlib/language_table.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

constexpr int kPresetKeyboardRepeat = 1;
constexpr int kPresetFireButton = 2;
constexpr int kPresetShortcut = 3;

AssignmentSlot PresetSlot(int preset) {
    AssignmentSlot slot;
    slot.assignment = PresetAssignment(preset);
    return slot;
}

std::vector<MacroEvent> EventsOf(const ButtonAssignment& a) {
    std::vector<MacroEvent> out;
    for (size_t i = 0; i < a.eventCount(); ++i)
        out.push_back(a.event(i));
    return out;
}

// The model gets a pointer to capture, so capture is declared before it and outlives it. The
// language is set for each test because the expected texts depend on it, and set to -1 again
// afterwards so that the next test does not inherit it.
class DialogModelTest : public ::testing::Test {
  protected:
    DialogModelTest() { SetCurrentLanguage(0); }
    ~DialogModelTest() override { SetCurrentLanguage(-1); }

    // Builds a new model in place of any earlier one, which is destroyed; whatever a test still
    // needs from the old model has to be copied first. The callbacks read the fixture fields when
    // they are called, so a test can change the answer, the focus or the file choice after the
    // model is built.
    MacroDialogModel& Model(const fs::path& dir) {
        model.emplace(dir, &capture,
                      MacroDialogHost{.messageBox =
                                          [this](const char* skin, const std::string& text) {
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
    // Sends one keystroke: 40 ms held, then 60 ms of pause. The time is passed by reference, so
    // keystrokes typed in a row get increasing time stamps. The key code is 0, and the scan code
    // alone has to identify the key.
    void Type(int scan, uint32_t& time) {
        capture.Press(0, scan, 0, time);
        time += 40;
        capture.Release(0, scan, 0, time);
        time += 60;
    }

    test::TempDir dir;
    FakeKeyCapture capture;
    std::optional<MacroDialogModel> model;
    std::vector<std::string> messages;
    // 1 stands for OK in a message box; tests use 2 for a refusal.
    int answer = 1;
    bool keyFieldFocused = false;
    std::optional<fs::path> importChoice;
    std::optional<fs::path> exportChoice;
};

TEST_F(DialogModelTest, ShortcutFromTheKeyFieldAndTheModifierSwitches) {
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.open(SetupMode::kShortcut, PresetSlot(kPresetShortcut)));
    EXPECT_TRUE(capture.IsHookInstalled());  // capture runs while the key page is open
    EXPECT_FALSE(m.confirm());               // neither key nor modifier

    keyFieldFocused = true;
    m.recorder().updateHold();
    EXPECT_TRUE(capture.IsKeyboardHeld());
    // Ctrl+C typed into the field: the last key pressed is the key; Ctrl is a switch.
    EXPECT_EQ(capture.Press(0x11, 0x1D, 0, 10), true);
    EXPECT_EQ(capture.Press(0x43, 0x2E, 0, 20), true);
    capture.Release(0x43, 0x2E, 0, 30);
    capture.Release(0x11, 0x1D, 0, 40);
    EXPECT_EQ(m.keyName, "C");
    m.setModifier(SlotHeader::kModCtrl, true);
    ASSERT_TRUE(m.confirm());
    const ButtonAssignment& a = m.current().assignment;
    EXPECT_EQ(a.kind(), kCategoryShortcut);
    EXPECT_EQ(a.functionCode(), 0x13);
    EXPECT_EQ(a.repeatCount(), 0);
    // The record has five places: Ctrl fills the first with 0x0100, and C takes the last as
    // 0x0006. The places of unused modifiers stay 0, so the key does not move when a modifier is
    // dropped.
    EXPECT_EQ(EventsOf(a), (std::vector<MacroEvent>{0x0100, 0, 0, 0, 0x0006}));
    EXPECT_EQ(DescribeAssignment(SetupMode::kShortcut, m.current()), "Ctrl+C");

    // "None" drops the modifier from the record but keeps the switch's memory.
    m.setNoModifier(true);
    EXPECT_FALSE(m.modifier(SlotHeader::kModCtrl));
    ASSERT_TRUE(m.confirm());
    EXPECT_EQ(EventsOf(m.current().assignment), (std::vector<MacroEvent>{0, 0, 0, 0, 0x0006}));
    EXPECT_EQ(m.current().header.at(SlotHeader::kModCtrl), 1);
    m.setNoModifier(false);
    EXPECT_TRUE(m.modifier(SlotHeader::kModCtrl));

    // Reopened on that slot, the page shows what it holds.
    const AssignmentSlot saved = m.current();
    m.close();
    EXPECT_FALSE(capture.IsHookInstalled());
    ASSERT_TRUE(m.open(SetupMode::kShortcut, saved));
    EXPECT_EQ(m.keyName, "C");
    EXPECT_EQ(m.keyCode, 0x0006);
}

TEST_F(DialogModelTest, FireButtonAndKeyboardRepeatRecords) {
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.open(SetupMode::kFireButton, PresetSlot(kPresetFireButton)));
    EXPECT_FALSE(capture.IsHookInstalled());
    m.setFireItem(1);
    m.setSpeedText("300");
    EXPECT_EQ(m.speedText, "255");
    m.setLoopText("3");
    ASSERT_TRUE(m.confirm());
    EXPECT_EQ(m.current().assignment.category(), kCategoryFireButton);
    // A click is stored as press, delay, release, delay. 0x2002 is the right button going down and
    // 0x6002 is the same with the release bit 0x4000; the speed is limited to 255, so both delays
    // are 0xC000 plus 0xFF. The loop count is kept apart from the events.
    EXPECT_EQ(EventsOf(m.current().assignment),
              (std::vector<MacroEvent>{0x2002, 0xC0FF, 0x6002, 0xC0FF}));
    EXPECT_EQ(m.current().assignment.repeatCount(), 3);
    EXPECT_EQ(DescribeAssignment(SetupMode::kFireButton, m.current()), "RB Click");

    // A record from the mouse with both the right and the middle bit shows the right button.
    AssignmentSlot both = m.current();
    // 0x2006 holds the bits of the right button (2) and the middle button (4).
    both.assignment.setEvent(0, 0x2006);
    ASSERT_TRUE(m.open(SetupMode::kFireButton, both));
    EXPECT_EQ(m.fireItem, 1);
    EXPECT_EQ(m.speedText, "255");
    EXPECT_EQ(m.loopText, "3");

    ASSERT_TRUE(m.open(SetupMode::kKeyRepeat, PresetSlot(kPresetKeyboardRepeat)));
    EXPECT_FALSE(m.confirm());  // no key yet
    keyFieldFocused = true;
    // The press alone is enough to set the key to A, which is stored as 0x0004; no release has to
    // follow.
    capture.Press(0x41, 0x1E, 0, 10);
    m.setSpeedText("20");
    m.setLoopText("10");
    ASSERT_TRUE(m.confirm());
    EXPECT_EQ(m.current().assignment.category(), kCategoryKeyRepeat);
    EXPECT_EQ(EventsOf(m.current().assignment),
              (std::vector<MacroEvent>{0x0004, 0xC014, 0x4004, 0xC014}));
    EXPECT_EQ(m.current().assignment.repeatCount(), 10);
    EXPECT_EQ(DescribeAssignment(SetupMode::kKeyRepeat, m.current()), "A");
    m.setLoopText("0");
    EXPECT_EQ(m.loopText, "0");  // 0 repeats while the button is held
}

TEST_F(DialogModelTest, RecordANewMacroAndConfirm) {
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.open(SetupMode::kManager, PresetSlot(kPresetMacro)));
    EXPECT_EQ(m.selected(), -1);
    EXPECT_FALSE(m.enabling().loop);  // nothing selected yet

    m.toggleRecording();  // no macro selected: the user is told
    ASSERT_EQ(messages.size(), 1u);
    // Comparing with the language table keeps the check independent of the exact wording.
    EXPECT_EQ(messages[0], "skin_message_hint.ini: " + LanguageText(140));
    EXPECT_FALSE(m.recorder().recording());

    m.newMacro(u"");
    // An empty name adds an unnamed macro and asks for its name; nameEnter then completes it.
    EXPECT_TRUE(m.wantsNameEdit);
    m.nameEnter(u"hi");
    EXPECT_EQ(m.store().list().items, std::vector<std::u16string>{u"hi"});
    m.setPlayback(MacroPlayback::kUntilPressedAgain);

    m.toggleRecording();
    EXPECT_TRUE(m.recorder().recording());
    EXPECT_TRUE(capture.IsKeyboardHeld());
    EXPECT_EQ(m.enabling(), (MacroDialogEnabling{.record = true}));  // all else off
    uint32_t time = 1000;
    Type(0x23, time);  // h
    Type(0x17, time);  // i
    m.toggleRecording();
    EXPECT_FALSE(capture.IsHookInstalled());
    // Delays lie only between events: two keys give four key events and three delays. The 40 ms
    // holds become 0xC028 and the 60 ms pause between h and i becomes 0xC03C; the pause after i
    // leaves no row, since no event follows it.
    EXPECT_EQ(m.rows().events(),
              (std::vector<MacroEvent>{0x000B, 0xC028, 0x400B, 0xC03C, 0x000C, 0xC028, 0x400C}));

    ASSERT_TRUE(m.confirm());
    EXPECT_EQ(m.current().assignment.kind(), kCategoryMacro | kKindRepeatUntilPress);
    EXPECT_EQ(m.current().header.name(), u"hi");
    // Only the folder connects this store with the model, so it proves that confirm saved the
    // macro.
    MacroStore reread(dir.path());
    ASSERT_TRUE(reread.load(true));
    EXPECT_EQ(EventsOf(reread.slot(0).assignment), m.rows().events());
}

TEST_F(DialogModelTest, NameEditingRules) {
    MacroStore seed(dir.path());
    seed.load(true);
    seed.addWithName(u"jump", DefaultMacroSlot());
    seed.save();
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.open(SetupMode::kManager, PresetSlot(kPresetMacro)));

    // Escape right after New removes the new macro again.
    m.selectMacro(0);
    m.newMacro(u"");
    EXPECT_EQ(m.store().count(), 2);
    m.nameEscape();
    EXPECT_EQ(m.store().count(), 1);
    EXPECT_EQ(m.selected(), 0);

    // A name in use: shown as clashing; Enter selects its macro and drops the unnamed new one.
    m.newMacro(u"");
    EXPECT_TRUE(m.nameClashes(u"jump"));
    EXPECT_FALSE(m.nameClashes(u"run"));
    m.nameEnter(u"jump");
    EXPECT_EQ(m.store().count(), 1);
    EXPECT_EQ(m.selected(), 0);

    // An empty name gives an unnamed macro its default name.
    m.newMacro(u"");
    m.nameEnter(u"");
    EXPECT_EQ(m.store().list().items, (std::vector<std::u16string>{u"jump", u"New-00001"}));

    // Delete asks first; anything but OK keeps the macro.
    answer = 2;
    m.deleteMacro();
    EXPECT_EQ(m.store().count(), 2);
    answer = 1;
    m.deleteMacro();
    EXPECT_EQ(m.store().list().items, std::vector<std::u16string>{u"jump"});
}

TEST_F(DialogModelTest, OpeningRules) {
    MacroDialogModel& m = Model(dir.path());
    EXPECT_FALSE(m.open(SetupMode::kSelect, PresetSlot(kPresetMacro)));  // empty store

    AssignmentSlot gone = PresetSlot(kPresetMacro);
    gone.header = SlotHeader::Defaults();
    gone.header.setName(u"gone");
    // The store is filled after the first open, so the second one has to read the folder again to
    // find kept.
    MacroStore seed(dir.path());
    seed.load(true);
    seed.addWithName(u"kept", DefaultMacroSlot());
    seed.save();
    ASSERT_TRUE(m.open(SetupMode::kManager, gone));
    // The slot names a macro that the store does not have; the page opens all the same, with
    // nothing selected and the controls off until a macro is chosen.
    EXPECT_EQ(m.selected(), -1);
    EXPECT_FALSE(m.enabling().loop);
    EXPECT_FALSE(m.enabling().recordOptions);
    m.selectMacro(0);
    EXPECT_TRUE(m.enabling().loop);

    // The embedded page never enables the playback controls.
    ASSERT_TRUE(m.open(SetupMode::kEmbeddedManager, gone));
    EXPECT_TRUE(m.embedded());
    m.selectMacro(0);
    EXPECT_FALSE(m.enabling().loop);
    EXPECT_TRUE(m.enabling().recordOptions);
}

TEST_F(DialogModelTest, EventListEditing) {
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.open(SetupMode::kManager, PresetSlot(kPresetMacro)));
    m.newMacro(u"edit");
    m.rows().assign({KeyRow(0x0004), KeyRow(0x4004)});
    m.pressRow(0);
    // With true the delay goes after the pressed row, so it lands at index 1.
    const int delay = m.insertDelay(true);
    ASSERT_EQ(delay, 1);
    EXPECT_EQ(m.rows().row(1).text, "20 ms");
    struct Case {
        const char* typed;
        MacroEvent event;
    };
    // Leading spaces and a trailing unit are ignored, and the value is kept between 1 and 16383,
    // the 14 bits beside 0xC000: 35 gives 0x23, 0 is raised to 1 and 20000 is capped at 0x3FFF.
    // Text without a number gives 10 ms.
    for (const Case& c : {Case{"35 ms", 0xC023}, Case{"abc", 0xC00A}, Case{"0", 0xC001},
                          Case{"20000", 0xFFFF}, Case{" 7ms", 0xC007}}) {
        m.editDelay(delay, c.typed);
        EXPECT_EQ(m.rows().row(delay).event, c.event) << c.typed;
    }
    EXPECT_EQ(m.store().slot(0).assignment.event(1), 0xC007);  // every edit encodes

    // Moving the first row up or the last down does nothing.
    m.pressRow(0);
    m.moveRows(true);
    EXPECT_EQ(m.rows().row(0).event, 0x0004);
    m.pressRow(2);
    m.moveRows(false);
    EXPECT_EQ(m.rows().row(2).event, 0x4004);
    // Row 2 is still the pressed row after the refused move down, so this lifts the release over
    // the delay.
    m.moveRows(true);
    EXPECT_EQ(m.rows().events(), (std::vector<MacroEvent>{0x0004, 0x4004, 0xC007}));

    // At 125 rows the inserts disappear from the context menu.
    m.rows().assign(std::vector<MacroRow>(125, DelayRow(5)));
    m.pressRow(3);
    MacroDialogEnabling e = m.enabling();
    EXPECT_FALSE(e.menuInsertDelay || e.menuRecord || e.insertPanel);
    EXPECT_TRUE(e.menuEditDelay && e.menuDelete);

    answer = 2;
    m.deleteAllRows();
    EXPECT_EQ(m.rows().size(), 125);
    answer = 1;
    m.deleteAllRows();
    EXPECT_TRUE(m.rows().empty());
}

TEST_F(DialogModelTest, InsertPanelRecordsBetweenRowsAndCancelRestores) {
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.open(SetupMode::kManager, PresetSlot(kPresetMacro)));
    m.newMacro(u"panel");
    m.rows().assign({KeyRow(0x0004), KeyRow(0x4004)});
    // rows().assign bypasses the dialog's editing methods, so the rows are encoded into the macro
    // by hand before the panel opens.
    m.encode();
    m.pressRow(0);
    m.openPanel(true);
    ASSERT_TRUE(m.panelOpen());
    m.chooseInsertMode(InsertMode::kRecordAfter);
    m.panelRecord();
    ASSERT_TRUE(m.recorder().recording());
    uint32_t time = 10;
    Type(0x30, time);  // b between the press and the release of a
    m.panelRecord();   // stops; the panel stays open
    EXPECT_TRUE(m.panelOpen());
    // The new rows stand between the old ones without any delay towards them; only the 40 ms
    // within the keystroke is kept.
    EXPECT_EQ(m.rows().events(), (std::vector<MacroEvent>{0x0004, 0x0005, 0xC028, 0x4005, 0x4004}));
    m.panelCancel();
    EXPECT_FALSE(m.panelOpen());
    EXPECT_EQ(m.rows().events(), (std::vector<MacroEvent>{0x0004, 0x4004}));
    EXPECT_EQ(m.current().header.name(), u"panel");

    // A delay inserted from the panel, after the last row.
    m.pressRow(1);
    m.openPanel(true);
    m.chooseInsertMode(InsertMode::kDelayAfter);
    m.setInsertDelayText("2500");
    m.panelOk();
    // 2500 typed in the panel becomes 0xC3E8, which is 1000 ms: the limit here is lower than for
    // an edited row.
    EXPECT_EQ(m.rows().events(), (std::vector<MacroEvent>{0x0004, 0x4004, 0xC3E8}));
}

TEST_F(DialogModelTest, ExportAndImportIntoAFreshFolder) {
    MacroDialogModel& m = Model(dir / "a");
    ASSERT_TRUE(m.open(SetupMode::kManager, PresetSlot(kPresetMacro)));
    m.newMacro(u"walk");
    m.rows().assign({KeyRow(0x001A), DelayRow(150), KeyRow(0x401A)});
    m.setLoopText("7");
    m.encode();
    exportChoice = dir / "walk.macro";
    m.exportMacro();
    ASSERT_TRUE(fs::exists(*exportChoice));
    // Copied because the next Model call destroys the model that current() belongs to.
    const AssignmentSlot exported = m.current();

    MacroDialogModel& fresh = Model(dir / "b");
    ASSERT_TRUE(fresh.open(SetupMode::kManager, PresetSlot(kPresetMacro)));
    importChoice = exportChoice;
    fresh.importMacro();
    ASSERT_EQ(fresh.selected(), 0);
    EXPECT_EQ(fresh.current().header.name(), u"walk");
    EXPECT_EQ(fresh.current().assignment, exported.assignment);
    EXPECT_EQ(fresh.rows().events(), (std::vector<MacroEvent>{0x001A, 0xC096, 0x401A}));
    EXPECT_EQ(fresh.current().assignment.repeatCount(), 7);
    // The loop and playback options are those the dialog showed before the import.
    fresh.setPlayback(MacroPlayback::kLoopTimes);
    fresh.setLoopText("7");
    // Confirm takes the options that the dialog shows, hence the two calls before it; with them
    // the stored macro equals the exported one.
    ASSERT_TRUE(fresh.confirm());
    MacroStore reread(dir / "b");
    ASSERT_TRUE(reread.load(true));
    EXPECT_EQ(reread.slot(0).assignment, exported.assignment);

    // A damaged file is refused with a message, and nothing changes.
    std::vector<uint8_t> bytes = ReadFileBytes(*exportChoice).value();
    // One flipped bit leaves the length alone, so the checksum has to catch the damage.
    bytes[10] ^= 1;
    ASSERT_TRUE(WriteFileAtomically(dir / "bad.macro", bytes));
    importChoice = dir / "bad.macro";
    fresh.importMacro();
    EXPECT_EQ(fresh.store().count(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("bad checksum"), std::string::npos);
}

TEST_F(DialogModelTest, LeavingTheEmbeddedPageCommitsTheMacro) {
    MacroDialogModel& m = Model(dir.path());
    ASSERT_TRUE(m.open(SetupMode::kEmbeddedManager, PresetSlot(kPresetMacro)));
    m.newMacro(u"page");
    m.toggleRecording();
    uint32_t time = 10;
    Type(0x1E, time);
    // The recording is still running and nothing has been confirmed, so leaving has to stop it,
    // encode the rows and save them in one call.
    m.leaveEmbedded(true);
    EXPECT_FALSE(m.recorder().recording());
    EXPECT_FALSE(capture.IsHookInstalled());
    MacroStore reread(dir.path());
    ASSERT_TRUE(reread.load(true));
    ASSERT_EQ(reread.count(), 1);
    EXPECT_EQ(reread.slot(0).header.name(), u"page");
    EXPECT_EQ(EventsOf(reread.slot(0).assignment),
              (std::vector<MacroEvent>{0x0004, 0xC028, 0x4004}));
}

}  // namespace
}  // namespace zk
