/*
 * Checks the built-in language columns, the lookup through the current language, and the parser of
 * the text files. English, column 0, is the yardstick: translations must match it in row count,
 * empty rows, placeholders and line breaks. Rows 0 to 4 are control rows with names and fonts, so
 * they are compared with fixed values instead. The current language is shared state, and tests
 * that change it do so under a guard that puts it back.
 */
#include "qorlib/language_table.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "qorlib/text_ids.h"

namespace zk {
namespace {

class CurrentLanguageGuard {
  public:
    explicit CurrentLanguageGuard(int language) : saved_(CurrentLanguage()) {
        SetCurrentLanguage(language);
    }
    ~CurrentLanguageGuard() { SetCurrentLanguage(saved_); }

  private:
    int saved_;
};

std::multiset<std::string> Placeholders(const std::string& text) {
    // Static because building a regex is costly and this runs twice for each compared row. A blank
    // counts as a flag, so "5% off" yields the placeholder "% o".
    static const std::regex placeholder("%[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z]");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
         it != std::sregex_iterator(); ++it) {
        found.insert(it->str());
    }
    // A multiset counts repeats, so "%d of %d" differs from a text with a single "%d"; the order
    // is not compared.
    return found;
}

TEST(LanguageTable, EveryColumnIsCompleteAndAgreesWithEnglish) {
    const auto& english = LanguageColumn(0);
    // ASSERT, not EXPECT: a short column must end the test before the loop below indexes past its
    // end.
    ASSERT_EQ(static_cast<size_t>(kTextRowCount), english.size());
    for (int language = 1; language < kLanguageCount; ++language) {
        SCOPED_TRACE(LanguageInfoOf(language)->code);
        const auto& column = LanguageColumn(language);
        ASSERT_EQ(static_cast<size_t>(kTextRowCount), column.size());
        // Starts after the control rows, which differ between languages by design.
        for (int id = 5; id < kTextRowCount; ++id) {
            SCOPED_TRACE(id);
            const std::string& en = english[static_cast<size_t>(id)];
            const std::string& text = column[static_cast<size_t>(id)];
            EXPECT_EQ(en.empty(), text.empty());
            EXPECT_EQ(Placeholders(en), Placeholders(text));
            EXPECT_EQ(std::count(en.begin(), en.end(), '\n'),
                      std::count(text.begin(), text.end(), '\n'));
        }
    }
}

TEST(LanguageTable, BuiltInFilesParseWithoutErrorsAndKeepTheControlRows) {
    // Control rows: name in Chinese, own name, empty, native font, Latin font.
    const std::vector<std::vector<std::string>> control{
        {"英文", "English", "", "Arial", "Arial"},
        {"簡體中文", "中文(简体)", "", "微软雅黑体", "Microsoft YaHei"},
        {"繁體中文", "中文(繁體)", "", "微軟正黑體", "Microsoft JhengHei"},
        {"德文", "Deutsch", "", "Arial", "Arial"},
        {"日文", "日本語", "", "ＭＳ Ｐゴシック", "MS PGothic"},
        {"法文", "Français", "", "Arial", "Arial"},
        {"西班牙文", "Español", "", "Arial", "Arial"},
        {"義大利文", "Italiano", "", "Arial", "Arial"},
        {"葡萄牙文(巴西)", "Português BR", "", "Arial", "Arial"},
        {"波蘭文", "Polski", "", "Arial", "Arial"},
        {"俄文", "Русский", "", "Arial", "Arial"},
        {"韓文", "한국어", "", "맑은 고딕", "Malgun Gothic"},
        {"土耳其文", "Türkçe", "", "Arial", "Arial"},
    };
    // The position in the control list is the language number, so the sizes must agree before it
    // is used as an index.
    ASSERT_EQ(static_cast<size_t>(kLanguageCount), control.size());
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(LanguageInfoOf(language)->code);
        const auto& column = LanguageColumn(language);
        ASSERT_GE(column.size(), 5u);
        for (size_t row = 0; row < 5; ++row) {
            EXPECT_EQ(control[static_cast<size_t>(language)][row], column[row]);
        }
    }
}

TEST(LanguageTable, EnglishKeepsBlanksQuotesAndEllipses) {
    const auto& en = LanguageColumn(0);
    EXPECT_EQ("Assign Marco ", en[7]);
    EXPECT_EQ("AT LEAST ONE BUTTON MUST BE \"CLICK\"", en[240]);
    for (int id : {222, 228, 236}) {
        // These three bytes are the UTF-8 form of the single ellipsis character; three full stops
        // would not match.
        EXPECT_TRUE(en[static_cast<size_t>(id)].ends_with("\xE2\x80\xA6")) << id;
    }
    EXPECT_EQ("Scrolling", en[268]);
}

TEST(LanguageTable, LookupOfMissingRowsAndWithoutCurrentList) {
    {
        // -1 means that no list is current: texts come back empty, while the code still falls back
        // to "EN".
        CurrentLanguageGuard none(-1);
        EXPECT_EQ("", LanguageText(kTextConfiguration));
        EXPECT_EQ("EN", LanguageCode(false));
    }
    for (int language = 0; language < kLanguageCount; ++language) {
        CurrentLanguageGuard guard(language);
        EXPECT_EQ("[" + std::to_string(kTextRowCount) + "]", LanguageText(kTextRowCount));
        EXPECT_EQ("[???]", LanguageText(-1));
        EXPECT_EQ(LanguageColumn(language)[6], LanguageText(kTextExit));
        EXPECT_EQ(LanguageInfoOf(language)->code, LanguageCode(false));
        EXPECT_EQ("EN", LanguageCode(true));
    }
    CurrentLanguageGuard german(3);
    // A number past the last language clears the current one instead of leaving German in place.
    // The guard still restores the earlier language afterwards.
    SetCurrentLanguage(kLanguageCount);
    EXPECT_EQ(-1, CurrentLanguage());
}

TEST(LanguageTextFile, ReportsMalformedDuplicateAndMissingRows) {
    const auto file = ParseLanguageTextFile(
        "# comment\n0\t|a|\r\n2\t|b \\n c \\\\|\n2\t|again|\n3 |no tab|\n4\tno bars\n5\t|\\x|\n");
    // The carriage return before the line feed is not part of the text.
    EXPECT_EQ("a", file.rows[0]);
    // The first of the two rows numbered 2 wins.
    EXPECT_EQ("b \n c \\", file.rows[2]);
    // One duplicate, three malformed lines (5 to 7) and one gap: parsing goes on after an error,
    // and the gap is reported last.
    ASSERT_EQ(5u, file.errors.size());
    EXPECT_EQ("line 4: TextId 2 appears twice", file.errors[0]);
    EXPECT_EQ("TextId 1 is missing", file.errors[4]);
}

}  // namespace
}  // namespace zk
