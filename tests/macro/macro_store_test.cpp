/*
 * Checks the macro store against real files in temporary folders: loading and saving, the list of
 * named slots, encoding of dialog input, and merging macros from a device, a profile or a single
 * file. The store holds up to 100 slots plus an edited copy called current, which SelectMacro
 * fills and EncodeCurrent writes back to the selected slot. Many tests build a store with
 * StoreWith, change it, and open a second store on the same folder to prove that the change
 * reached the disk. Problems with the store file arrive through one global reporter.
 */
#include "macro/macro_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "device/preset_assignments.h"
#include "device/utf16_field.h"
#include "qorlib/atomic_file.h"
#include "qorlib/byte_order.h"
#include "qorlib/checksum.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

// Builds a slot on top of the default one, so header options that a test does not set keep their
// default values.
AssignmentSlot MacroSlot(std::u16string name, std::vector<MacroEvent> events, uint8_t repeat = 1) {
    AssignmentSlot slot = DefaultMacroSlot();
    slot.header.SetName(name);
    for (size_t i = 0; i < events.size(); ++i) {
        slot.assignment.SetEvent(i, events[i]);
    }
    // Writing events does not move the count, so it has to be set separately or the slot would not
    // report them.
    slot.assignment.SetEventCount(static_cast<uint8_t>(events.size()));
    slot.assignment.SetRepeatCount(repeat);
    return slot;
}

// A store in a temporary folder holding the given macros.
MacroStore StoreWith(const fs::path& dir, const std::vector<AssignmentSlot>& slots) {
    // The reload at the end makes tests start from what the file holds, with no macro selected.
    MacroStore store(dir);
    store.Load(true);
    for (const AssignmentSlot& s : slots) {
        int i = store.AddWithName(s.header.Name(), s);
        // EXPECT is used because gtest's ASSERT macros need a function that returns void.
        EXPECT_GE(i, 0);
    }
    store.Save();
    store.Load(true);
    return store;
}

TEST(MacroStoreFile, InvalidFilesBecomeAnEmptyStore) {
    test::TempDir dir;
    MacroStore store(dir.path());
    EXPECT_FALSE(store.Load(true));  // missing
    // A failed load leaves a valid empty file behind; these bytes are the reference for the
    // damaged cases below.
    std::vector<uint8_t> empty = ReadFileBytes(store.FilePath()).value();
    ASSERT_EQ(empty.size(), 30004u);
    EXPECT_EQ(empty[30002], 0xDB);
    EXPECT_EQ(empty[30003], 0xDB);

    MacroStoreImage one;
    one.count = 1;
    std::vector<uint8_t> bytes = EncodeMacroStoreFile(one);
    // The last two bytes hold a little-endian sum that also covers the count: one macro more
    // raises 0xDBDB to 0xDBDC.
    EXPECT_EQ(GetU16LE(bytes, 30002), 0xDBDC);

    // Each damaged content must give the same outcome: a refused load, no macros, and the empty
    // store written over the file.
    auto corrupt = [&](std::vector<uint8_t> content) {
        ASSERT_TRUE(WriteFileAtomically(store.FilePath(), content));
        EXPECT_FALSE(store.Load(true));
        EXPECT_EQ(store.Count(), 0);
        EXPECT_EQ(ReadFileBytes(store.FilePath()).value(), empty);
    };
    std::vector<uint8_t> good = EncodeMacroStoreFile(one);
    corrupt(std::vector<uint8_t>(good.begin(), good.end() - 1));  // 30,003 bytes
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    corrupt(longer);  // 30,005 bytes
    MacroStoreImage tooMany;
    tooMany.count = 101;
    // The sum is right here, so the range check on the count is what has to refuse it; 100 is the
    // limit.
    corrupt(EncodeMacroStoreFile(tooMany));  // count 101 with a right sum
    std::vector<uint8_t> changed = good;
    // The sum is left as it was, so it no longer matches the content.
    changed[500] = 1;
    corrupt(changed);

    ASSERT_TRUE(WriteFileAtomically(store.FilePath(), good));
    EXPECT_TRUE(store.Load(true));
    EXPECT_EQ(store.Count(), 1);
}

// Collects what the store reports while it lives.
class IssueLog {
  public:
    IssueLog() {
        // The reporter is global and captures this object, so the log has to stay where it was
        // built.
        SetMacroStoreIssueReporter([this](const MacroStoreIssue& i) { issues.push_back(i); });
    }
    // Without the reset, a later report would call into a destroyed log.
    ~IssueLog() { SetMacroStoreIssueReporter(nullptr); }
    std::vector<MacroStoreIssue> issues;
};

TEST(MacroStoreFile, DamagedStoreIsKeptAsBadAndReported) {
    test::TempDir dir;
    IssueLog log;
    MacroStore store = StoreWith(dir.path(), {MacroSlot(u"jump", {0x002C, 0x402C})});
    EXPECT_TRUE(log.issues.empty());  // a missing store is simply created
    const fs::path bad = dir / "macro.qor.bad";

    std::vector<uint8_t> first = ReadFileBytes(store.FilePath()).value();
    // The length stays right, so the checksum is what exposes the damage.
    first[1000] ^= 0x40;  // one bad byte
    ASSERT_TRUE(WriteFileAtomically(store.FilePath(), first));
    EXPECT_FALSE(store.Load(true));
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(ReadFileBytes(bad).value(), first);  // every macro is still on disk
    ASSERT_EQ(log.issues.size(), 1u);
    EXPECT_EQ(log.issues[0].kind, MacroStoreIssue::Kind::kDamaged);
    EXPECT_EQ(log.issues[0].keptAs, bad);
    EXPECT_EQ(log.issues[0].reason, "bad checksum");
    EXPECT_TRUE(store.Load(true));  // the empty store written in its place is valid
    EXPECT_EQ(log.issues.size(), 1u);

    // A later damage replaces the kept file with the newest one.
    std::vector<uint8_t> second(29000, 0x11);
    ASSERT_TRUE(WriteFileAtomically(store.FilePath(), second));
    EXPECT_FALSE(store.Load(false));
    EXPECT_EQ(ReadFileBytes(bad).value(), second);
    ASSERT_EQ(log.issues.size(), 2u);
    EXPECT_EQ(log.issues[1].reason, "wrong length: 29000 bytes, expected 30004");

    // A mouse arriving with a macro loads the store the same way.
    ASSERT_TRUE(WriteFileAtomically(store.FilePath(), first));
    AssignmentSlot fromMouse = MacroSlot(u"", {0x0004, 0x4004});
    // The damaged file is found because the import reads the store from disk again, which gives
    // the third report.
    store.ImportDeviceMacro(fromMouse);
    EXPECT_EQ(ReadFileBytes(bad).value(), first);
    EXPECT_EQ(log.issues.size(), 3u);
}

TEST(MacroStoreFile, TheStoreIsWrittenForTheUserOnly) {
    test::TempDir dir;
    // With this mask an ordinary new file would be readable by others (0666 becomes 0644), so the
    // 0600 expected below has to come from the store itself.
    const mode_t oldMask = ::umask(022);
    MacroStore store = StoreWith(dir.path(), {MacroSlot(u"typed", {0x0004, 0x4004})});
    ::umask(oldMask);
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
              fs::status(store.FilePath()).permissions() & fs::perms::all);
}

TEST(MacroStoreFile, UnreadableStoreIsNeverOverwritten) {
    test::TempDir dir;
    IssueLog log;
    // A store the program cannot read (here a folder in its place; the same path as a file
    // without read permission).
    MacroStore store(dir / "cfg");
    // A folder at the file's path exists but cannot be read as a file, which must not be mistaken
    // for a missing store.
    fs::create_directories(store.FilePath());
    test::WriteText(store.FilePath() / "inside", "keep");

    EXPECT_FALSE(store.Load(true));
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(store.SaveBlocked());
    EXPECT_FALSE(store.Save());
    // New macros are still accepted in memory while saving is blocked.
    EXPECT_EQ(store.NewMacro(u"new"), 0);
    MacroEncodeInputs inputs;
    inputs.rows = {0x0004};
    inputs.managerMode = true;
    store.EncodeCurrent(inputs, true);  // names and saves: the save is refused
    AssignmentSlot fromMouse = MacroSlot(u"", {0x0004, 0x4004});
    store.ImportDeviceMacro(fromMouse);  // loads again: still unreadable, told only once
    EXPECT_TRUE(fs::is_directory(store.FilePath()));
    EXPECT_EQ(test::ReadText(store.FilePath() / "inside"), "keep");
    // Unlike a damaged file, an unreadable one is neither moved aside nor replaced.
    EXPECT_FALSE(fs::exists(dir / "cfg" / "macro.qor.bad"));
    ASSERT_EQ(log.issues.size(), 1u);
    EXPECT_EQ(log.issues[0].kind, MacroStoreIssue::Kind::kUnreadable);
    EXPECT_TRUE(log.issues[0].keptAs.empty());

    // Once the file reads again, saving works again.
    fs::remove_all(store.FilePath());
    // The load answers false because there was no file, yet it creates one and lifts the block on
    // saving.
    EXPECT_FALSE(store.Load(true));  // missing: created
    EXPECT_FALSE(store.SaveBlocked());
    EXPECT_TRUE(fs::is_regular_file(store.FilePath()));
}

TEST(MacroStoreFile, NamesKeepFifteenUnitsAndEndInZero) {
    test::TempDir dir;
    MacroStoreImage image;
    image.count = 1;
    image.slots[0].header.SetName(u"ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(image.slots[0].header.Name(), u"ABCDEFGHIJKLMNO");
    // Fifteen units of two bytes fill bytes 0 to 29, so byte 30 starts the place of the closing
    // zero.
    PutU16LE(image.slots[0].header.bytes, 30, u'Z');  // a stray sixteenth unit in the file
    ASSERT_TRUE(WriteFileAtomically(dir / "macro.qor", EncodeMacroStoreFile(image)));
    MacroStore store(dir.path());
    // The file is valid because the sum was computed with the stray unit in it; loading clears the
    // unit rather than refusing the file.
    ASSERT_TRUE(store.Load(true));
    EXPECT_EQ(GetU16LE(store.Slot(0).header.bytes, 30), 0);
    EXPECT_EQ(store.List().items, std::vector<std::u16string>{u"ABCDEFGHIJKLMNO"});
}

TEST(MacroStoreModel, ListFollowsNewRenameSelectAndRemove) {
    test::TempDir dir;
    MacroStore store = StoreWith(
        dir.path(),
        {MacroSlot(u"one", {0x0004}), MacroSlot(u"two", {0x0005}), MacroSlot(u"three", {0x0006})});
    EXPECT_EQ(store.List().items, (std::vector<std::u16string>{u"one", u"two", u"three"}));

    // Selecting takes the name and the events from the slot, but this option must survive it.
    store.current.header.At(SlotHeader::kLoopTimes) = 9;
    store.SelectMacro(1);
    EXPECT_EQ(store.current.header.Name(), u"two");
    EXPECT_EQ(store.current.assignment.Event(0), 0x0005);
    EXPECT_EQ(store.current.header.LoopTimes(), 9);  // the dialog's options stay
    EXPECT_EQ(store.List().selected, 1);

    int added = store.NewMacro(u"four");
    EXPECT_EQ(added, 3);
    EXPECT_EQ(store.Count(), 4);
    EXPECT_EQ(store.List().items.back(), u"four");
    EXPECT_EQ(store.List().nameEdit, u"four");
    // The new slot equals a default one apart from its name, so neither the 9 loop times nor the
    // events in current leak into it.
    EXPECT_EQ(store.Slot(3), [] {
        AssignmentSlot s = DefaultMacroSlot();
        s.header.SetName(u"four");
        return s;
    }());

    store.SetName(0, u"first", false);
    EXPECT_EQ(store.List().items[0], u"first");
    store.SelectMacro(3);
    store.Remove(3);
    EXPECT_EQ(store.Count(), 3);
    // Index 3 was selected and removed; with three macros left the selection falls back to 2.
    EXPECT_EQ(store.List().selected, 2);  // the last one, as the old index is gone
    store.Remove(0);
    EXPECT_EQ(store.List().items, (std::vector<std::u16string>{u"two", u"three"}));
    EXPECT_EQ(store.Slot(0).header.Name(), u"two");
    store.Remove(5);  // nothing
    EXPECT_EQ(store.Count(), 2);

    // An index outside the list clears the selection and resets current to the default slot,
    // options included.
    store.SelectMacro(7);
    EXPECT_EQ(store.current, DefaultMacroSlot());
    EXPECT_EQ(store.List().selected, -1);
}

TEST(MacroStoreModel, FullStoreRefusesNewMacros) {
    test::TempDir dir;
    MacroStore store(dir.path());
    store.Load(true);
    for (int i = 0; i < 100; ++i) {
        // Empty names may repeat, so the store can be filled without inventing names.
        ASSERT_EQ(store.NewMacro(u""), i);
    }
    EXPECT_EQ(store.NewMacro(u"more"), -1);
    EXPECT_EQ(store.AddWithName(u"more", DefaultMacroSlot()), -1);
    EXPECT_EQ(store.Count(), 100);
    // Copying needs a free slot just as a new macro does.
    EXPECT_EQ(store.CopyCurrent(), -1);
}

TEST(MacroStoreModel, DefaultNamesAndCopies) {
    test::TempDir dir;
    MacroStore store = StoreWith(dir.path(), {MacroSlot(u"", {1}), MacroSlot(u"New-00002", {2}),
                                              MacroSlot(u"", {3}), MacroSlot(u"", {4})});
    store.SelectMacro(2);
    EXPECT_TRUE(store.AssignDefaultNames(false));  // only the selected one
    // The lowest free number is taken: 00002 is in use, but 00001 is not.
    EXPECT_EQ(store.Slot(2).header.Name(), u"New-00001");
    EXPECT_EQ(store.current.header.Name(), u"New-00001");
    EXPECT_EQ(store.Slot(0).header.Name(), u"");
    EXPECT_TRUE(store.AssignDefaultNames(true));
    // Numbers 1 and 2 are taken by now, so the two remaining unnamed slots get 3 and 4 in list
    // order.
    EXPECT_EQ(store.Slot(0).header.Name(), u"New-00003");
    EXPECT_EQ(store.Slot(3).header.Name(), u"New-00004");
    // The answer tells whether a name was given; nothing is unnamed any more.
    EXPECT_FALSE(store.AssignDefaultNames(true));

    store.SelectMacro(1);
    int copy = store.CopyCurrent();
    EXPECT_EQ(copy, 4);
    EXPECT_EQ(store.Slot(4).header.Name(), u"Copy-00000");
    EXPECT_EQ(store.Slot(4).assignment, store.Slot(1).assignment);
    EXPECT_EQ(store.List().selected, 4);
    // Numbers for copies start at 0, and the copy just made is the selected macro, so this call
    // copies the copy.
    EXPECT_EQ(store.CopyCurrent(), 5);
    EXPECT_EQ(store.Slot(5).header.Name(), u"Copy-00001");
}

TEST(MacroEncoding, DialogKinds) {
    test::TempDir dir;
    MacroStore store(dir.path());

    store.current.assignment = PresetAssignment(kPresetMouseRepeat);
    MacroEncodeInputs fire;
    fire.mouseButtonItem = 1;
    // The speed is capped at 255, so both delays become 0xC0FF; text that is no number gives a
    // repeat count of 0.
    fire.speedText = "300";
    fire.timesText = "abc";
    ASSERT_TRUE(store.EncodeCurrent(fire, false));
    // A reference into current, so it also shows the results of the later encodings in this test.
    const ButtonAssignment& a = store.current.assignment;
    EXPECT_EQ(a.EventCount(), 4);
    EXPECT_EQ(a.Event(0), 0x2002);
    EXPECT_EQ(a.Event(1), 0xC0FF);
    EXPECT_EQ(a.Event(2), 0x6002);
    EXPECT_EQ(a.Event(3), 0xC0FF);
    EXPECT_EQ(a.RepeatCount(), 0);

    store.current.assignment = PresetAssignment(kPresetKeyboardRepeat);
    MacroEncodeInputs keys;
    keys.speedText = "40";
    keys.timesText = "3";
    EXPECT_FALSE(store.EncodeCurrent(keys, false));  // no key captured
    keys.keyCode = 0x0004;
    ASSERT_TRUE(store.EncodeCurrent(keys, false));
    EXPECT_EQ(a.Event(0), 0x0004);
    // The speed of 40 becomes the delay between press and release, 0xC000 + 0x28.
    EXPECT_EQ(a.Event(1), 0xC028);
    EXPECT_EQ(a.Event(2), 0x4004);
    EXPECT_EQ(a.RepeatCount(), 3);

    store.current.assignment = PresetAssignment(kPresetHotKey);
    MacroEncodeInputs combo;
    EXPECT_FALSE(store.EncodeCurrent(combo, false));  // neither key nor modifier
    combo.ctrl = true;
    combo.alt = true;
    combo.keyCode = 0x0006;
    ASSERT_TRUE(store.EncodeCurrent(combo, false));
    // The combination has five fixed places: an unused modifier leaves 0 in its place, and the key
    // stays at index 4.
    EXPECT_EQ(a.EventCount(), 5);
    EXPECT_EQ(a.Event(0), 0x0100);
    EXPECT_EQ(a.Event(1), 0);
    EXPECT_EQ(a.Event(2), 0x0400);
    EXPECT_EQ(a.Event(4), 0x0006);
    EXPECT_EQ(store.current.header.At(SlotHeader::kModCtrl), 1);
    EXPECT_EQ(store.current.header.At(SlotHeader::kModShift), 0);
    combo.noModifier = true;  // "None": no modifier events, header switches left alone
    ASSERT_TRUE(store.EncodeCurrent(combo, false));
    EXPECT_EQ(a.Event(0), 0);
    EXPECT_EQ(store.current.header.At(SlotHeader::kModCtrl), 1);
}

TEST(MacroEncoding, MacroPlaybackModes) {
    test::TempDir dir;
    MacroStore store = StoreWith(dir.path(), {MacroSlot(u"m", {0x0004, 0x4004})});
    MacroEncodeInputs in;
    in.rows = {0x0005, 0xC010, 0x4005};
    in.timesText = "7";
    EXPECT_FALSE(store.EncodeCurrent(in, false));  // no macro selected

    store.SelectMacro(0);
    // A marker value: this playback mode must not touch the repeat count, while the typed 7 goes
    // to the header's loop times.
    store.current.assignment.SetRepeatCount(42);
    in.playback = MacroPlayback::kUntilPressedAgain;
    ASSERT_TRUE(store.EncodeCurrent(in, false));
    EXPECT_EQ(store.current.assignment.Kind(), 0x88);
    EXPECT_EQ(store.current.assignment.RepeatCount(), 42);  // left as it was
    EXPECT_EQ(store.current.assignment.EventCount(), 3);
    EXPECT_EQ(store.current.header.LoopTimes(), 7);
    EXPECT_EQ(store.Slot(0).assignment, store.current.assignment);  // committed

    in.playback = MacroPlayback::kLoopTimes;
    ASSERT_TRUE(store.EncodeCurrent(in, false));
    // Looping a set number of times drops the 0x80 bit from the kind and takes the repeat count
    // from the text.
    EXPECT_EQ(store.current.assignment.Kind(), 0x08);
    EXPECT_EQ(store.current.assignment.RepeatCount(), 7);
    in.playback = MacroPlayback::kUntilReleased;
    // Empty text counts as 1 loop in the header, but playback until release stores a repeat count
    // of 0.
    in.timesText = "";
    ASSERT_TRUE(store.EncodeCurrent(in, false));
    EXPECT_EQ(store.current.assignment.RepeatCount(), 0);
    EXPECT_EQ(store.current.header.LoopTimes(), 1);

    // One row over the limit of 125; the refusal must leave the committed slot with its three
    // events.
    in.rows.assign(126, 0x0004);
    EXPECT_FALSE(store.EncodeCurrent(in, false));
    EXPECT_EQ(store.Slot(0).assignment.EventCount(), 3);

    // Final in the manager: unnamed macros get names and the store is saved, valid or not.
    store.NewMacro(u"");
    store.SelectMacro(0);
    in.managerMode = true;
    // The 126 rows are still in place, so the encoding fails, yet naming and saving happen all the
    // same.
    EXPECT_FALSE(store.EncodeCurrent(in, true));
    MacroStore reread(dir.path());
    ASSERT_TRUE(reread.Load(true));
    EXPECT_EQ(reread.List().items, (std::vector<std::u16string>{u"m", u"New-00001"}));
}

TEST(MacroImport, DeviceMacrosAreNamedFromTheStore) {
    test::TempDir dir;
    MacroStore store = StoreWith(dir.path(), {MacroSlot(u"jump", {0x002C, 0xC010, 0x402C}, 1)});
    int changes = 0;
    store.onStoreChanged = [&] { ++changes; };

    // Same events, other repeat settings: takes the stored name, nothing is added.
    AssignmentSlot found = MacroSlot(u"", {0x002C, 0xC010, 0x402C}, 0);
    found.assignment.SetKind(0x88);
    found.header.At(SlotHeader::kModAlt) = 1;
    store.ImportDeviceMacro(found);
    EXPECT_EQ(found.header.Name(), u"jump");
    EXPECT_EQ(store.Count(), 1);
    // The playback switch is derived from the assignment: kind 0x88 means until pressed again, and
    // a repeat count of 0 still shows as 1 loop.
    EXPECT_EQ(found.header.At(SlotHeader::kRepeatUntilPress), 1);
    EXPECT_EQ(found.header.At(SlotHeader::kRepeatTimes), 0);
    EXPECT_EQ(found.header.LoopTimes(), 1);
    EXPECT_EQ(found.header.RecordFlags(), 5);
    EXPECT_EQ(found.header.FixedDelayMs(), 20u);
    EXPECT_EQ(found.header.At(SlotHeader::kModAlt), 1);  // modifier bytes stay

    // The name brought along is ignored: device macros without a stored match get a number in
    // brackets, starting at 0.
    AssignmentSlot fresh = MacroSlot(u"whatever", {0x0004}, 3);
    store.ImportDeviceMacro(fresh);
    AssignmentSlot other = MacroSlot(u"", {0x0005}, 0);
    store.ImportDeviceMacro(other);
    EXPECT_EQ(fresh.header.Name(), u"[00000]");
    EXPECT_EQ(fresh.header.LoopTimes(), 3);
    EXPECT_EQ(fresh.header.At(SlotHeader::kRepeatTimes), 1);
    EXPECT_EQ(other.header.Name(), u"[00001]");
    // A repeat count of 0 with the ordinary kind is read as repeating until release.
    EXPECT_EQ(other.header.At(SlotHeader::kRepeatUntilRelease), 1);
    MacroStore reread(dir.path());
    ASSERT_TRUE(reread.Load(true));
    EXPECT_EQ(reread.List().items, (std::vector<std::u16string>{u"jump", u"[00000]", u"[00001]"}));
    // The first import counts too, although it added nothing to the store.
    EXPECT_EQ(changes, 3);

    AssignmentSlot none = MacroSlot(u"", {}, 1);
    // A macro without events is not worth a slot and is left out.
    store.ImportDeviceMacro(none);
    EXPECT_EQ(store.Count(), 3);
}

TEST(MacroImport, ProfileMacrosMergeByNameAndContent) {
    test::TempDir dir;
    MacroStore store = StoreWith(dir.path(), {MacroSlot(u"fire", {0x2001, 0x6001})});

    // Same name but other events: the incoming macro is renamed and the stored one stays as it is.
    AssignmentSlot clash = MacroSlot(u"fire", {0x0004, 0x4004});
    clash.header.At(SlotHeader::kLoopTimes) = 9;
    store.MergeProfileMacro(clash);
    EXPECT_EQ(clash.header.Name(), u"fire#1");
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.Slot(1).header.Name(), u"fire#1");
    EXPECT_EQ(store.Slot(1).header.LoopTimes(), 9);  // the profile's options are kept
    EXPECT_EQ(store.Slot(1).assignment.Event(0), 0x0004);

    // The same clash again finds its earlier copy: no third entry.
    AssignmentSlot again = MacroSlot(u"fire", {0x0004, 0x4004});
    store.MergeProfileMacro(again);
    EXPECT_EQ(again.header.Name(), u"fire#1");
    EXPECT_EQ(store.Count(), 2);

    // Same name and events: nothing to do.
    AssignmentSlot same = MacroSlot(u"fire", {0x2001, 0x6001});
    store.MergeProfileMacro(same);
    EXPECT_EQ(store.Count(), 2);

    AssignmentSlot newName = MacroSlot(u"dash", {0x0007});
    store.MergeProfileMacro(newName);
    EXPECT_EQ(store.Count(), 3);
    MacroStore reread(dir.path());
    ASSERT_TRUE(reread.Load(true));
    // The new entries are on disk without a call to Save from here.
    EXPECT_EQ(reread.List().items, (std::vector<std::u16string>{u"fire", u"fire#1", u"dash"}));
}

TEST(MacroFiles, ImportAndExport) {
    test::TempDir dir;
    MacroStore store = StoreWith(
        dir.path(), {MacroSlot(u"ABCDEFGHIJKLMNO", {0x0004}), MacroSlot(u"walk", {0x001A})});
    AssignmentSlot exported = MacroSlot(u"walk", {0x001A, 0xC100, 0x401A}, 4);
    exported.assignment.SetKind(0x88);
    fs::path file = dir / "walk.macro";
    ASSERT_TRUE(WriteMacroFile(file, exported));
    ASSERT_EQ(ReadFileBytes(file)->size(), 302u);

    // Broken files are ignored.
    std::vector<uint8_t> good = ReadFileBytes(file).value();
    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> changed = good;
    // One flipped bit leaves the length right, so it is the sum that gives this file away.
    changed[60] ^= 1;
    for (const auto& bad : {shorter, longer, changed}) {
        ASSERT_TRUE(WriteFileAtomically(dir / "bad.macro", bad));
        EXPECT_EQ(store.ImportMacroFile(dir / "bad.macro"), -1);
    }
    EXPECT_EQ(store.Count(), 2);

    // Options set in current, not in the file, to show which side an import takes them from.
    store.current.header.At(SlotHeader::kLoopTimes) = 11;
    store.current.header.At(SlotHeader::kRepeatUntilRelease) = 1;
    int first = store.ImportMacroFile(file);
    // Importing the same file twice makes two entries, as file imports do not look for equal
    // content the way a profile merge does.
    int second = store.ImportMacroFile(file);
    EXPECT_EQ(store.Slot(first).header.Name(), u"walk#1");
    EXPECT_EQ(store.Slot(second).header.Name(), u"walk#2");
    const AssignmentSlot& imported = store.Slot(first);
    EXPECT_EQ(imported.assignment, exported.assignment);  // events, kind and repeat from the file
    EXPECT_EQ(imported.header.LoopTimes(), 11);           // options as shown before the import
    EXPECT_EQ(imported.header.At(SlotHeader::kRepeatUntilRelease), 1);
    EXPECT_EQ(store.List().selected, second);

    // A clashing 15-character name keeps 13 characters.
    AssignmentSlot longName = MacroSlot(u"ABCDEFGHIJKLMNO", {0x0009});
    ASSERT_TRUE(WriteMacroFile(dir / "long.macro", longName));
    int clash = store.ImportMacroFile(dir / "long.macro");
    // The suffix "#1" needs two of the 15 units, so the last two letters give way.
    EXPECT_EQ(store.Slot(clash).header.Name(), u"ABCDEFGHIJKLM#1");

    // Export writes the current slot; without events it does nothing.
    store.SelectMacro(first);
    fs::path out = dir / "out.macro";
    ASSERT_TRUE(store.ExportCurrent(out));
    MacroFileResult back = ReadMacroFile(out);
    ASSERT_TRUE(back.Valid());
    EXPECT_EQ(back.slot, store.current);
    store.current.assignment.SetEventCount(0);
    EXPECT_FALSE(store.ExportCurrent(dir / "empty.macro"));
    EXPECT_FALSE(fs::exists(dir / "empty.macro"));
}

TEST(MacroFiles, UnnamedFileGetsADefaultNameNotTheEditedOne) {
    test::TempDir dir;
    MacroStore store = StoreWith(dir.path(), {MacroSlot(u"jump", {0x002C, 0x402C})});
    // The selected macro fills current with a name, which must not pass to the unnamed file,
    // although an import does take options from current.
    store.SelectMacro(0);
    ASSERT_EQ(store.current.header.Name(), u"jump");
    ASSERT_TRUE(WriteMacroFile(dir / "unnamed.macro", MacroSlot(u"", {0x0004, 0x4004})));

    const int imported = store.ImportMacroFile(dir / "unnamed.macro");
    ASSERT_EQ(imported, 1);
    EXPECT_EQ(store.Slot(imported).header.Name(), u"New-00001");
    EXPECT_EQ(store.Slot(imported).assignment.Event(0), 0x0004);
    EXPECT_EQ(store.List().items, (std::vector<std::u16string>{u"jump", u"New-00001"}));
    // The stored macro keeps its name and place, and the name still leads to just this entry.
    EXPECT_EQ(store.FindByName(u"jump"), 0);
}

}  // namespace
}  // namespace zk
