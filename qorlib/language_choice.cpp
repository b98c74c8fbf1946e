#include "qorlib/language_choice.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "qorlib/ini_int.h"
#include "qorlib/language_table.h"

namespace zk {
namespace {

constexpr int kLangNeutral = 0x00;
constexpr int kSubLangDefault = 1;

// Primary Windows language ids of ISO 639 language codes.
struct PrimaryLanguage {
    const char* code;
    int primary;
};
// Compared exactly and in lower case, the form ParseLocaleName produces. Several codes may share
// one id ("nb", "nn" and "no" are all 0x14), so the table can't be used to get back from an id to
// a code.
constexpr PrimaryLanguage kPrimaryLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04},  {"cs", 0x05}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A},  {"fi", 0x0B}, {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10},  {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"nb", 0x14}, {"nn", 0x14}, {"no", 0x14},  {"pl", 0x15}, {"pt", 0x16},
    {"rm", 0x17}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A},  {"sr", 0x1A}, {"bs", 0x1A},
    {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E},  {"tr", 0x1F}, {"ur", 0x20},
    {"id", 0x21}, {"uk", 0x22}, {"be", 0x23}, {"sl", 0x24},  {"et", 0x25}, {"lv", 0x26},
    {"lt", 0x27}, {"fa", 0x29}, {"vi", 0x2A}, {"hy", 0x2B},  {"az", 0x2C}, {"eu", 0x2D},
    {"mk", 0x2F}, {"af", 0x36}, {"ka", 0x37}, {"fo", 0x38},  {"hi", 0x39}, {"ga", 0x3C},
    {"ms", 0x3E}, {"kk", 0x3F}, {"sw", 0x41}, {"bn", 0x45},  {"pa", 0x46}, {"gu", 0x47},
    {"ta", 0x49}, {"te", 0x4A}, {"kn", 0x4B}, {"ml", 0x4C},  {"mr", 0x4E}, {"mn", 0x50},
    {"cy", 0x52}, {"km", 0x53}, {"gl", 0x56}, {"fil", 0x64},
};

// German sub-languages by territory.
struct Territory {
    const char* code;
    int sub;
};
constexpr Territory kGermanTerritories[] = {
    {"DE", 1}, {"CH", 2}, {"AT", 3}, {"LU", 4}, {"LI", 5},
};

// The script outranks the territory: "zh-Hant-CN" gives Taiwan and so the traditional column,
// "zh-Hans-HK" gives the PRC and the simplified one. The territory decides alone when the script
// is neither of the two, and the PRC is the last resort.
int ChineseSubLanguage(const LocaleName& locale) {
    const std::string& t = locale.territory;
    if (locale.script == "Hant") {
        if (t == "HK") {
            return kSubLangChineseHongKong;
        }
        return t == "MO" ? kSubLangChineseMacau : kSubLangChineseTaiwan;
    }
    if (locale.script == "Hans") {
        return t == "SG" ? kSubLangChineseSingapore : kSubLangChinesePrc;
    }
    if (t == "TW") {
        return kSubLangChineseTaiwan;
    }
    if (t == "HK") {
        return kSubLangChineseHongKong;
    }
    if (t == "MO") {
        return kSubLangChineseMacau;
    }
    if (t == "SG") {
        return kSubLangChineseSingapore;
    }
    return kSubLangChinesePrc;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char holds for non-ASCII bytes where char is signed. Upper and AllOf do the same.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// Empty text fails the test, so a name that starts with a separator, such as "_TW", is rejected
// for having no language.
bool AllOf(std::string_view text, int (*test)(int)) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [test](unsigned char c) { return test(c) != 0; });
}

}  // namespace

int LanguageColumnOfSystemId(int languageId) {
    switch (PrimaryLanguageOf(languageId)) {
        case kLangChinese: {
            const int sub = SubLanguageOf(languageId);
            // Taiwan, Hong Kong and Macau write traditional Chinese; the PRC and Singapore
            // simplified.
            if (sub == kSubLangChineseTaiwan || sub == kSubLangChineseHongKong ||
                sub == kSubLangChineseMacau) {
                return 2;
            }
            return 1;
        }
        case kLangGerman:
            return 3;
        case kLangJapanese:
            return 4;
        case kLangFrench:
            return 5;
        case kLangSpanish:
            return 6;
        case kLangItalian:
            return 7;
        case kLangPortuguese:
            return 8;
        case kLangPolish:
            return 9;
        case kLangRussian:
            return 10;
        case kLangKorean:
            return 11;
        case kLangTurkish:
            return 12;
        default:
            return 0;
    }
}

int ChooseLanguageColumn(int storedNumber, int systemLanguageId) {
    if (storedNumber >= 0 && storedNumber < kLanguageCount) {
        return storedNumber;
    }
    return LanguageColumnOfSystemId(systemLanguageId);
}

LocaleName ParseLocaleName(std::string_view name) {
    // Drop the code set and the modifier: "zh_TW.UTF-8@radical" -> "zh_TW".
    name = name.substr(0, std::min(name.find('.'), name.find('@')));
    // From here `name` has lost its suffix, so "C.UTF-8" is also recognised as "C".
    LocaleName locale;
    if (name.empty() || name == "C" || name == "POSIX") {
        return locale;
    }
    size_t start = 0;
    bool first = true;
    // The `<=` allows one last empty part after a trailing separator, which matches no branch.
    // Otherwise the loop ends because `start` becomes size() + 1.
    while (start <= name.size()) {
        const size_t end = std::min(name.find_first_of("_-", start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (first) {
            if (AllOf(part, std::isalpha) && part.size() <= 3) {
                locale.language = Lower(part);
            } else {
                // An unusable first part discards the whole name. The empty result is then treated
                // like "C" and leads to English.
                return {};
            }
            first = false;
        } else if (part.size() == 4 && AllOf(part, std::isalpha) && locale.script.empty()) {
            // The first four-letter part wins. Parts that fit neither pattern are skipped, as
            // "1996" in "de-1996".
            locale.script = Lower(part);
            locale.script[0] = static_cast<char>(std::toupper(locale.script[0]));
        } else if (((part.size() == 2 && AllOf(part, std::isalpha)) ||
                    (part.size() == 3 && AllOf(part, std::isdigit))) &&
                   locale.territory.empty()) {
            // Two letters or a three-digit area code such as "419"; the first match is kept.
            locale.territory = Upper(part);
        }
        start = end + 1;
    }
    return locale;
}

int WindowsLanguageIdOfLocale(const LocaleName& locale) {
    if (locale.language.empty()) {
        return MakeLanguageId(kLangEnglish, kSubLangDefault);
    }
    int primary = -1;
    for (const PrimaryLanguage& entry : kPrimaryLanguages) {
        if (locale.language == entry.code) {
            primary = entry.primary;
            break;
        }
    }
    if (primary < 0) {
        // The neutral id has primary language 0, so LanguageColumnOfSystemId shows English for it.
        return MakeLanguageId(kLangNeutral, kSubLangDefault);
    }
    int sub = kSubLangDefault;
    if (primary == kLangChinese) {
        sub = ChineseSubLanguage(locale);
    } else if (primary == kLangGerman) {
        for (const Territory& entry : kGermanTerritories) {
            if (locale.territory == entry.code) {
                // Austria gives (3 << 10) | 7 = 0x0C07. An unlisted or empty territory keeps the
                // default, which equals Germany's number.
                sub = entry.sub;
            }
        }
    }
    return MakeLanguageId(primary, sub);
}

std::filesystem::path MainConfigFile(const std::filesystem::path& configDir) {
    return configDir / "config_main.ini";
}

int ReadStoredLanguage(const std::filesystem::path& configDir) {
    return IniReadInt(MainConfigFile(configDir), "Setting", "Language", -1, false,
                      FileAccess::kPrivate);
}

bool WriteStoredLanguage(const std::filesystem::path& configDir, int number) {
    return IniWriteInt(MainConfigFile(configDir), "Setting", "Language", number, false,
                       FileAccess::kPrivate);
}

// The initialisers depend on the order of the members: `configDir_` must be set before `stored_`,
// which reads the file through the member because the parameter has been moved from.
LanguageSetting::LanguageSetting(std::filesystem::path configDir, int systemLanguageId)
    : configDir_(std::move(configDir)),
      systemLanguageId_(systemLanguageId),
      stored_(ReadStoredLanguage(configDir_)) {}

bool LanguageSetting::Change(int number) {
    if (number == stored_) {
        return false;
    }
    // The number is not checked against 0..4, so storing -1 returns the program to the system's
    // language.
    stored_ = number;
    (void)WriteStoredLanguage(configDir_, number);
    return true;
}

}  // namespace zk
