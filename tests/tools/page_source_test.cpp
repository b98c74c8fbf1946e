// The skin generator's page sources: a well-formed page parses into its controls and options, and
// every malformed statement is reported with its line instead of producing a broken page.
#include <gtest/gtest.h>

#include "tools/skingen/page_source.h"

using namespace zk::skingen;

// Parses one page that uses every kind of statement and checks each part. Fields are split at the
// bars, so control names such as "Page Pos" may contain spaces.
TEST(PageSource, ParsesPageShapeDecorationsAndControlsInOrder) {
    auto result = ParsePageSource(
        "# comment\n"
        "page QX740R/skin_x.ini 200 100\n"
        "window 12\n"
        "surface panel\n"
        "deco card | 0 0 50 50 | fill=paper hide\n"
        "c Btn 1 | button | 10 20 30 40 | icon=plus text=12,20,20,40\n"
        "c Page Pos | place | 60 10 100 80\n");
    // The message after << is evaluated only on failure, when the list has a first entry. The page
    // is dereferenced only once the list is known to be empty.
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    const PageSpec& page = *result.page;
    EXPECT_EQ(page.iniPath, "QX740R/skin_x.ini");
    EXPECT_EQ(page.Stem(), "skin_x");
    EXPECT_EQ(page.Folder(), "QX740R/");
    EXPECT_EQ(page.width, 200);
    EXPECT_EQ(page.cornerRadius, 12);
    EXPECT_EQ(page.surface, "panel");
    ASSERT_EQ(page.decos.size(), 1u);
    // An option without a value, such as hide, is stored by its key alone.
    EXPECT_TRUE(page.decos[0].options.count("hide"));
    ASSERT_EQ(page.controls.size(), 2u);
    EXPECT_EQ(page.controls[0].name, "Btn 1");
    EXPECT_EQ(page.controls[0].Option("icon"), "plus");
    auto text = page.controls[0].BoxOption("text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->x, 12);
    EXPECT_EQ(page.controls[1].name, "Page Pos");
    // Find returns a pointer to the stored control itself, and the case of the name matters.
    EXPECT_EQ(page.Find("Page Pos"), &page.controls[1]);
    EXPECT_EQ(page.Find("page pos"), nullptr);
}

TEST(PageSource, ReportsEachMalformedStatementWithItsLine) {
    struct Case {
        const char* line;
        const char* why;
    };
    // Each line breaks one rule. On the 200 x 100 page a box must end before the last column and
    // row: 190 + 10 = 200 and 90 + 10 = 100 are both refused.
    const Case cases[] = {
        {"c Ok | button | 10 10 0 20", "zero width"},
        {"c Ok | button | 10 10 20", "three numbers"},
        {"c Ok | button | -1 10 20 20", "negative x (the page format cannot carry it)"},
        {"c Ok,Go | button | 10 10 20 20", "comma in the name"},
        {"c | button | 10 10 20 20", "no name"},
        {"c Ok | 10 10 20 20", "no look"},
        {"c Ok | button | 190 10 10 20", "reaches the last column"},
        {"c Ok | button | 10 90 10 10", "reaches the last row"},
        {"deco card | 1 2 3", "short decoration box"},
        {"window round", "radius not a number"},
        {"colour red", "unknown statement"},
        {"c Ok | button | 10 10 20 20 | =x", "option without a key"},
    };
    for (const auto& tc : cases) {
        auto result = ParsePageSource(std::string("page a.ini 200 100\n\n") + tc.line + "\n");
        // One mistake gives exactly one error, and the page is withheld altogether.
        ASSERT_EQ(result.errors.size(), 1u) << tc.why;
        EXPECT_EQ(result.errors[0].rfind("line 3:", 0), 0u) << tc.why << ": " << result.errors[0];
        EXPECT_FALSE(result.page) << tc.why;
    }
    // A control before any page statement and a second page statement both leave no page.
    EXPECT_FALSE(ParsePageSource("c Ok | button | 1 1 2 2\n").page);
    EXPECT_FALSE(ParsePageSource("page a.ini 10 10\npage b.ini 10 10\n").page);
}
