/*
 * Keeps the choice of language and of fonts and makes the chosen column the text table's current
 * language. Load must come before Change, which has nothing to change until then. FontName,
 * Charset and the captions read the current language when they are called, so after a switch the
 * caller asks again and shows them again.
 */
#include "app/language_application.h"

#include "qorlib/language_table.h"
#include "skin/skin_page.h"

namespace zk {

void LanguageApplication::ChooseFonts(const std::function<bool(const std::string&)>& installed) {
    // Calling an empty std::function throws, so without a test no face counts as installed.
    fonts_.Choose(installed ? installed : [](const std::string&) { return false; });
}

void LanguageApplication::Load(const std::filesystem::path& configDir, int systemLanguageId) {
    setting_ = std::make_unique<LanguageSetting>(configDir, systemLanguageId);
    SetCurrentLanguage(setting_->Column());
}

bool LanguageApplication::Change(int number) {
    // Change on the setting stores the number; the column is made current only after that
    // succeeded.
    if (setting_ == nullptr || !setting_->Change(number)) {
        return false;
    }
    SetCurrentLanguage(setting_->Column());
    return true;
}

QString LanguageApplication::FontName() const {
    return FontNameOf(CurrentLanguage());
}

QString LanguageApplication::FontNameOf(int language) const {
    return QString::fromStdString(fonts_.FontName(language));
}

int LanguageApplication::Charset() const {
    return fonts_.Charset(CurrentLanguage());
}

const std::array<ControlText, 11>& LanguageApplication::MainPageTexts() {
    static constexpr std::array<ControlText, 11> kTexts = {{
        {"Language", 1},  // the native name of the language in use
        {"Profile Management", 198},
        {"Device Select Popup Caption", 267},
        {"Ok", 80},
        {"Apply", 83},
        {"Cancel", 82},
        {"Reset", 84},
        {"Import", 166},
        {"Export", 167},
        {"Light Sync", 182},
        {"RESET DEFAULT", 90},
    }};
    return kTexts;
}

void LanguageApplication::ShowMainPageTexts(SkinPage& page) {
    for (const ControlText& t : MainPageTexts()) {
        page.SetText(t.control, QString::fromStdString(LanguageText(t.textId)));
    }
}

}  // namespace zk
