/*
 * Feeds key events with hand-picked time stamps into a recorder through a fake key capture, then
 * checks the rows that come out. An event travels from the fake to the recorder, which adds rows
 * to the shared list or passes the key to a key field through the fixture's callbacks. The
 * recording options sit in the shared slot and must be set before the keys they are meant to
 * affect. The fake also shows whether the hook is installed and the keyboard held. The last two
 * tests work on the row list without a recorder.
 */
#include "macro/macro_recorder.h"

#include <gtest/gtest.h>

#include "macro/macro_store.h"
#include "platform/fakes/fake_key_capture.h"

namespace zk {
namespace {

constexpr int kScanA = 0x1E;       // keyboard usage 0x04
constexpr int kScanB = 0x30;       // keyboard usage 0x05
constexpr int kScanHangul = 0x72;  // usage 0x90, a language key
constexpr int kScanHanja = 0x71;   // usage 0x91

// Events are 16-bit codes: a key press is its usage, a release adds 0x4000, and a delay is 0xC000
// plus the milliseconds. A held for 600 ms therefore gives 0x0004, 0xC258, 0x4004.
class RecorderTest : public ::testing::Test {
  protected:
    RecorderTest()
        : slot(DefaultMacroSlot()),
          recorder(&capture, slot, rows,
                   {.windowActive = [this] { return windowActive; },
                    .keyFieldFocused = [this] { return keyFieldFocused; },
                    .keyFieldKey =
                        [this](const std::string& name, MacroEvent press) {
                            keyFieldName = name;
                            keyFieldCode = press;
                        },
                    .rowsChanged = {},
                    .recordingStopped = [this] { ++stops; }}) {}

    // The answer has three values: true means the key is swallowed, false that the desktop also
    // gets it, and nullopt that no capture is installed to take it.
    std::optional<bool> Press(int scan, uint32_t time) { return capture.Press(0, scan, 0, time); }
    std::optional<bool> Release(int scan, uint32_t time) {
        return capture.Release(0, scan, 0, time);
    }
    std::vector<MacroEvent> Events() const { return rows.Events(); }
    void SetFlags(uint8_t flags, uint32_t fixedMs = 20) {
        // This changes the slot after the recorder was built, so the tests depend on the recorder
        // working with this very object.
        slot.header.At(SlotHeader::kRecordFlags) = flags;
        slot.header.SetFixedDelayMs(fixedMs);
    }

    FakeKeyCapture capture;
    AssignmentSlot slot;
    MacroRowList rows;
    bool windowActive = true;
    bool keyFieldFocused = false;
    std::string keyFieldName;
    MacroEvent keyFieldCode = 0;
    int stops = 0;
    // Declared last because members are built in order: the capture, slot, rows and flags it is
    // given or reads through callbacks must exist before it and outlive it.
    MacroRecorder recorder;
};

TEST_F(RecorderTest, KeysBecomeRowsWithTheirDelays) {
    SetFlags(SlotHeader::kRecordDelays);
    recorder.Start(-1);
    // Held A: the auto-repeat presses are ignored; a long pause is capped at 5000 ms.
    EXPECT_EQ(Press(kScanA, 1000), true);
    // The delay counts from the first press: 1600 - 1000 gives 600 ms, while counting from the
    // repeat at 1530 would give 70.
    EXPECT_EQ(Press(kScanA, 1500), true);
    EXPECT_EQ(Press(kScanA, 1530), true);
    Release(kScanA, 1600);
    // The gap here is 7600 - 1600 = 6000 ms, which is over the cap.
    Press(kScanB, 7600);
    Release(kScanB, 7600);  // same time stamp: no delay row
    EXPECT_EQ(Events(), (std::vector<MacroEvent>{0x0004, 0xC000 | 600, 0x4004, 0xC000 | 5000,
                                                 0x0005, 0x4005}));
    EXPECT_EQ(rows.Row(0).text, "A");
    EXPECT_EQ(rows.Row(1).text, "600 ms");
    EXPECT_EQ(rows.Row(2).kind, MacroRowKind::kKeyRelease);
    EXPECT_EQ(rows.Current(), 5);  // the last key row is selected

    // Time stamps wrap like the desktop's clock.
    rows.Clear();
    // Switching the capture on again also forgets the last time stamp, so the next press starts
    // without a delay row.
    recorder.SetCapture(true, true);
    Press(kScanA, 0xFFFFFFF0u);
    // Unsigned subtraction carries across the wrap: 0x10 - 0xFFFFFFF0 = 0x20, or 32 ms.
    Release(kScanA, 0x10);
    EXPECT_EQ(Events(), (std::vector<MacroEvent>{0x0004, 0xC000 | 0x20, 0x4004}));
}

TEST_F(RecorderTest, FixedAndNoDelayOptions) {
    SetFlags(SlotHeader::kRecordDelays | SlotHeader::kRecordFixedDelay, 50);
    recorder.Start(-1);
    Press(kScanA, 100);
    Release(kScanA, 900);
    // The fixed delay of 50 ms (0x32) replaces gaps of 800 ms and 1 ms alike, but a gap of zero
    // still adds no row.
    Press(kScanB, 901);
    Release(kScanB, 901);
    EXPECT_EQ(Events(), (std::vector<MacroEvent>{0x0004, 0xC032, 0x4004, 0xC032, 0x0005, 0x4005}));

    rows.Clear();
    SetFlags(0);
    recorder.SetCapture(true, true);
    Press(kScanA, 100);
    Release(kScanA, 900);
    // The press alone yields both press and release, with no delay between them because delays are
    // switched off.
    Press(kScanHangul, 950);
    EXPECT_EQ(Events(), (std::vector<MacroEvent>{0x0004, 0x4004, 0x0090, 0x4090}));
}

TEST_F(RecorderTest, LanguageKeysRecordAWholeTapForEveryReport) {
    SetFlags(SlotHeader::kRecordDelays);
    recorder.Start(-1);
    Press(kScanHanja, 100);
    Release(kScanHanja, 180);
    // Press and release reports each become a full tap with 10 ms (0x0A) inside; the 80 ms (0x50)
    // between the reports is the real gap.
    EXPECT_EQ(Events(),
              (std::vector<MacroEvent>{0x0091, 0xC00A, 0x4091, 0xC050, 0x0091, 0xC00A, 0x4091}));
}

TEST_F(RecorderTest, RecordingStopsAtTheRowLimit) {
    SetFlags(0);
    // One row short of the limit of 125, so the next key both fits and ends the recording.
    std::vector<MacroRow> full(124, DelayRow(5));
    rows.Assign(full);
    recorder.Start(-1);
    Press(kScanA, 10);
    EXPECT_EQ(rows.Size(), 125);
    EXPECT_FALSE(recorder.Recording());
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(capture.IsHookInstalled());
    EXPECT_FALSE(capture.IsKeyboardHeld());
    EXPECT_EQ(Press(kScanB, 20), std::nullopt);  // nobody listens any more
    // A full list refuses further rows and answers -1 instead of an index.
    EXPECT_EQ(rows.Insert(-1, DelayRow(1)), -1);
}

TEST_F(RecorderTest, RecordingAtAnInsertPositionAdvancesIt) {
    SetFlags(SlotHeader::kRecordDelays);
    rows.Assign({KeyRow(0x0006), KeyRow(0x4006)});
    recorder.Start(1);  // before the second row
    Press(kScanA, 10);
    // The release adds two rows, a 20 ms delay (0x14) and the key, so the position moves from 2 to
    // 4 and still points before 0x4006.
    Release(kScanA, 30);
    EXPECT_EQ(Events(), (std::vector<MacroEvent>{0x0006, 0x0004, 0xC014, 0x4004, 0x4006}));
    EXPECT_EQ(recorder.InsertPosition(), 4);
    EXPECT_EQ(rows.Current(), 3);
    EXPECT_EQ(rows.SelectedRows(), std::vector<int>{3});
}

TEST_F(RecorderTest, KeysAreSwallowedOnlyByOurActiveWindow) {
    recorder.Start(-1);
    EXPECT_TRUE(capture.IsKeyboardHeld());  // held before the first key
    EXPECT_EQ(Press(kScanA, 10), true);
    windowActive = false;
    // The fake keeps its own idea of the active window, so it must change together with the flag
    // that the recorder's callback reads.
    capture.SetWindowActive(false);
    EXPECT_EQ(Release(kScanA, 20), false);  // recorded, but the desktop keeps it
    EXPECT_EQ(rows.Size(), 3);

    // Losing the application removes the capture; coming back restores it with fresh timing.
    recorder.OnApplicationActive(false);
    EXPECT_FALSE(capture.IsHookInstalled());
    EXPECT_EQ(Press(kScanB, 5000), std::nullopt);
    windowActive = true;
    capture.SetWindowActive(true);
    recorder.OnApplicationActive(true);
    EXPECT_TRUE(capture.IsHookInstalled());
    EXPECT_TRUE(capture.IsKeyboardHeld());
    EXPECT_EQ(Press(kScanB, 9000), true);
    EXPECT_EQ(rows.Row(rows.Size() - 1).event, 0x0005);
    EXPECT_EQ(rows.Row(rows.Size() - 2).event, 0x4004);  // no delay row after the return

    recorder.Stop();
    EXPECT_FALSE(capture.IsKeyboardHeld());
    EXPECT_FALSE(capture.IsHookInstalled());
}

TEST_F(RecorderTest, TheKeyFieldTakesPressesWithoutRecording) {
    recorder.SetCapture(true, true);
    // SetCapture without Start installs the capture but records nothing, so keys pass through
    // until the key field has the focus.
    EXPECT_FALSE(capture.IsKeyboardHeld());  // nothing to swallow yet
    EXPECT_EQ(Press(kScanA, 10), false);
    keyFieldFocused = true;
    // The focus flag is merely polled through a callback; the hold does not follow it until
    // UpdateHold is called.
    recorder.UpdateHold();
    EXPECT_TRUE(capture.IsKeyboardHeld());
    // Left Alt, then Tab: both land in the field and neither reaches the window manager.
    EXPECT_EQ(capture.Press(0x12, 0x38, 0, 20), true);
    EXPECT_EQ(keyFieldName, "L-ALT");
    EXPECT_EQ(keyFieldCode, 0x00E2);
    EXPECT_EQ(capture.Press(0x09, 0x0F, 0, 30), true);
    EXPECT_EQ(keyFieldName, "TAB");
    EXPECT_EQ(capture.Release(0x09, 0x0F, 0, 40), true);
    EXPECT_EQ(keyFieldName, "TAB");  // releases change nothing
    EXPECT_TRUE(rows.Empty());
    // A media key keeps its consumer page.
    EXPECT_EQ(capture.Press(0, 0x20, kHookFlagExtended | kHookFlagInjected, 50), true);
    // The 0x1000 bit keeps this apart from the keyboard usage with the same low byte, 0x00E2,
    // which was Left Alt above.
    EXPECT_EQ(keyFieldCode, 0x10E2);

    keyFieldFocused = false;
    recorder.UpdateHold();
    EXPECT_FALSE(capture.IsKeyboardHeld());
}

TEST(MacroRows, AssignmentsShowAsRowsAndBack) {
    ButtonAssignment a;
    const std::vector<MacroEvent> events = {0x0004, 0xC00A, 0x8001, 0x00FF,
                                            0x2002, 0x6002, 0x10E2, 0x4004};
    for (size_t i = 0; i < events.size(); ++i)
        a.SetEvent(i, events[i]);
    a.SetEventCount(static_cast<uint8_t>(events.size()));
    bool sawDelay = false;
    MacroRowList list;
    list.Assign(RowsOfAssignment(a, &sawDelay));
    EXPECT_TRUE(sawDelay);
    // The unused event and the key without a name are dropped.
    EXPECT_EQ(list.Events(),
              (std::vector<MacroEvent>{0x0004, 0xC00A, 0x2002, 0x6002, 0x10E2, 0x4004}));
    EXPECT_EQ(list.Row(2).text, "Right");
    EXPECT_EQ(list.Row(3).kind, MacroRowKind::kMouseRelease);
    EXPECT_EQ(list.Row(4).text, "Mute");
    // The packed value carries the event in its upper 16 bits.
    EXPECT_EQ(list.Row(1).Value(), 0xC00A0002u);
}

TEST(MacroRows, DeleteAndMoveSelections) {
    MacroRowList list;
    list.Assign({DelayRow(1), DelayRow(2), DelayRow(3), DelayRow(4)});
    auto delays = [&] {
        std::vector<int> out;
        // The mask strips the two marker bits, leaving the milliseconds.
        for (MacroEvent e : list.Events())
            out.push_back(e & kMaxDelayMs);
        return out;
    };
    list.SelectOnly(0);
    EXPECT_FALSE(list.MoveSelection(true));  // the first row cannot go up
    list.SetSelected(1, true);
    // Both selected rows move as a block: row 3 jumps above them, and the selection follows to
    // positions 1 and 2.
    EXPECT_TRUE(list.MoveSelection(false));
    EXPECT_EQ(delays(), (std::vector<int>{3, 1, 2, 4}));
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 2}));
    list.SelectOnly(3);
    EXPECT_FALSE(list.MoveSelection(false));  // nor the last one down

    list.SelectOnly(2);
    list.SetSelected(3, true);
    EXPECT_TRUE(list.RemoveSelected());
    EXPECT_EQ(delays(), (std::vector<int>{3, 1}));
    EXPECT_EQ(list.Current(), 1);  // the first removed position was past the end
    // A delay has 14 bits, so 20000 is cut to 16383 (0x3FFF), and a delay of zero is raised to 1
    // ms.
    EXPECT_EQ(DelayRow(20000).event, 0xFFFF);
    EXPECT_EQ(DelayRow(0).text, "1 ms");
}

}  // namespace
}  // namespace zk
