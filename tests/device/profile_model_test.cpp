/*
 * Pins down the byte layout of a profile and the rules for moving data between its parts. A button
 * is kept twice, as a slot for the host and as a record in the device image: a rebuild copies
 * slots into records and renews the sums, while adopting the mirror goes the other way, from the
 * mouse's bytes into slots, records and the saved file. Recording versions of the importer and the
 * applier show when the model calls out. Offsets are written as plain numbers, so a shifted field
 * fails here.
 */
#include "device/profile_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "device/assignment_menu.h"
#include "device/preset_assignments.h"
#include "device/profile_files.h"
#include "device/utf16_field.h"
#include "qorlib/byte_order.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

// Builds a record from its leading bytes; the rest keep the values of a default ButtonAssignment.
// The copy has no bound of its own, so the head must not be longer than a record.
ButtonAssignment Record(std::vector<uint8_t> head) {
    ButtonAssignment r;
    std::copy(head.begin(), head.end(), r.bytes.begin());
    return r;
}

TEST(ProfileRecords, FactorySettingsBlockAndSums) {
    // The last two bytes are the sum, low byte first. The 21 bytes before them add up to 0x3FB,
    // and 0x3626 + 0x3FB = 0x3A21, stored as 21 3A.
    const std::vector<uint8_t> expected = {0x08, 0x00, 0x01, 0x04, 0x04, 0x01, 0x90, 0x01,
                                           0xFF, 0xFF, 0x00, 0x01, 0x40, 0x06, 0x00, 0xFF,
                                           0x00, 0x00, 0x0A, 0x0A, 0x00, 0x21, 0x3A};
    SettingsBlock s = SettingsBlock::Factory();
    EXPECT_EQ(std::vector<uint8_t>(s.bytes.begin(), s.bytes.end()), expected);
    // DPI values are stored low byte first: 90 01 is 0x0190 = 400 and 40 06 is 0x0640 = 1600.
    EXPECT_EQ(s.DpiValue(0), 400);
    EXPECT_EQ(s.DpiValue(1), 1600);

    const uint8_t zero = 0;
    // The sum starts from 0x3626 rather than from zero, so a block of zero bytes does not carry a
    // sum of zero.
    EXPECT_EQ(ProfileSum(std::span(&zero, 1)), 0x3626);
    // Two buttons share a block of 0x200 bytes, the second one 0xFE bytes in. Index 15 is in block
    // 7: 0xC000 + 7 * 0x200 + 0xFE = 0xCEFE.
    EXPECT_EQ(ButtonRecordAddress(8), 0xC0FE);   // button 9
    EXPECT_EQ(ButtonRecordAddress(15), 0xCEFE);  // button 16
    EXPECT_EQ(ButtonRecordAddress(0), 0xC000);
}

TEST(ProfileRecords, FactoryProfilesLayout) {
    ProfileModel model;
    for (int n = 0; n < kProfileCount; ++n) {
        const ProfileImage& p = model.profiles[n];
        EXPECT_EQ(Utf16ToUtf8(p.NameText()), "PROFILE" + std::to_string(n + 1));
        std::vector<uint8_t> bytes = p.ToBytes();
        // The tail adds up as follows: device image from 39228, 8 blocks of 512 bytes, to 43324;
        // 23 settings bytes to 43347; 47 bytes of host fields to 43394; then the 2-byte sum, 43396
        // in all.
        ASSERT_EQ(bytes.size(), 43396u);
        EXPECT_EQ(GetU16LE(bytes, 43394), ProfileSum(std::span(bytes).first(43394)));
        // The name is the first field; the settings and the host fields sit at their offsets.
        EXPECT_EQ(bytes[0], 'P');
        EXPECT_EQ(bytes[43324], 0x08);
        EXPECT_EQ(GetU32LE(bytes, 43347), 10u);                     // cursorSpeed
        EXPECT_EQ(GetU32LE(bytes, 43347 + 5), 550u);                // doubleClickMs
        EXPECT_EQ(GetU32LE(bytes, 43347 + 14 + 4 * 6), 0xFF00FFu);  // magenta
        EXPECT_EQ(bytes[43347 + 46], 4);                            // savedLightBright
    }
    const ProfileImage& p = model.profiles[0];
    std::vector<uint8_t> bytes = p.ToBytes();
    for (int b = 0; b < kButtonCount; ++b) {
        // The same preset must be found in both copies of the button. For b = 15 the slot's record
        // starts at 1084 + 4200 + 300 + 46 = 5630 and the device record at 39228 + 0xEFE = 43066.
        const ButtonAssignment& preset = PresetAssignment(FactoryPresetOfButton(b));
        // Slot of button b at 1084 + 600 (b mod 8) + 300 (b div 8); its record after the header.
        size_t slot = 1084 + 600 * (b % 8) + 300 * (b / 8) + 46;
        EXPECT_TRUE(std::equal(preset.bytes.begin(), preset.bytes.end(), bytes.begin() + slot))
            << "button " << b;
        size_t record = 39228 + (ButtonRecordAddress(b) - 0xC000);
        EXPECT_TRUE(std::equal(preset.bytes.begin(), preset.bytes.end(), bytes.begin() + record))
            << "button " << b;
    }
    EXPECT_EQ(p.slots[15].assignment.FunctionCode(), 78);  // button 16: switch window
    // A factory profile comes with its block sums already in place, ready for the mouse without a
    // rebuild.
    for (int j = 0; j < kBlockCount; ++j) {
        EXPECT_TRUE(BlockSumIsValid(p.Block(j)));
    }
}

TEST(ProfileRecords, TextFieldsAreCutAndTerminated) {
    ProfileImage p;
    p.SetNameText(u"ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 characters
    EXPECT_EQ(p.NameText(), u"ABCDEFGHIJKLMNOPQRST");
    // Twenty UTF-16 units fill bytes 0 to 39, so the terminator is at byte 40 and must survive the
    // cut.
    EXPECT_EQ(GetU16LE(p.name, 40), 0);
    p.SetProgramPathText(std::u16string(600, u'x'));
    // The path holds 520 units, which puts its terminator at byte 1040; the other 80 of the 600
    // are dropped.
    EXPECT_EQ(p.ProgramPathText().size(), 520u);
    EXPECT_EQ(GetU16LE(p.programPath, 1040), 0);
}

TEST(ProfileRecords, PresetsAgreeWithTheirMenuItems) {
    for (const AssignmentMenuItem& item : AssignmentMenuItems()) {
        // An item with a negative number has no preset to look up, and the macro preset is left
        // out of the comparison.
        if (item.preset < 0 || item.preset == kPresetMacro) {
            continue;
        }
        // A leaf's caption is the text of its preset's function code.
        EXPECT_EQ(PresetAssignment(item.preset).FunctionCode(), item.textId) << item.name;
    }
    const ButtonAssignment& dbl = PresetAssignment(9);
    EXPECT_EQ(dbl.RepeatCount(), 2);
    EXPECT_EQ(dbl.EventCount(), 4);
    // Events count from 0, so index 3 is the last of the four.
    EXPECT_EQ(dbl.Event(3), 0xC014);
    for (int row = 0; row <= 3; ++row) {
        EXPECT_EQ(PresetAssignment(row).EventCount(), 0);
        // These presets have no events, yet the bytes behind the event count are not zero. They
        // are part of the record and must not be cleared as unused.
        EXPECT_EQ(PresetAssignment(row).bytes[4], 0x0A);
        EXPECT_EQ(PresetAssignment(row).bytes[5], 0xC0);
    }
    EXPECT_EQ(PresetAssignment(38).EventCount(), 9);
}

TEST(ProfileRecords, MenuVisibilityForTheSupportedMouse) {
    MenuDeviceTraits mouse;  // function groups, no DPI, report rate or shift
    // The traits are captured by reference, so the changes to them further down take effect in
    // later calls.
    auto visible = [&](const char* name) {
        return IsAssignmentMenuItemVisible(FindAssignmentMenuItem(name), mouse);
    };
    EXPECT_TRUE(visible("MacroManagement"));
    EXPECT_TRUE(visible("Copy"));
    EXPECT_TRUE(visible("MouseBtnLeft"));
    EXPECT_FALSE(visible("Dpi"));
    EXPECT_FALSE(visible("DpiCycle"));
    EXPECT_FALSE(visible("ReportRate"));
    EXPECT_FALSE(visible("Shift"));
    EXPECT_FALSE(visible("MacroSelect"));  // inside the hidden group
    EXPECT_FALSE(visible("Print"));
    mouse.showsDpiGroup = true;
    EXPECT_TRUE(visible("DpiInc"));
    // The function groups outrank the DPI switch: without them DpiInc is hidden again although
    // showsDpiGroup is still set.
    mouse.hasFunctionGroups = false;
    EXPECT_FALSE(visible("DpiInc"));
    EXPECT_FALSE(visible("FireButton"));
}

TEST(RepairAssignment, Cases) {
    struct Case {
        const char* what;
        std::vector<uint8_t> head;
        bool changed;
        uint8_t functionCode;
    };
    // In a head, byte 0 is the category with flag bits, byte 1 the function code, byte 2 the
    // repeat count and byte 3 the number of events, each event taking two bytes after that. Where
    // byte 1 is 0 the repair has to work the code out from the rest. Code 0x0E is already known,
    // so that record stays as it is, even with 9 repeats.
    const Case cases[] = {
        {"click", {0x00, 0x00, 0x00, 0x01, 0x01, 0x20}, true, 13},
        {"macro regardless of events", {0x08, 0x00, 0x03, 0x02, 0x04, 0x00, 0x04, 0x40}, true, 7},
        {"macro with repeat-until-press bit", {0x88, 0x00, 0x00, 0x00}, true, 7},
        {"play/pause", {0x05, 0x00, 0x00, 0x01, 0xCD, 0x10}, true, 25},
        {"known code is kept", {0x00, 0x0E, 0x09, 0x01, 0x01, 0x20}, false, 14},
        {"repeat count differs: button off", {0x00, 0x00, 0x01, 0x01, 0x01, 0x20}, true, 77},
        {"unknown category: button off", {0x0C, 0x00, 0x00, 0x01, 0x01, 0x20}, true, 77},
        {"keyboard repeat template", {0x04, 0x00, 0x00, 0x00}, true, 17},
    };
    for (const Case& c : cases) {
        ButtonAssignment r = Record(c.head);
        EXPECT_EQ(RepairAssignment(r), c.changed) << c.what;
        EXPECT_EQ(r.FunctionCode(), c.functionCode) << c.what;
    }
    ButtonAssignment off = Record({0x0C, 0x00, 0x00, 0x01, 0x01, 0x20});
    RepairAssignment(off);
    // Comparing the whole record shows that an unknown one is replaced completely, not just given
    // function code 77.
    EXPECT_EQ(off, PresetAssignment(kPresetButtonOff));
}

// Counts its calls and leaves a fixed name in the slot it is handed, which shows both that the
// model asked for a decode and for which button.
class RecordingImporter : public DeviceMacroImporter {
  public:
    void ImportDeviceMacro(AssignmentSlot& slot) override {
        ++calls;
        slot.header.SetName(u"[00000]");
    }
    int calls = 0;
};

// Keeps the profile indices in the order of the calls, so a wrong profile and a repeated call both
// show up.
class RecordingApplier : public HostSettingsApplier {
  public:
    void ApplyHostSettings(int profile) override { applied.push_back(profile); }
    std::vector<int> applied;
};

TEST(AdoptMirror, WrongSumChangesNothing) {
    test::TempDir dir;
    ProfileModel model;
    model.activeProfile = 2;
    model.SetMirrorFromProfile(2);
    // One flipped bit without a new block sum. The sums have to be checked before anything is
    // copied, or the profile would be left half adopted.
    model.mirror.Block(3)[17] ^= 0x01;
    ProfileImage before = model.profiles[2];
    EXPECT_FALSE(model.AdoptMirror(dir.path()));
    EXPECT_EQ(model.profiles[2], before);
    EXPECT_FALSE(std::filesystem::exists(ProfileFileName(dir.path(), 2)));

    // Refilling the mirror removes the first damage, so the next refusal can only come from the
    // settings, which have a sum of their own.
    model.SetMirrorFromProfile(2);
    model.mirror.settings.bytes[3] = 9;  // settings changed without its sum
    EXPECT_FALSE(model.AdoptMirror(dir.path()));
    EXPECT_EQ(model.profiles[2], before);
}

TEST(AdoptMirror, RepairsCopiesDecodesAndSaves) {
    test::TempDir dir;
    ProfileModel model;
    RecordingImporter importer;
    model.SetMacroImporter(&importer);
    model.activeProfile = 1;
    model.SetMirrorFromProfile(1);

    // Button 9 (block 0, upper half): a click without its function code.
    ButtonAssignment click = Record({0x00, 0x00, 0x00, 0x01, 0x01, 0x20});
    // 254 is 0xFE, the distance of the upper record from the start of its block.
    std::copy(click.bytes.begin(), click.bytes.end(), model.mirror.buttons.begin() + 254);
    // Button 3: a shortcut Ctrl+Alt+C with its code.
    ButtonAssignment shortcut = Record(
        {0x03, 0x13, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x06, 0x00});
    std::copy(shortcut.bytes.begin(), shortcut.bytes.end(),
              model.mirror.buttons.begin() + ButtonRecordOffset(2));
    // Button 4: a macro.
    ButtonAssignment macro = Record({0x88, 0x07, 0x00, 0x02, 0x04, 0x00, 0x04, 0x40});
    std::copy(macro.bytes.begin(), macro.bytes.end(),
              model.mirror.buttons.begin() + ButtonRecordOffset(3));
    model.mirror.settings.bytes[SettingsBlock::kLightBright] = 7;
    // The edits above made the sums stale. Without sealing the settings and the blocks again the
    // mirror would be refused, as in the previous test, and no repair would be reached.
    model.mirror.settings.Seal();
    for (int j = 0; j < kBlockCount; ++j) {
        SealBlock(model.mirror.Block(j));
    }
    // A stale flag that contradicts the shortcut; adopting has to clear it.
    model.profiles[1].slots[2].header.At(SlotHeader::kNoModifier) = 1;

    // False does not mean refused here: the profile is adopted and saved, and the result tells the
    // caller that the mouse still holds the unrepaired record.
    EXPECT_FALSE(model.AdoptMirror(dir.path()));  // a record needed repair
    const ProfileImage& p = model.profiles[1];
    EXPECT_EQ(p.slots[8].assignment.FunctionCode(), 13);
    EXPECT_EQ(p.DeviceRecord(8).FunctionCode(), 13);
    EXPECT_EQ(p.slots[2].assignment, shortcut);
    // Read low byte first, the five events are 0x0100, 0, 0x0400, 0 and 0x0006. The two that are
    // set among the first four give Ctrl and Alt, the zeros leave Shift and Win off, and 6 is the
    // USB HID usage of the C key.
    EXPECT_EQ(p.slots[2].header.At(SlotHeader::kModCtrl), 1);
    EXPECT_EQ(p.slots[2].header.At(SlotHeader::kModShift), 0);
    EXPECT_EQ(p.slots[2].header.At(SlotHeader::kModAlt), 1);
    EXPECT_EQ(p.slots[2].header.At(SlotHeader::kModWin), 0);
    EXPECT_EQ(p.slots[2].header.At(SlotHeader::kNoModifier), 0);
    // Button 4 is the one macro in this profile, and its slot got the importer's name.
    EXPECT_EQ(importer.calls, 1);
    EXPECT_EQ(p.slots[3].header.Name(), u"[00000]");
    // The brightness found in the mouse's settings is also taken over into the host fields.
    EXPECT_EQ(p.host.SavedLightBright(), 7);
    EXPECT_EQ(p.imageSum, p.ComputeSum());

    ProfileFileResult saved = ReadProfileFile(ProfileFileName(dir.path(), 1));
    ASSERT_TRUE(saved.Valid());
    EXPECT_EQ(saved.image, p);

    // After the write-back (which rebuilds the blocks) the mouse holds the repaired records.
    model.RebuildDeviceImages();
    model.SetMirrorFromProfile(1);
    EXPECT_TRUE(model.AdoptMirror(dir.path()));
}

TEST(ProfileModel, RebuildBringsDeviceImagesUpToDate) {
    ProfileModel model;
    RecordingApplier applier;
    model.SetHostSettingsApplier(&applier);
    model.shownProfile = 3;
    // Profile 4 is edited while profile 3 is shown: the rebuild covers profiles that are not
    // shown, but host settings are applied once, for the shown one.
    model.profiles[4].slots[12].assignment = PresetAssignment(23);  // button 13: copy
    model.profiles[4].settings.bytes[SettingsBlock::kPad] = 5;
    model.profiles[4].settings.SetDpiValue(0, 3000);
    model.RebuildDeviceImages();
    const ProfileImage& p = model.profiles[4];
    EXPECT_EQ(p.DeviceRecord(12), PresetAssignment(23));
    EXPECT_EQ(p.settings.bytes[SettingsBlock::kPad], 0);
    // The 3000 set above is not accepted and comes back as 1600.
    EXPECT_EQ(p.settings.DpiValue(0), 1600);
    EXPECT_TRUE(p.settings.SumIsValid());
    // Button 13 has index 12, and 12 mod 8 = 4 is its block.
    EXPECT_TRUE(BlockSumIsValid(p.Block(4)));
    EXPECT_EQ(p.imageSum, p.ComputeSum());
    EXPECT_EQ(applier.applied, std::vector<int>{3});
}

TEST(ProfileModel, AccessorsAndValueRules) {
    ProfileModel model;
    model.shownProfile = 2;
    // A profile index of -1 stands for the shown profile, here 2; other indices outside the range
    // give a null pointer.
    EXPECT_EQ(model.ButtonSlot(0, -1), &model.profiles[2].slots[0]);
    EXPECT_EQ(model.ButtonSlot(15, 4), &model.profiles[4].slots[15]);
    EXPECT_EQ(model.ButtonSlot(16, 0), nullptr);
    EXPECT_EQ(model.ButtonSlot(-1, 0), nullptr);
    EXPECT_EQ(model.ButtonSlot(0, 5), nullptr);
    EXPECT_EQ(model.LaunchPath(3, 5), nullptr);
    EXPECT_EQ(model.SendText(16, 1), nullptr);
    // The second argument of ProfileRef is optional and receives the address of the program path
    // inside the same profile.
    ProfileImage::TextField* path = nullptr;
    EXPECT_EQ(model.ProfileRef(-1, &path), &model.profiles[2]);
    EXPECT_EQ(path, &model.profiles[2].programPath);
    EXPECT_EQ(model.ProfileRef(5), nullptr);

    // Only button 1 has "Click": it must keep it, the others may change.
    EXPECT_FALSE(model.CanReassignButton(0));
    EXPECT_TRUE(model.CanReassignButton(1));
    EXPECT_TRUE(model.CanReassignButton(8));
    // A second "Click", on button 5, frees button 1 to change.
    model.profiles[2].slots[4].assignment = PresetAssignment(kPresetClick);
    EXPECT_TRUE(model.CanReassignButton(0));
    model.profiles[2].slots[0].assignment = PresetAssignment(5);
    model.profiles[2].slots[4].assignment = PresetAssignment(5);
    EXPECT_FALSE(model.CanReassignButton(8));  // no "Click" left among buttons 1-8

    HostSettings h = HostSettings::Factory();
    // Values out of range are moved to the nearest limit: 100 ms becomes 200, 20 lines become 13
    // and speed 0 becomes 1.
    h.SetDoubleClickMs(100);
    h.SetWheelLines(20);
    h.SetCursorSpeed(0);
    EXPECT_EQ(h.DoubleClickMs(), 200);
    EXPECT_EQ(h.WheelLines(), 13);
    EXPECT_EQ(h.CursorSpeed(), 1);

    model.profiles[0].SetNameText(u"changed");
    model.MakeFactoryProfile(7);  // above 4: nothing
    EXPECT_EQ(model.profiles[0].NameText(), u"changed");
    model.MakeFactoryProfile(0);
    EXPECT_EQ(model.profiles[0].NameText(), u"PROFILE1");
}

}  // namespace
}  // namespace zk
