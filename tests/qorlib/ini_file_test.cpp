#include "qorlib/ini_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zk {
namespace {

TEST(IniFile, ReadsLikeTheWindowsProfileFunctions) {
    const IniFile ini = IniFile::Parse(
        "\xEF\xBB\xBF; comment\r\n"
        "[Screen]\r\n"
        "  Normal = main.bmp  \r\n"
        "normal=second.bmp\r\n"
        "Quoted=\"  spaced  \"\r\n"
        "[BUTTONPOS]\r\n"
        "3=Btn1, 10,20,30,40\r\n"
        "1=Btn2,ONCE, 1,2,3,4\r\n"
        "no equals sign\r\n"
        "; 9=commented\r\n"
        "2=\r\n"
        "[screen]\r\n"
        "Normal=ignored.bmp\r\n");
    EXPECT_EQ("main.bmp", ini.Read("SCREEN", "NORMAL").value_or("?"));
    EXPECT_EQ("  spaced  ", ini.Read("screen", "quoted").value_or("?"));
    EXPECT_FALSE(ini.Read("SCREEN", "Mask"));
    EXPECT_FALSE(ini.Read("Missing", "Normal"));
    EXPECT_EQ("fallback", ini.ReadString("SCREEN", "Mask", "fallback"));
    EXPECT_EQ((std::vector<std::string>{"Btn1, 10,20,30,40", "Btn2,ONCE, 1,2,3,4", ""}),
              ini.SectionValues("buttonpos"));
    EXPECT_TRUE(ini.HasSection("ButtonPos"));
}

TEST(IniFile, WriteKeepsEveryOtherLine) {
    IniFile ini = IniFile::Parse("; header\n[Setting]\nLanguage=1\nOther = x\n\n[Next]\nA=1\n");
    ini.Write("setting", "LANGUAGE", "3");  // keeps the key's spelling
    ini.Write("Setting", "New", "n");       // appended after the section's last entry
    ini.Write("Extra", "K", "v");           // a new section at the end
    EXPECT_EQ("; header\n[Setting]\nLanguage=3\nOther = x\nNew=n\n\n[Next]\nA=1\n\n[Extra]\nK=v\n",
              ini.Text());
}

TEST(IniFile, WriteKeepsTheByteOrderMark) {
    // One mark: written back, and the file reads the same after the write.
    IniFile one = IniFile::Parse("\xEF\xBB\xBF[Setting]\nA=1\n");
    one.Write("Setting", "A", "2");
    EXPECT_EQ("\xEF\xBB\xBF[Setting]\nA=2\n", one.Text());

    // Two marks: the second belongs to the first line, which is then no section header. Losing
    // the first mark turned that line into a section that hid the value just written.
    IniFile two = IniFile::Parse("\xEF\xBB\xBF\xEF\xBB\xBF[Setting]\n");
    two.Write("Setting", "Language", "3");
    const IniFile again = IniFile::Parse(two.Text());
    EXPECT_EQ("3", again.Read("Setting", "Language").value_or("?"));
    EXPECT_EQ(0u, two.Text().rfind("\xEF\xBB\xBF\xEF\xBB\xBF[Setting]\n", 0));

    // No mark: none added.
    IniFile none = IniFile::Parse("[Setting]\n");
    none.Write("Setting", "A", "1");
    EXPECT_EQ("[Setting]\nA=1\n", none.Text());
}

// As a Windows editor saves it: UTF-16 with its byte-order mark and CR LF line ends.
std::string Utf16File(std::u16string_view text, bool littleEndian) {
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

TEST(IniFile, Utf16FilesAreReadAndWrittenBackInTheirEncoding) {
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "UTF-16LE" : "UTF-16BE");
        test::TempDir dir;
        const auto path = dir / "config_main.ini";
        test::WriteText(path, Utf16File(u"; Einstellungen\r\n[Setting]\r\nLanguage=3\r\n"
                                        u"Name=Gerät 𝄞\r\n",
                                        little));
        EXPECT_EQ("3", IniReadString(path, "Setting", "Language").value_or("?"));
        EXPECT_EQ("Gerät 𝄞", IniReadString(path, "Setting", "Name").value_or("?"));

        ASSERT_TRUE(IniWriteString(path, "Setting", "Language", "4"));  // changed in place
        ASSERT_TRUE(IniWriteString(path, "Update", "Check", "0"));      // a missing key added
        EXPECT_EQ(Utf16File(u"; Einstellungen\r\n[Setting]\r\nLanguage=4\r\n"
                            u"Name=Gerät 𝄞\r\n\r\n[Update]\r\nCheck=0\r\n",
                            little),
                  test::ReadText(path));
        EXPECT_EQ(little ? IniFile::Encoding::kUtf16LE : IniFile::Encoding::kUtf16BE,
                  IniFile::Load(path)->FileEncoding());
    }
}

TEST(IniFile, WriteStringCreatesTheFileButNoFolderAndKeepsCrLf) {
    test::TempDir dir;
    const auto path = dir / "config_main.ini";
    ASSERT_TRUE(IniWriteString(path, "Setting", "Language", "2"));
    EXPECT_EQ("[Setting]\nLanguage=2\n", test::ReadText(path));
    EXPECT_EQ("2", IniReadString(path, "Setting", "Language").value_or("?"));

    EXPECT_FALSE(IniWriteString(dir / "nofolder" / "a.ini", "S", "K", "V"));
    EXPECT_FALSE(std::filesystem::exists(dir / "nofolder"));

    test::WriteText(path, "[Setting]\r\nLanguage=2\r\n");
    ASSERT_TRUE(IniWriteString(path, "Setting", "Language", "4"));
    EXPECT_EQ("[Setting]\r\nLanguage=4\r\n", test::ReadText(path));
}

}  // namespace
}  // namespace zk
