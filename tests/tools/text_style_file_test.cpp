// The text-style files of skin-preview: the windows' caption data reads whole, items resolve in
// the chosen language, and a line of neither kind is refused with its number.
#include "tools/skin_preview/text_style_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

// The build supplies the folder through ZK_SKIN_TEST_DATA; both data files of the first test are
// looked up under it.
const std::filesystem::path kData = ZK_SKIN_TEST_DATA;

TEST(TextStyleFile, ReadsTheCaptionAndColourDataOfTheWindows) {
    std::string error;
    const auto captions = ReadTextStyleFile(kData / "skin_captions.txt", &error);
    EXPECT_EQ(error, "");
    const auto colours = ReadTextStyleFile(kData / "skin_text_colours.txt", &error);
    EXPECT_EQ(error, "");
    ASSERT_FALSE(captions.empty());
    ASSERT_FALSE(colours.empty());
    const auto title = std::find_if(captions.begin(), captions.end(), [](const auto& e) {
        return e.page == "skin_message.ini" && e.control == "Caption Message";
    });
    // An ASSERT, because the lines after it dereference the iterator and end() must not be
    // dereferenced.
    ASSERT_NE(title, captions.end());
    EXPECT_TRUE(title->hasStyle && title->bold && title->wrap);
    EXPECT_EQ(title->points, 12);
    EXPECT_EQ(title->align, 'c');
    const auto ok = std::find_if(colours.begin(), colours.end(), [](const auto& e) {
        return e.page == "skin_message.ini" && e.control == "Ok";
    });
    ASSERT_NE(ok, colours.end());
    // The three colour bytes are equal, so this checks the value read but says nothing about the
    // order of the channels.
    EXPECT_EQ(ok->colours[1], 0x4B4B4Bu);
}

TEST(TextStyleFile, ItemsResolveInTheCurrentLanguage) {
    SetCurrentLanguage(0);
    // A bare number is looked up as a text id, a quoted part is taken literally, and + joins
    // parts: 80 gives "OK", which with " 2" makes "OK 2".
    EXPECT_EQ(ResolveTextItem("136"), "Warning!");
    EXPECT_EQ(ResolveTextItem("\"ZARKEMO-4100\""), "ZARKEMO-4100");
    EXPECT_EQ(ResolveTextItem("80+\" 2\""), "OK 2");
    SetCurrentLanguage(3);
    EXPECT_EQ(ResolveTextItem("136"), LanguageText(kTextWarning));
    // The language set here outlives the test, so language 3 is taken back out before other tests
    // run.
    SetCurrentLanguage(-1);
}

TEST(TextStyleFile, ALineOfNeitherKindIsRefused) {
    test::TempDir dir;
    std::ofstream(dir / "bad.txt")
        << "# comment\n\npage.ini | A | 1 | 10 b c\npage.ini | B | 10 x\n";
    std::string error;
    EXPECT_TRUE(ReadTextStyleFile(dir / "bad.txt", &error).empty());
    EXPECT_NE(error.find("bad.txt:4"), std::string::npos) << error;
    EXPECT_TRUE(ReadTextStyleFile(dir / "missing.txt", &error).empty());
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace zk
