// One column file of the text table: lines "TextId<TAB>|text|", '#' comment lines, blank lines.
// The program compiles the files in and reads them at start; the build reads the English one to
// name the rows (qorlib/text_ids.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zk {

struct LanguageTextFile {
    std::vector<std::string> rows;    // rows[TextId]
    std::vector<std::string> errors;  // "line N: reason"; empty when the file is well formed
};

// Parses one column file. Escapes inside the bars: "\n" line break, "\\" backslash. Every TextId
// from 0 up must appear exactly once.
LanguageTextFile ParseLanguageTextFile(std::string_view text);

// `text` as it stands between the bars of a row: line breaks and backslashes escaped.
std::string EscapeLanguageText(std::string_view text);

}  // namespace zk
