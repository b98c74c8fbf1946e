/*
 * Checks how keys are named and how device codes, scan codes and hook flags translate into each
 * other, first on the raw table and then through the lookup functions. A fake layout plays the
 * part of the system's key names: a test fills its maps and calls Install to make it the global
 * source. Without a source, the device and hook lookups fall back to the table's names. With one,
 * a layout name replaces the table's name for keyboard keys but not for multimedia keys.
 */
#include "qorlib/key_names.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "qorlib/system_key_name.h"

namespace zk {
namespace {

// A keyboard layout that knows a few keys by name and a few virtual keys by scan code.
class FakeLayout : public KeyNameSource {
  public:
    // Counts the call before looking anything up, so a test can prove that the layout was not
    // asked at all. An empty result means that the layout has no name for the key.
    std::string KeyName(int scanCode, bool extended) const override {
        ++asked;
        auto it = names.find({scanCode, extended});
        return it != names.end() ? it->second : std::string();
    }
    // Zero stands for a virtual key that the layout cannot map.
    int ScanCodeOfVirtualKey(int virtualKey) const override {
        auto it = scans.find(virtualKey);
        return it != scans.end() ? it->second : 0;
    }
    std::map<std::pair<int, bool>, std::string> names;
    std::map<int, int> scans;
    mutable int asked = 0;
};

// The source is global and points at a member of the fixture, so TearDown has to clear it before
// the layout is destroyed. Tests of the state without a layout leave out the call to Install.
class KeyNamesTest : public ::testing::Test {
  protected:
    // Names may still be added or changed after this call, because the lookups go through the
    // pointer to the same object.
    void Install() { SetKeyNameSource(&layout); }
    void TearDown() override { SetKeyNameSource(nullptr); }
    FakeLayout layout;
};

TEST(KeyNameTable, HoldsTheListedEntriesAndTheEmptyRows) {
    int plain = 0, extended = 0, multimedia = 0;
    for (const KeyNameRow& row : KeyNameTable) {
        for (const KeyNameEntry* entry : {&row.plain, &row.extended, &row.multimedia}) {
            // A slot is either used or empty as a whole: the name is null exactly when the code is
            // 0. The counts below can therefore look at the code alone.
            EXPECT_EQ(entry->name == nullptr, entry->code == 0);
        }
        plain += row.plain.code != 0;
        extended += row.extended.code != 0;
        multimedia += row.multimedia.code != 0;
    }
    EXPECT_EQ(104, plain);
    EXPECT_EQ(20, extended);
    EXPECT_EQ(18, multimedia);

    // The row index is the scan code. These 20 rows have no entry in any column, and every other
    // row must have at least one.
    const std::set<int> empty = {0x00, 0x54, 0x55, 0x59, 0x5A, 0x5E, 0x5F, 0x60, 0x61, 0x62,
                                 0x63, 0x6F, 0x74, 0x75, 0x77, 0x78, 0x7A, 0x7C, 0x7E, 0x7F};
    for (int scan = 0; scan < kKeyNameRowCount; ++scan) {
        const KeyNameRow& row = KeyNameTable[scan];
        const bool isEmpty =
            row.plain.code == 0 && row.extended.code == 0 && row.multimedia.code == 0;
        EXPECT_EQ(empty.count(scan) == 1, isEmpty) << "row " << scan;
    }

    EXPECT_STREQ("'\"", KeyNameTable[0x28].plain.name);
    EXPECT_STREQ("\\", KeyNameTable[0x73].plain.name);
    EXPECT_EQ(0x0087, KeyNameTable[0x73].plain.code);
    EXPECT_STREQ("NPAD Enter", KeyNameTable[0x1C].extended.name);
    EXPECT_EQ(0x0058, KeyNameTable[0x1C].extended.code);
    EXPECT_STREQ("MediaSelect", KeyNameTable[0x6D].multimedia.name);
    EXPECT_EQ(0x8183, KeyNameTable[0x6D].multimedia.code);
}

// No layout is installed, so the names are the table's own. Consumer codes carry the bit 0x8000
// above their usage: 0x80E2 is usage 0xE2. A code that is not found gives an empty name, scan code
// 0 and no flags.
TEST_F(KeyNamesTest, DeviceCodesNameAndReplayTheirKeys) {
    struct Case {
        int code;
        const char* name;
        int scan;
        int flags;
    };
    const Case cases[] = {
        {0x0004, "A", 0x1E, 0},
        {0x00E4, "R-CTRL", 0x1D, kKeyFlagExtended},
        {0x80E2, "Mute", 0x20, kKeyFlagMultimedia},
        {0x8183, "MediaSelect", 0x6D, kKeyFlagMultimedia},
        {0x0031, "\\|", 0x2B, 0},
        {0x0032, "\\|", 0x2B, 0},  // non-US hash: no own entry, replays as 0x31
        {0x0064, "\\|", 0x56, 0},
        {0x0091, "HANJA/KANJI", 0xF1, kKeyFlagExtended},
        {0x0090, "KANA/HANGUL", 0xF2, kKeyFlagExtended},
        {0x0000, "", 0, 0},
        {0x0001, "", 0, 0},
        {0x00FF, "", 0, 0},
        {0x0100, "", 0, 0},
        {0x8000, "", 0, 0},
        {0x80E3, "", 0, 0},
        {0x8400, "", 0, 0},  // consumer usage 1024 is beyond the table
    };
    for (const Case& c : cases) {
        const DeviceKeyName key = KeyNameOfDeviceCode(c.code);
        EXPECT_EQ(c.name, key.name) << std::hex << c.code;
        EXPECT_EQ(c.scan, key.scanCode) << std::hex << c.code;
        EXPECT_EQ(c.flags, key.flags) << std::hex << c.code;
    }
}

TEST_F(KeyNamesTest, LayoutNamesWinForKeyboardKeysButNotForMultimediaKeys) {
    layout.names[{0x1E, false}] = "Q";  // an AZERTY layout
    layout.names[{0x1D, true}] = "Ctrl droite";
    // Mute has the scan code of the D key, 0x20, so a lookup by scan code alone would wrongly name
    // it "D".
    layout.names[{0x20, false}] = "D";
    Install();
    EXPECT_EQ("Q", KeyNameOfDeviceCode(0x0004).name);
    EXPECT_EQ("Ctrl droite", KeyNameOfDeviceCode(0x00E4).name);
    EXPECT_EQ("Mute", KeyNameOfDeviceCode(0x80E2).name);
    EXPECT_EQ("S", KeyNameOfDeviceCode(0x0016).name);  // unknown to the layout: the table's

    EXPECT_EQ("Q", KeyNameOfHookKey(0x41, 0x1E, 0).name);
    // Hook flags 0x11 are extended (0x01) plus injected (0x10); together they select the
    // multimedia entry of the row.
    const HookKeyName mute = KeyNameOfHookKey(0xAD, 0x20, 0x11);
    EXPECT_EQ("Mute", mute.name);
    EXPECT_EQ(0x80E2, mute.deviceCode);
}

// The scan code picks the row and the hook flags pick the column. 0x1D is the left Ctrl key with
// flags 0x00 but the right one with 0x01. Where that slot is empty, the result is an empty name
// and code 0, not an entry from another column.
TEST_F(KeyNamesTest, HookKeysGiveTheirDeviceCodes) {
    struct Case {
        int virtualKey, scan, hookFlags;
        const char* name;
        int code;
    };
    const Case cases[] = {
        {0xA2, 0x1D, 0x00, "L-CTRL", 0x00E0},
        {0xA3, 0x1D, 0x01, "R-CTRL", 0x00E4},
        {0x41, 0x1E, 0x10, "", 0},  // injected but not extended: no entry
        {0xAD, 0x20, 0x11, "Mute", 0x80E2},
        {0x15, 0xF2, 0x01, "KANA/HANGUL", 0x0090},
        {0x19, 0xF1, 0x01, "HANJA/KANJI", 0x0091},
        {0x19, 0xF1, 0x00, "", 0},  // not reported as extended
        {0x00, 0x80, 0x00, "", 0},
        {0x00, 0x00, 0x00, "", 0},
        {0xB3, 0x00, 0x11, "", 0},  // no layout to map the virtual key
    };
    for (const Case& c : cases) {
        const HookKeyName key = KeyNameOfHookKey(c.virtualKey, c.scan, c.hookFlags);
        EXPECT_EQ(c.name, key.name) << std::hex << c.scan << "/" << c.hookFlags;
        EXPECT_EQ(c.code, key.deviceCode) << std::hex << c.scan << "/" << c.hookFlags;
    }
}

TEST_F(KeyNamesTest, InjectedMultimediaKeyWithoutScanCodeIsMappedThroughTheLayout) {
    layout.scans[0xB3] = 0x22;  // VK_MEDIA_PLAY_PAUSE
    layout.names[{0xF2, true}] = "Hangul";
    Install();
    // With scan code 0 the virtual key decides: the layout maps 0xB3 to 0x22, and the multimedia
    // entry of that row gives the name and the code 0x80CD.
    const HookKeyName play = KeyNameOfHookKey(0xB3, 0, 0x11);
    EXPECT_EQ("Play/Pause", play.name);
    EXPECT_EQ(0x80CD, play.deviceCode);
    EXPECT_EQ(0, KeyNameOfHookKey(0xB3, 0, 0x01).deviceCode);  // only when injected as well

    const HookKeyName hangul = KeyNameOfHookKey(0x15, 0xF2, 0x01);
    EXPECT_EQ("Hangul", hangul.name);
    EXPECT_EQ(0x0090, hangul.deviceCode);
}

// Every keyboard and consumer code of the table replays as a key that records as that code.
TEST_F(KeyNamesTest, DeviceCodesRoundTripThroughTheHook) {
    for (const KeyNameRow& row : KeyNameTable) {
        for (const KeyNameEntry* entry : {&row.plain, &row.extended, &row.multimedia}) {
            if (entry->code == 0) {
                continue;
            }
            const DeviceKeyName key = KeyNameOfDeviceCode(entry->code);
            // Replay flags hold the hook's flag bits one byte higher, so shifting right by 8 turns
            // one into the other. The virtual key can be 0 because it is needed only when the scan
            // code is 0, and row 0 has no entries.
            const HookKeyName back = KeyNameOfHookKey(0, key.scanCode, key.flags >> 8);
            EXPECT_EQ(entry->code, back.deviceCode) << entry->name;
            EXPECT_EQ(key.name, back.name) << entry->name;
        }
    }
}

TEST_F(KeyNamesTest, SystemKeyNameFixUps) {
    EXPECT_EQ("", SystemKeyName(0x1E, false));  // no layout source
    Install();
    // The layout names only the form without the extended flag, yet the lookup with the flag set
    // must find it.
    layout.names[{0x36, false}] = "Right Shift";
    EXPECT_EQ("Right Shift", SystemKeyName(0x36, true));

    // For the plain key 0x73, a backslash and a full-width yen sign both become the full-width
    // backslash U+FF3C. Other names pass unchanged, and so does a backslash on the extended 0x73
    // or on 0x2B.
    layout.names[{0x73, false}] = "\\";
    EXPECT_EQ("\xEF\xBC\xBC", SystemKeyName(0x73, false));
    layout.names[{0x73, false}] = "\xEF\xBF\xA5";  // full-width yen
    EXPECT_EQ("\xEF\xBC\xBC", SystemKeyName(0x73, false));
    layout.names[{0x73, false}] = "ro";
    EXPECT_EQ("ro", SystemKeyName(0x73, false));
    layout.names[{0x73, true}] = "\\";
    EXPECT_EQ("\\", SystemKeyName(0x73, true));
    layout.names[{0x2B, false}] = "\\";
    EXPECT_EQ("\\", SystemKeyName(0x2B, false));

    // The lookups above have raised the counter, so it starts again here. Scan codes outside 0 to
    // 255 must be turned down before the layout is asked.
    layout.asked = 0;
    EXPECT_EQ("", SystemKeyName(256, false));
    EXPECT_EQ("", SystemKeyName(-1, false));
    EXPECT_EQ(0, layout.asked);
}

}  // namespace
}  // namespace zk
