#include "qorlib/text_id_names.h"

#include "qorlib/language_text_file.h"

#include <array>
#include <cstddef>
#include <set>
#include <string_view>

namespace zk {
namespace {

// Rows 0-4 of every column: the language's name in Chinese, its own name, empty, the font face in
// native writing and in Latin letters. Their English texts say nothing about their use.
constexpr std::array<std::string_view, 5> kControlRowNames{
    "kTextLanguageNameInChinese", "kTextLanguageOwnName", "kTextEmptyControlRow",
    "kTextNativeFontFace",        "kTextLatinFontFace",
};
constexpr std::size_t kMostWords = 6;
constexpr std::size_t kMostLength = 28;  // of the part after "kText"

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The words of a text, each in upper camel case ("WWW home" gives "Www", "Home").
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    auto finish = [&] {
        if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size() && IsAsciiLetterOrDigit(text[i + 1])) {
            finish();
            ++i;  // a placeholder names nothing
            continue;
        }
        if (!IsAsciiLetterOrDigit(c)) {
            finish();
            continue;
        }
        if (word.empty()) {
            word += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        } else {
            word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    finish();
    return words;
}

// Words joined; two numbers in a row keep an underscore between them ("200_5000Dpi").
std::string Join(const std::vector<std::string>& words, std::size_t count) {
    std::string name;
    for (std::size_t i = 0; i < count; ++i) {
        if (!name.empty() && IsDigit(name.back()) && IsDigit(words[i].front())) {
            name += '_';
        }
        name += words[i];
    }
    return name;
}

// The text as it stands in the file, for the comment beside its constant. The closing bar also
// keeps a backslash from ending the comment line.
std::string Quoted(std::string_view text) {
    return "|" + EscapeLanguageText(text) + "|";
}

}  // namespace

std::vector<std::string> TextIdNames(const std::vector<std::string>& englishRows) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (std::size_t row = 0; row < englishRows.size(); ++row) {
        std::string name;
        if (row < kControlRowNames.size()) {
            name = kControlRowNames[row];
        } else {
            const std::vector<std::string> words = Words(englishRows[row]);
            std::size_t count = 0;
            while (count < words.size() &&
                   (count == 0 ||
                    (count < kMostWords && Join(words, count + 1).size() <= kMostLength))) {
                ++count;
            }
            name = "kText" + (count == 0 ? "Row" + std::to_string(row) : Join(words, count));
            while (taken.contains(name) && count < words.size()) {
                name = "kText" + Join(words, ++count);
            }
            while (taken.contains(name)) {
                name += (IsDigit(name.back()) ? "_" : "") + std::to_string(row);
            }
        }
        taken.insert(name);
        names.push_back(std::move(name));
    }
    return names;
}

std::string TextIdHeader(const std::vector<std::string>& englishRows) {
    const std::vector<std::string> names = TextIdNames(englishRows);
    std::string header =
        "// Generated at build time from qorlib/texts/en.txt; do not edit. The TextId of every "
        "row\n"
        "// of the text table, named from its English text.\n"
        "#pragma once\n\nnamespace zk {\n\n"
        "inline constexpr int kTextRowCount = " +
        std::to_string(englishRows.size()) + ";\n\n";
    for (std::size_t row = 0; row < names.size(); ++row) {
        header += "inline constexpr int " + names[row] + " = " + std::to_string(row) + ";  // " +
                  Quoted(englishRows[row]) + "\n";
    }
    return header + "\n}  // namespace zk\n";
}

}  // namespace zk
