// The language of the program as the main window applies it: which text column is in use (the
// number stored in "config_main.ini", or the system's language), the font each language draws
// in, and the captions of the main page that are plain rows of the text table. Where the font and
// the texts go (pages, menus, the tray, the devices) is the window's part.
#pragma once

#include <QString>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/language_fonts.h"
#include "qorlib/language_choice.h"

namespace zk {

class SkinPage;

// A control of the main page and the TextId of its caption.
struct ControlText {
    const char* control;
    int textId;
};

class LanguageApplication {
  public:
    // The faces installed on this system decide each language's font.
    void ChooseFonts(const std::function<bool(const std::string&)>& installed);
    // Reads the stored number from `configDir` and makes its column the current one.
    void Load(const std::filesystem::path& configDir, int systemLanguageId);
    bool Loaded() const { return setting_ != nullptr; }
    // The user chose language `number`: stored, written and made current. False (and nothing
    // written) when it is the stored one already, or before Load.
    bool Change(int number);
    int StoredNumber() const { return setting_ != nullptr ? setting_->StoredNumber() : -1; }

    // The font of the current language, and of any language (the language menu draws each
    // item in its own).
    QString FontName() const;
    QString FontNameOf(int language) const;
    int Charset() const;
    const LanguageFonts& Fonts() const { return fonts_; }

    // The captions of the main page that are a row of the text table, and putting them on it.
    static const std::array<ControlText, 11>& MainPageTexts();
    static void ShowMainPageTexts(SkinPage& page);

  private:
    LanguageFonts fonts_;
    std::unique_ptr<LanguageSetting> setting_;
};

}  // namespace zk
