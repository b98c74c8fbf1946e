// The text table, one column per language. Every visible text is a row of the current language's
// column, addressed by its TextId. Rows 0-4 of each column are control rows: the language's name in
// Chinese, its own name (the language menu caption), empty, the preferred font face in native
// writing, the same face's Latin name. Rows 5 and up are the texts.
//
// The columns live in qorlib/texts/<code>.txt, one file per language that a translator can edit,
// compiled into the program. Code names a row by its constant in qorlib/text_ids.h, made at build
// time from the English file, and the table's row count kTextRowCount.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qorlib/language_text_file.h"

namespace zk {

// Language numbers: 0 English, 1 simplified Chinese, 2 traditional Chinese, 3 German, 4 Japanese,
// 5 French, 6 Spanish, 7 Italian, 8 Portuguese (Brazil), 9 Polish, 10 Russian, 11 Korean,
// 12 Turkish. "config_main.ini" stores the number, so a new language takes the next one.
inline constexpr int kLanguageCount = 13;

struct LanguageInfo {
    int number;            // 0..kLanguageCount-1, the column
    const char* code;      // "EN", "ZH-CN", "ZH-TW", "DE", "JA", "FR", ..., "PT-BR", ..., "TR"
    const char* fileStem;  // the text file's name without ".txt"
    int charset;           // the Windows character set of the column, given with its font
};

// Information of a language number; nothing for other numbers.
const LanguageInfo* LanguageInfoOf(int language);

// The built-in column of a language (parsed once); an empty list for other numbers.
const std::vector<std::string>& LanguageColumn(int language);

// The current list: the column that LanguageText reads. -1 (or any number that is no language)
// means no current list.
void SetCurrentLanguage(int language);
int CurrentLanguage();

// The current list's row `textId`: empty without a current list, "[???]" for a negative id, "[N]"
// for an id beyond the list.
std::string LanguageText(int textId);

// Row `textId` of the English column whatever the current language ("[N]" beyond it), for the
// command line and the session-bus service, which speak English only.
std::string EnglishText(int textId);

// "EN" with `useDefault` or without a current language, otherwise the current language's code.
std::string LanguageCode(bool useDefault);

}  // namespace zk
