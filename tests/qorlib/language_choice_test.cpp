/*
 * Checks the way from a locale name to a column of the language table, and when a stored choice
 * overrides it. ParseLocaleName splits the name, WindowsLanguageIdOfLocale turns the parts into a
 * Windows language id, and LanguageColumnOfSystemId turns the id into a column, with 0, English,
 * as the fallback. LanguageSetting joins that result with the number kept in config_main.ini.
 * Tests that touch the file use their own temporary folder, so a stored choice cannot leak into
 * another test.
 */
#include "qorlib/language_choice.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zk {
namespace {

TEST(LanguageChoice, LocalesMapToWindowsIdsAndColumns) {
    struct Case {
        const char* locale;
        int id;
        int column;
    };
    // The low ten bits of an id are the primary language, the bits above them the sub-language:
    // 0x0C04 is language 4 (Chinese) with sub-language 3 (Hong Kong).
    const Case cases[] = {
        {"zh_HK.UTF-8", 0x0C04, 2},  // Chinese (Hong Kong): traditional
        {"zh_TW.UTF-8", 0x0404, 2},   {"zh_MO", 0x1404, 2},        {"zh-Hant", 0x0404, 2},
        {"zh-Hant-HK", 0x0C04, 2},    {"zh_CN.UTF-8", 0x0804, 1},  // Chinese (PRC): simplified
        {"zh_CN.GB18030", 0x0804, 1}, {"zh", 0x0804, 1},           {"zh-Hans", 0x0804, 1},
        {"zh-Hans-HK", 0x0804, 1},   // simplified script wins over the territory
        {"zh_SG.UTF-8", 0x1004, 1},  // Chinese (Singapore) writes simplified Chinese
        {"zh-Hans-SG", 0x1004, 1},    {"fr_FR.UTF-8", 0x040C, 5},  {"fr_CA.UTF-8", 0x040C, 5},
        {"es_ES.UTF-8", 0x040A, 6},   {"es_419.UTF-8", 0x040A, 6}, {"it_IT.UTF-8", 0x0410, 7},
        {"pt_BR.UTF-8", 0x0416, 8},   {"pt_PT.UTF-8", 0x0416, 8},  // Portugal reads the Brazilian
                                                                   // column, the nearest
        {"pl_PL.UTF-8", 0x0415, 9},   {"ru_RU.UTF-8", 0x0419, 10}, {"ko_KR.UTF-8", 0x0412, 11},
        {"tr_TR.UTF-8", 0x041F, 12},  {"nl_NL.UTF-8", 0x0413, 0},  // a language without a column:
                                                                   // English
        {"uk_UA.UTF-8", 0x0422, 0},   {"de_DE.UTF-8", 0x0407, 3},  {"de_AT@euro", 0x0C07, 3},
        {"de-CH", 0x0807, 3},         {"ja_JP.eucJP", 0x0411, 4},  {"en_US.UTF-8", 0x0409, 0},
        {"C.UTF-8", 0x0409, 0},       {"POSIX", 0x0409, 0},        {"", 0x0409, 0},
        {"tlh_XX", 0x0400, 0},  // a language without a Windows id
        {"12_34", 0x0409, 0},
    };
    for (const Case& c : cases) {
        const int id = WindowsLanguageIdOfLocale(ParseLocaleName(c.locale));
        EXPECT_EQ(c.id, id) << c.locale;
        // Takes the computed id, not c.id, so the whole chain from name to column is checked.
        EXPECT_EQ(c.column, LanguageColumnOfSystemId(id)) << c.locale;
    }
}

TEST(LanguageChoice, LocaleNamesSplitIntoTheirParts) {
    // Case is normalised whatever the input uses: "hant" becomes "Hant" and "hk" becomes "HK".
    const LocaleName a = ParseLocaleName("zh-hant-hk");
    EXPECT_EQ("zh", a.language);
    EXPECT_EQ("Hant", a.script);
    EXPECT_EQ("HK", a.territory);
    // A territory may be digits, the encoding after the dot is dropped, and a part that is absent
    // stays empty.
    const LocaleName b = ParseLocaleName("es_419.UTF-8");
    EXPECT_EQ("es", b.language);
    EXPECT_EQ("419", b.territory);
    EXPECT_EQ("", b.script);
}

TEST(LanguageChoice, SystemIdsSplitIntoPrimaryAndSubLanguage) {
    // Chinese sub-languages: 1 Taiwan, 3 Hong Kong, 5 Macau traditional; 2 PRC, 4 Singapore and
    // any other simplified.
    const int columns[] = {1, 2, 1, 2, 1, 2, 1, 1};
    // Runs past the five named sub-languages: 0, 6 and 7 must also land on simplified, column 1.
    for (int sub = 0; sub < 8; ++sub) {
        EXPECT_EQ(columns[sub], LanguageColumnOfSystemId(MakeLanguageId(kLangChinese, sub))) << sub;
    }
    // 0x1407 is German with sub-language 5; the sub-language makes no difference here.
    EXPECT_EQ(3, LanguageColumnOfSystemId(0x1407));
    EXPECT_EQ(4, LanguageColumnOfSystemId(0x0411));
    EXPECT_EQ(11, LanguageColumnOfSystemId(0x0412));
    EXPECT_EQ(0, LanguageColumnOfSystemId(0x0413));
}

TEST(LanguageChoice, StoredNumberWinsOnlyWhenItIsALanguage) {
    EXPECT_EQ(3, ChooseLanguageColumn(3, 0x040C));
    // 0 is a real choice, English, and not a mark for "nothing stored", so it beats the Hong Kong
    // system id.
    EXPECT_EQ(0, ChooseLanguageColumn(0, 0x0C04));
    EXPECT_EQ(7, ChooseLanguageColumn(7, 0x0C04));
    EXPECT_EQ(12, ChooseLanguageColumn(12, 0x0419));
    // -1 and numbers of languages this version does not have follow the system.
    EXPECT_EQ(2, ChooseLanguageColumn(-1, 0x0C04));
    // Columns run from 0 to 12, so 13 is the first number past the end.
    EXPECT_EQ(10, ChooseLanguageColumn(13, 0x0419));
    EXPECT_EQ(1, ChooseLanguageColumn(99, 0x1004));
    EXPECT_EQ(5, ChooseLanguageColumn(-2, 0x040C));
}

TEST(LanguageChoice, FirstStartFollowsTheSystemAndWritesNothing) {
    test::TempDir dir;
    LanguageSetting setting(dir.path(), 0x0C04);
    // Without a file the stored number reads as -1, and the column comes from the system id.
    EXPECT_EQ(-1, setting.StoredNumber());
    EXPECT_EQ(2, setting.Column());
    EXPECT_FALSE(std::filesystem::exists(dir / "config_main.ini"));
}

TEST(LanguageChoice, ChosenLanguageSurvivesARestart) {
    test::TempDir dir;
    {
        // The inner scope ends this object before the restart, so the second one can learn the
        // choice only from the file.
        LanguageSetting setting(dir.path(), 0x040C);
        EXPECT_EQ(5, setting.Column());
        EXPECT_TRUE(setting.Change(11));
        EXPECT_EQ(11, setting.Column());
    }
    EXPECT_EQ("[Setting]\nLanguage=11\n", test::ReadText(dir / "config_main.ini"));
    // The system id now stands for simplified Chinese, column 1, so an 11 cannot come from the
    // system.
    LanguageSetting restarted(dir.path(), 0x0804);
    EXPECT_EQ(11, restarted.StoredNumber());
    EXPECT_EQ(11, restarted.Column());
}

TEST(LanguageChoice, ChoosingTheStoredLanguageWritesNothing) {
    test::TempDir dir;
    const auto file = dir / "config_main.ini";
    test::WriteText(file, "[Setting]\nLanguage=4\n; kept\n");
    LanguageSetting setting(dir.path(), 0x0409);
    EXPECT_FALSE(setting.Change(4));
    // Comparing the whole text, with its trailing comment line, shows that the file was left as it
    // was.
    EXPECT_EQ("[Setting]\nLanguage=4\n; kept\n", test::ReadText(file));

    // English while following the system is a change: 0 is stored.
    test::WriteText(file, "[Setting]\nLanguage=-1\n");
    LanguageSetting following(dir.path(), 0x0409);
    EXPECT_EQ(0, following.Column());
    // Change compares with the stored number, -1, and not with the column in use, which is already
    // 0.
    EXPECT_TRUE(following.Change(0));
    EXPECT_EQ("[Setting]\nLanguage=0\n", test::ReadText(file));
}

TEST(LanguageChoice, AnUnknownStoredNumberOrAnEmptyValueFollowTheSystem) {
    test::TempDir dir;
    const auto file = dir / "config_main.ini";
    test::WriteText(file, "[Setting]\nLanguage=13\n");
    LanguageSetting unknown(dir.path(), 0x0804);
    // The unknown number is still reported as stored; only the column falls back to the system.
    EXPECT_EQ(13, unknown.StoredNumber());
    EXPECT_EQ(1, unknown.Column());

    test::WriteText(file, "[Setting]\nLanguage=\n");
    LanguageSetting empty(dir.path(), 0x0411);
    EXPECT_EQ(-1, empty.StoredNumber());
    EXPECT_EQ(4, empty.Column());
    // Unlike a missing file, an empty value is written back as -1.
    EXPECT_EQ("[Setting]\nLanguage=-1\n", test::ReadText(file));
}

}  // namespace
}  // namespace zk
