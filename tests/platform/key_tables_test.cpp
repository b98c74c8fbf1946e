// Scan codes of Linux keys, virtual keys, and the layout's key labels (from an XKB layout
// compiled from its names, no display needed).
#include "platform/linux/evdev_scan_codes.h"
#include "platform/linux/xkb_key_label.h"
#include "platform/linux/xkb_key_names.h"
#include "platform/virtual_keys.h"
#include "qorlib/system_key_name.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace zk {
namespace {

TEST(EvdevScanCodes, KeysThatShareAScanCodeDifferInTheExtendedFlag) {
    struct Case {
        int linuxKey;
        Set1Key expected;
    };
    // Pairs such as Up and keypad 8 share 0x48 and are told apart by the second field alone. Of
    // the two keys on 0x45, Num Lock is the extended one and Pause the plain one. The third field
    // is true only for KEY_MUTE here.
    const Case cases[] = {
        {KEY_LEFTCTRL, {0x1D, false, false}}, {KEY_RIGHTCTRL, {0x1D, true, false}},
        {KEY_LEFTALT, {0x38, false, false}},  {KEY_RIGHTALT, {0x38, true, false}},
        {KEY_ENTER, {0x1C, false, false}},    {KEY_KPENTER, {0x1C, true, false}},
        {KEY_UP, {0x48, true, false}},        {KEY_KP8, {0x48, false, false}},
        {KEY_DOWN, {0x50, true, false}},      {KEY_LEFT, {0x4B, true, false}},
        {KEY_RIGHT, {0x4D, true, false}},     {KEY_PAUSE, {0x45, false, false}},
        {KEY_NUMLOCK, {0x45, true, false}},   {KEY_SYSRQ, {0x37, true, false}},
        {KEY_LEFTMETA, {0x5B, true, false}},  {KEY_Z, {0x2C, false, false}},
        {KEY_102ND, {0x56, false, false}},    {KEY_MUTE, {0x20, true, true}},
        {KEY_HANGEUL, {0xF2, true, false}},   {KEY_HANJA, {0xF1, true, false}},
        {KEY_F13, {0x64, false, false}},      {KEY_F24, {0x76, false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Set1OfLinuxKey(c.linuxKey), c.expected) << "Linux key " << c.linuxKey;
    }
    // Keys without a scan code give an empty result, not a zero code that could be taken for a
    // key.
    EXPECT_FALSE(Set1OfLinuxKey(0).has_value());
    EXPECT_FALSE(Set1OfLinuxKey(KEY_BRIGHTNESSUP).has_value());
}

TEST(EvdevScanCodes, EveryScanCodeFindsTheKeyThatSendsIt) {
    // Zero is KEY_RESERVED and stands for no key, so the walk starts at 1.
    for (int linuxKey = 1; linuxKey < 256; ++linuxKey) {
        const auto key = Set1OfLinuxKey(linuxKey);
        if (!key)
            continue;
        const auto back = LinuxKeyOfSet1(key->scanCode, key->extended);
        // An ASSERT, because `back` is dereferenced below.
        ASSERT_TRUE(back.has_value()) << "Linux key " << linuxKey;
        // Several Japanese keys share one scan code; the one found must send that code too.
        EXPECT_EQ(Set1OfLinuxKey(*back), key) << "Linux key " << linuxKey;
    }
    // The Korean keys are found by their table row as well as their recorded form.
    EXPECT_EQ(LinuxKeyOfSet1(0x72, true), KEY_HANGEUL);
    EXPECT_EQ(LinuxKeyOfSet1(0x29, false), KEY_GRAVE);
    EXPECT_FALSE(LinuxKeyOfSet1(0x7F, false).has_value());
}

TEST(VirtualKeys, LeftAndRightModifiersAndTheirScanCodes) {
    EXPECT_EQ(VirtualKeyOfScanCode(0x1D, false), kVkLControl);
    EXPECT_EQ(VirtualKeyOfScanCode(0x1D, true), kVkRControl);
    EXPECT_EQ(VirtualKeyOfScanCode(0x48, true), 0x26);   // Up
    EXPECT_EQ(VirtualKeyOfScanCode(0x48, false), 0x68);  // keypad 8
    // The Control key without a side resolves to the left one's code. The right one has the same
    // 0x1D and differs only in the extended flag, so both parts are compared.
    EXPECT_EQ(ScanCodeOfVirtualKeyUs(kVkControl), (ScanKey{0x1D, false}));
    EXPECT_EQ(ScanCodeOfVirtualKeyUs(kVkRControl), (ScanKey{0x1D, true}));
    EXPECT_EQ(ScanCodeOfVirtualKeyUs(0xAD), (ScanKey{0x20, true}));  // volume mute
    // A mouse button is a virtual key too, but no scan code belongs to it.
    EXPECT_FALSE(ScanCodeOfVirtualKeyUs(kVkLButton).has_value());
}

TEST(XkbKeyLabel, CharactersInUpperCaseAndNoLabelForNonPrintingKeys) {
    EXPECT_EQ(KeyLabelOfKeysym(XKB_KEY_z), "Z");
    EXPECT_EQ(KeyLabelOfKeysym(XKB_KEY_udiaeresis), "\u00DC");
    // The sharp s has no single capital in the usual case mapping, so it must come through
    // unchanged rather than as "SS" or nothing.
    EXPECT_EQ(KeyLabelOfKeysym(XKB_KEY_ssharp), "\u00DF");
    // A dead key types nothing by itself; its label is the accent as a standalone character.
    EXPECT_EQ(KeyLabelOfKeysym(XKB_KEY_dead_circumflex), "^");
    EXPECT_EQ(KeyLabelOfKeysym(XKB_KEY_numbersign), "#");
    EXPECT_EQ(KeyLabelOfKeysym(XKB_KEY_Control_L), "");
    // A space is a character, but as a label it would be blank, so it counts as having none.
    EXPECT_EQ(KeyLabelOfKeysym(XKB_KEY_space), "");
    EXPECT_EQ(KeyLabelOfKeysym(XKB_KEY_Return), "");
    // The label "7" would look the same as the digit row's key, so keypad keys give none.
    EXPECT_EQ(KeyLabelOfKeysym(XKB_KEY_KP_7), "");
    EXPECT_EQ(KeyLabelOfKeysym(XKB_KEY_F1), "");
}

TEST(XkbKeyNames, GermanAndUsLayoutsNameTheSameScanCodesDifferently) {
    const auto german = CreateXkbKeyNameSource("de");
    const auto us = CreateXkbKeyNameSource("us");
    // A layout that could not be created shows as null, and the checks below would dereference it.
    ASSERT_NE(german, nullptr);
    ASSERT_NE(us, nullptr);
    // Scan codes name positions: 0x15 is the key to the right of T, which carries Z on a German
    // keyboard and Y on a US one. 0x2C is the other half of that swap.
    EXPECT_EQ(german->KeyName(0x15, false), "Z");
    EXPECT_EQ(us->KeyName(0x15, false), "Y");
    EXPECT_EQ(german->KeyName(0x2C, false), "Y");
    EXPECT_EQ(german->KeyName(0x1A, false), "\u00DC");
    EXPECT_EQ(german->KeyName(0x0C, false), "\u00DF");
    EXPECT_EQ(german->KeyName(0x29, false), "^");
    EXPECT_EQ(us->KeyName(0x1E, false), "A");
    // Keys without a printed character are left to the key-name table.
    EXPECT_EQ(german->KeyName(0x1D, false), "");
    EXPECT_EQ(german->KeyName(0x1D, true), "");
    EXPECT_EQ(german->KeyName(0x48, true), "");
    EXPECT_EQ(german->KeyName(0x47, false), "");
    EXPECT_EQ(german->KeyName(0x00, false), "");
}

TEST(XkbKeyNames, SystemKeyNameAsksTheInstalledLayout) {
    const auto german = CreateXkbKeyNameSource("de");
    ASSERT_NE(german, nullptr);
    // Only a raw pointer is handed over; `german` keeps ownership and must outlive its
    // installation.
    SetKeyNameSource(german.get());
    EXPECT_EQ(SystemKeyName(0x15, false), "Z");
    EXPECT_EQ(SystemKeyName(0x2C, false), "Y");
    // Uninstalled before `german` is destroyed, or later lookups would go through a dangling
    // pointer. The checks in between are EXPECTs, so a failure cannot return past this line.
    SetKeyNameSource(nullptr);
    EXPECT_EQ(SystemKeyName(0x15, false), "");
}

TEST(XkbKeyNames, VirtualKeysFindTheirScanCodesInTheLayout) {
    const auto german = CreateXkbKeyNameSource("de");
    const auto us = CreateXkbKeyNameSource("us");
    ASSERT_NE(german, nullptr);
    ASSERT_NE(us, nullptr);
    // The reverse lookup follows the letter, not the position: Z is at 0x15 on the German layout
    // and at 0x2C on the US one.
    EXPECT_EQ(german->ScanCodeOfVirtualKey('Z'), 0x15);
    EXPECT_EQ(us->ScanCodeOfVirtualKey('Z'), 0x2C);
    EXPECT_EQ(german->ScanCodeOfVirtualKey(0xAD), 0x20);  // volume mute
    // The result is the bare code without an extended flag, so the right Control gives the same
    // 0x1D as the left.
    EXPECT_EQ(german->ScanCodeOfVirtualKey(kVkRControl), 0x1D);
    // Zero means that no scan code was found.
    EXPECT_EQ(german->ScanCodeOfVirtualKey(kVkLButton), 0);
}

}  // namespace
}  // namespace zk
