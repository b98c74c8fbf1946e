// The plain rules of the program: its command-line words, the device page's track-bar mappings
// and DPI entries, and the font each language draws in.
#include <gtest/gtest.h>

#include <set>

#include "app/command_line.h"
#include "app/device_pages/track_mappings.h"
#include "app/language_fonts.h"

namespace zk {
namespace {

// Words count only when they match exactly, case included. DestroyDelete has an effect only
// together with Destroy, in either order, and the window is shown unless Hide is given.
TEST(StartWords, ExactWordsFirstMatchAndDestroyDeleteOnlyWithDestroy) {
    struct Case {
        std::vector<std::string> args;
        bool exit, del, show, demo, beta;
    };
    const Case cases[] = {
        {{}, false, false, true, false, false},
        {{"Destroy"}, true, false, true, false, false},
        {{"Destroy", "DestroyDelete"}, true, true, true, false, false},
        {{"DestroyDelete", "Destroy"}, true, true, true, false, false},
        {{"DestroyDelete"}, false, false, true, false, false},
        {{"destroy", "/Destroy", "DESTROY"}, false, false, true, false, false},
        {{"Hide", "Demo", "Beta"}, false, false, false, true, true},
        {{"hide", "--Hide", "Hide "}, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        const StartOptions o = ParseStartWords(c.args);
        // Puts the words of the failing case into the message, since the checks below compare only
        // flags.
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(o.exitRequest, c.exit);
        EXPECT_EQ(o.deleteFilesOnExit, c.del);
        EXPECT_EQ(o.showOnFirstArrival, c.show);
        EXPECT_EQ(o.demoMode, c.demo);
        EXPECT_EQ(o.betaChannel, c.beta);
    }
    EXPECT_TRUE(ParseStartWords({"--help"}).help);
    EXPECT_TRUE(ParseStartWords({"--version"}).version);
}

TEST(TrackMappings, PositionsAndValuesBothWays) {
    struct Case {
        int p, v;
    };
    // The expected values follow 200 + 70 * position with the position held to 0..10: 9 gives 830,
    // while 14 counts as 10 and gives 900.
    for (const Case c :
         {Case{-3, 200}, Case{0, 200}, Case{1, 270}, Case{9, 830}, Case{10, 900}, Case{14, 900}}) {
        EXPECT_EQ(DoubleClickFromPosition(c.p), c.v) << c.p;
    }
    // The way back drops the remainder: 899 is 699 above 200, not quite ten steps of 70, so it is
    // position 9. Values outside the range land on the end positions.
    for (const Case c : {Case{0, 150}, Case{0, 200}, Case{0, 269}, Case{1, 270}, Case{9, 899},
                         Case{10, 900}, Case{10, 2000}}) {
        EXPECT_EQ(PositionFromDoubleClick(c.v), c.p) << c.v;
    }
    // Here the expected values follow 10 + 2 * position, held to 1..20: 4 gives 18, and -5 would
    // give 0 but is raised to 1.
    for (const Case c : {Case{-9, 1}, Case{-5, 1}, Case{-4, 2}, Case{0, 10}, Case{4, 18},
                         Case{5, 20}, Case{8, 20}}) {
        EXPECT_EQ(CursorSpeedFromPosition(c.p), c.v) << c.p;
    }
    // Rounded toward zero on both sides of 10.
    for (const Case c : {Case{-5, 1}, Case{-4, 2}, Case{-3, 3}, Case{0, 9}, Case{0, 11},
                         Case{1, 12}, Case{4, 19}, Case{5, 20}}) {
        EXPECT_EQ(PositionFromCursorSpeed(c.v), c.p) << c.v;
    }
    // Every position maps back to itself.
    for (int p = 0; p <= 10; ++p) {
        EXPECT_EQ(PositionFromDoubleClick(DoubleClickFromPosition(p)), p);
    }
    // The lower end is the delicate one: speed 1 must return to -5, although (1 - 10) / 2 cut
    // toward zero is only -4.
    for (int p = -5; p <= 5; ++p) {
        EXPECT_EQ(PositionFromCursorSpeed(CursorSpeedFromPosition(p)), p);
    }
}

// Numbers are held to 400..1600, so 350 becomes 400, and blanks around them are accepted. Text
// that is empty, signed or mixed with letters gives -1, while a number of twenty digits must still
// clamp to 1600 and not overflow.
TEST(TrackMappings, DpiEntriesAreClampedAndBadOnesKeepTheOldValue) {
    const std::pair<const char*, int> cases[] = {
        {"1200", 1200}, {"99999", 1600}, {"350", 400}, {"0", 400},
        {" 800 ", 800}, {"", -1},        {"12a", -1},  {"-5", -1},
        {"abc", -1},    {"1600", 1600},  {"400", 400}, {"99999999999999999999", 1600},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ParseDpiEntry(text), value) << '"' << text << '"';
    }
}

TEST(LanguageFonts, NativeFaceThenLatinFaceThenFallbackWithTheLanguagesCharset) {
    LanguageFonts fonts;
    // Only the Latin names of the Chinese faces and Arial exist.
    const std::set<std::string> installed = {"Arial", "Microsoft YaHei"};
    // The predicate stands for the system's font list, so the outcome does not depend on the
    // machine running the test.
    fonts.Choose([&](const std::string& face) { return installed.count(face) > 0; });
    EXPECT_EQ(fonts.FontName(0), "Arial");
    EXPECT_EQ(fonts.Source(1), 4);
    EXPECT_EQ(fonts.FontName(1), "Microsoft YaHei");
    EXPECT_EQ(fonts.Charset(1), kDefaultCharset);
    // Nothing for traditional Chinese and Japanese, and no fallback face: their own sets.
    EXPECT_EQ(fonts.FontName(2), kFallbackFontFace);
    EXPECT_EQ(fonts.Charset(2), 136);
    EXPECT_EQ(fonts.Charset(4), 128);

    // With the fallback face installed the set stays the default one.
    fonts.Choose([](const std::string& face) { return face == kFallbackFontFace; });
    // The second Choose replaces the first result: language 4 had set 128 before and now has the
    // default one.
    EXPECT_EQ(fonts.FontName(4), kFallbackFontFace);
    EXPECT_EQ(fonts.Charset(4), kDefaultCharset);
    // An index one past the last language must give the fallback face, not read beyond the table.
    EXPECT_EQ(fonts.FontName(kLanguageCount), kFallbackFontFace);
}

}  // namespace
}  // namespace zk
