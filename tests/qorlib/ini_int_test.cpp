/*
 * Checks integers kept in an INI file by calling the read or write function in a temporary folder
 * and then comparing the whole text left on disk. Reading can also write: a key that is absent or
 * empty in an existing file gets the default stored. A missing file is not created, and text that
 * is no number stays as it is.
 */
#include "qorlib/ini_int.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zk {
namespace {

TEST(IniInt, WritesDecimalOrFourDigitUpperCaseHex) {
    test::TempDir dir;
    const auto path = dir / "a.ini";
    ASSERT_TRUE(IniWriteInt(path, "Setting", "Hex", 26, true));
    // Four digits are a minimum, not a limit: 26 is padded to 001A, while 0x12345 keeps all five
    // digits.
    ASSERT_TRUE(IniWriteInt(path, "Setting", "Big", 0x12345, true));
    ASSERT_TRUE(IniWriteInt(path, "Setting", "Dec", -7, false));
    EXPECT_EQ("[Setting]\nHex=001A\nBig=12345\nDec=-7\n", test::ReadText(path));
    EXPECT_EQ(26, IniReadInt(path, "Setting", "Hex", 0, true));
    EXPECT_EQ(0x12345, IniReadInt(path, "Setting", "Big", 0, true));
    EXPECT_EQ(-7, IniReadInt(path, "Setting", "Dec", 0, false));
}

TEST(IniInt, MissingFileGivesTheDefaultAndWritesNothing) {
    test::TempDir dir;
    EXPECT_EQ(5, IniReadInt(dir / "none.ini", "Setting", "ActiveProfile", 5, false));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ini"));
}

TEST(IniInt, EmptyOrMissingKeyWritesTheDefaultBack) {
    test::TempDir dir;
    const auto path = dir / "Config_QX740R.ini";
    test::WriteText(path, "[Setting]\nActiveProfile=\n");
    EXPECT_EQ(0, IniReadInt(path, "Setting", "ActiveProfile", 0, false));
    EXPECT_EQ("[Setting]\nActiveProfile=0\n", test::ReadText(path));

    // The section is missing too, so the write-back adds it at the end after a blank line.
    test::WriteText(path, "[Other]\nX=1\n");
    EXPECT_EQ(-1, IniReadInt(path, "Setting", "Language", -1, false));
    EXPECT_EQ("[Other]\nX=1\n\n[Setting]\nLanguage=-1\n", test::ReadText(path));
}

TEST(IniInt, TextThatIsNoNumberGivesTheDefaultAndIsKept) {
    test::TempDir dir;
    const auto path = dir / "a.ini";
    // Hex mode accepts the 0x prefix and lower-case digits; 99999999999 does not fit a 32-bit int,
    // so it counts as no number.
    test::WriteText(path, "[Setting]\nActiveProfile=two\nHex=0x1f\nHuge=99999999999\n");
    EXPECT_EQ(0, IniReadInt(path, "Setting", "ActiveProfile", 0, false));
    EXPECT_EQ(0x1F, IniReadInt(path, "Setting", "Hex", 0, true));
    EXPECT_EQ(3, IniReadInt(path, "Setting", "Huge", 3, false));
    EXPECT_EQ("[Setting]\nActiveProfile=two\nHex=0x1f\nHuge=99999999999\n", test::ReadText(path));
}

}  // namespace
}  // namespace zk
