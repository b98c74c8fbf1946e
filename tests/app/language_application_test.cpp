// The program's language without a window: the stored choice, and the main page's captions
// naming controls the page has.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/language_application.h"
#include "qorlib/ini_file.h"
#include "qorlib/language_table.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

TEST(LanguageApplication, AChoiceIsStoredOnceAndMadeCurrent) {
    test::TempDir dir;
    LanguageApplication language;
    EXPECT_FALSE(language.Change(3));  // nothing loaded yet
    // German system, nothing stored: German.
    language.Load(dir.path(), MakeLanguageId(kLangGerman, 1));
    EXPECT_EQ(CurrentLanguage(), 3);
    EXPECT_EQ(language.StoredNumber(), -1);

    EXPECT_TRUE(language.Change(4));
    EXPECT_EQ(CurrentLanguage(), 4);
    EXPECT_EQ(ReadStoredLanguage(dir.path()), 4);
    // The same language again writes nothing.
    std::filesystem::remove(MainConfigFile(dir.path()));
    EXPECT_FALSE(language.Change(4));
    EXPECT_FALSE(std::filesystem::exists(MainConfigFile(dir.path())));
    // Read back as at the next start.
    LanguageApplication next;
    ASSERT_TRUE(language.Change(1));
    next.Load(dir.path(), MakeLanguageId(kLangGerman, 1));
    EXPECT_EQ(next.StoredNumber(), 1);
    EXPECT_EQ(CurrentLanguage(), 1);
    SetCurrentLanguage(0);
}

TEST(LanguageApplication, TheMainPageTextsNameControlsOfTheMainPage) {
    const std::optional<IniFile> ini =
        IniFile::Load(std::filesystem::path(ZK_SKIN_DIR) / "skin_main.ini");
    ASSERT_TRUE(ini.has_value());
    std::set<std::string> controls;
    for (const std::string& value : ini->SectionValues("BUTTONPOS")) {
        controls.insert(value.substr(0, value.find(',')));
    }
    for (const ControlText& t : LanguageApplication::MainPageTexts()) {
        EXPECT_TRUE(controls.contains(t.control)) << t.control;
        EXPECT_FALSE(LanguageText(t.textId).empty()) << t.textId;
    }
}

}  // namespace
}  // namespace zk
