// Which text column the program shows: the number stored in "config_main.ini", or,
// when none is stored, the column of the system's language.
//
// The system language is given as a Windows language id (the form the stored rules are written
// for): primary language = id & 0x3FF, sub-language = id >> 10. The platform layer turns the
// locale into such an id with WindowsLanguageIdOfLocale.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zk {

inline constexpr int PrimaryLanguageOf(int languageId) {
    return languageId & 0x3FF;
}
inline constexpr int SubLanguageOf(int languageId) {
    return languageId >> 10;
}
inline constexpr int MakeLanguageId(int primary, int sub) {
    return (sub << 10) | primary;
}

inline constexpr int kLangChinese = 0x04;
inline constexpr int kLangGerman = 0x07;
inline constexpr int kLangEnglish = 0x09;
inline constexpr int kLangSpanish = 0x0A;
inline constexpr int kLangFrench = 0x0C;
inline constexpr int kLangItalian = 0x10;
inline constexpr int kLangJapanese = 0x11;
inline constexpr int kLangKorean = 0x12;
inline constexpr int kLangPolish = 0x15;
inline constexpr int kLangPortuguese = 0x16;
inline constexpr int kLangRussian = 0x19;
inline constexpr int kLangTurkish = 0x1F;

// Chinese sub-languages.
inline constexpr int kSubLangChineseTaiwan = 1;
inline constexpr int kSubLangChinesePrc = 2;
inline constexpr int kSubLangChineseHongKong = 3;
inline constexpr int kSubLangChineseSingapore = 4;
inline constexpr int kSubLangChineseMacau = 5;

// The column of a system language: Chinese of Taiwan, Hong Kong and Macau is traditional, every
// other Chinese (the PRC, Singapore) simplified; every other language with a column gets it
// whatever its country (Portuguese of Portugal reads the Brazilian column); anything else English.
int LanguageColumnOfSystemId(int languageId);

// A stored language number selects that column; any other value (-1, or a number of a language
// this version does not have) follows the system language.
int ChooseLanguageColumn(int storedNumber, int systemLanguageId);

// A locale as the system names it: "zh_TW.UTF-8", "de_AT@euro", "zh-Hant-HK", "C".
struct LocaleName {
    std::string language;   // lower case, "zh"; empty for "C" and "POSIX"
    std::string territory;  // upper case, "TW"; may be empty
    std::string script;     // title case, "Hant"; may be empty
};
LocaleName ParseLocaleName(std::string_view name);

// The Windows language id of a locale: Chinese by script, else by territory (Hant or TW, HK, MO
// traditional; Hans or CN, SG and the rest simplified); German by territory; other languages
// with their default sub-language; "C" and the empty locale English (United States); languages
// without a Windows id neutral (0x0400).
int WindowsLanguageIdOfLocale(const LocaleName& locale);

// "config_main.ini", section "Setting", key "Language": the stored language number, -1 when none
// is stored.
std::filesystem::path MainConfigFile(const std::filesystem::path& configDir);
int ReadStoredLanguage(const std::filesystem::path& configDir);
bool WriteStoredLanguage(const std::filesystem::path& configDir, int number);

// The language state of the program: the stored number and the column chosen from it. The caller
// makes Column() the current text column (SetCurrentLanguage) and applies fonts and texts.
class LanguageSetting {
  public:
    // Reads the stored number from "config_main.ini" in `configDir`.
    LanguageSetting(std::filesystem::path configDir, int systemLanguageId);

    int StoredNumber() const { return stored_; }
    int Column() const { return ChooseLanguageColumn(stored_, systemLanguageId_); }

    // The user chose language `number`: nothing happens (and false) when it is already the stored
    // number; otherwise it is stored and written to the file (a failed write is not reported: the
    // choice holds for this run).
    bool Change(int number);

  private:
    std::filesystem::path configDir_;
    int systemLanguageId_;
    int stored_;
};

}  // namespace zk
