/*
 * Checks how constant names are made from the English texts and how the header with those
 * constants is written. TextIdNames builds a name from a text's first words and settles clashes in
 * row order, so a row's name depends on the rows before it and not on those after. Translators can
 * therefore append rows without renaming existing constants.
 */
#include "qorlib/text_id_names.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"

namespace zk {
namespace {

// Five control rows, then the rows under test.
std::vector<std::string> Rows(std::vector<std::string> texts) {
    // The filler puts the first text under test in row 5, so case i is found at names[i + 5].
    std::vector<std::string> rows(5, "Arial");
    rows.insert(rows.end(), texts.begin(), texts.end());
    return rows;
}

TEST(TextIdNames, NameARowByItsFirstWords) {
    struct Case {
        std::string text;
        std::string name;
    };
    // Names stop at six words, or sooner: the firmware text stops after five. Placeholders and
    // letters outside ASCII are dropped, and an underscore keeps two numbers apart, as in
    // 200_5000. A text with no usable word takes its row number: the empty one is case 9, hence
    // row 14.
    const std::vector<Case> cases{
        {"Configuration", "kTextConfiguration"},
        {"WWW Home", "kTextWwwHome"},
        {"Report rate +", "kTextReportRate"},
        {"Exchange keys(P1 ~ P4 & F1 ~ F4)", "kTextExchangeKeysP1P4F1F4"},
        {"200 ~ 5000 DPI (100 / unit)", "kText200_5000Dpi100Unit"},
        {"Are you sure you want to reset the current profile?", "kTextAreYouSureYouWantTo"},
        {"Device firmware does not support this app!", "kTextDeviceFirmwareDoesNotSupport"},
        {"installs it:\n\n%1 and %s", "kTextInstallsItAnd"},
        {"英文 mixed", "kTextMixed"},
        {"", "kTextRow14"},
        {"… !", "kTextRow15"},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) {
        texts.push_back(c.text);
    }
    const std::vector<std::string> names = TextIdNames(Rows(texts));
    ASSERT_EQ(names.size(), cases.size() + 5);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(names[i + 5], cases[i].name) << cases[i].text;
    }
    // Control rows have fixed names; their text here is just "Arial".
    EXPECT_EQ(names[0], "kTextLanguageNameInChinese");
    EXPECT_EQ(names[4], "kTextLatinFontFace");
}

TEST(TextIdNames, ALaterRowWithATakenNameTakesMoreWordsThenItsNumber) {
    const std::vector<std::string> names = TextIdNames(
        Rows({"Stop", "STOP", "Data download", "Data download failed!", "Data download ...",
              "One two three four five six seven", "One two three four five six eight"}));
    EXPECT_EQ(names[5], "kTextStop");
    // "STOP" has no further word to add, so it takes its row number, 6.
    EXPECT_EQ(names[6], "kTextStop6");
    EXPECT_EQ(names[7], "kTextDataDownload");
    EXPECT_EQ(names[8], "kTextDataDownloadFailed");
    EXPECT_EQ(names[9], "kTextDataDownload9");
    EXPECT_EQ(names[10], "kTextOneTwoThreeFourFiveSix");
    // The first six words are taken by row 10, so a seventh is added here, past the usual limit.
    EXPECT_EQ(names[11], "kTextOneTwoThreeFourFiveSixEight");
}

TEST(TextIdNames, TheEnglishRowsGetUniqueNamesThatAppendedRowsNeverChange) {
    std::vector<std::string> rows = LanguageColumn(0);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kTextRowCount));
    const std::vector<std::string> names = TextIdNames(rows);
    const std::regex identifier("kText[A-Za-z0-9_]+");
    std::set<std::string> unique;
    for (const std::string& name : names) {
        EXPECT_TRUE(std::regex_match(name, identifier)) << name;
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(unique.insert(name).second) << name;
    }
    // New rows repeating old texts, as translators append them.
    for (const int row : {kTextOk, kTextDelete, 0, 2}) {
        rows.push_back(rows[static_cast<std::size_t>(row)]);
    }
    std::vector<std::string> longer = TextIdNames(rows);
    // Cuts off the names of the appended rows, leaving the old rows to be compared one by one.
    longer.resize(names.size());
    EXPECT_EQ(longer, names);
}

TEST(TextIdNames, TheHeaderQuotesEachTextAsTheFileWritesIt) {
    // The second text holds two real backslashes and a real line break. All three separate words
    // in the name, giving ABC, and are escaped in the comment so that it stays on one line.
    const std::string header = TextIdHeader(Rows({"Ok", "a\\b\nc\\"}));
    EXPECT_NE(header.find("inline constexpr int kTextRowCount = 7;\n"), std::string::npos);
    EXPECT_NE(header.find("inline constexpr int kTextOk = 5;  // |Ok|\n"), std::string::npos);
    // A comment line never ends in a backslash, which would swallow the next constant.
    EXPECT_NE(header.find("inline constexpr int kTextABC = 6;  // |a\\\\b\\nc\\\\|\n"),
              std::string::npos);
}

}  // namespace
}  // namespace zk
