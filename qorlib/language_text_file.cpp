#include "qorlib/language_text_file.h"

#include <cstddef>

namespace zk {
namespace {

bool ParseTextId(std::string_view digits, int& id) {
    if (digits.empty() || digits.size() > 4) {  // a table has far fewer than 10000 rows
        return false;
    }
    id = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        id = id * 10 + (c - '0');
    }
    return true;
}

bool Unescape(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i == in.size()) {
            return false;
        }
        if (in[i] == 'n') {
            out += '\n';
        } else if (in[i] == '\\') {
            out += '\\';
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

LanguageTextFile ParseLanguageTextFile(std::string_view text) {
    LanguageTextFile file;
    std::vector<bool> seen;
    int lineNumber = 0;
    auto fail = [&](std::string reason) {
        file.errors.push_back("line " + std::to_string(lineNumber) + ": " + std::move(reason));
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const size_t tab = line.find('\t');
        int id = 0;
        if (tab == std::string_view::npos || !ParseTextId(line.substr(0, tab), id)) {
            fail("expected a TextId and a tab");
            continue;
        }
        std::string_view quoted = line.substr(tab + 1);
        std::string value;
        if (quoted.size() < 2 || quoted.front() != '|' || quoted.back() != '|') {
            fail("the text must stand between two '|'");
            continue;
        }
        if (!Unescape(quoted.substr(1, quoted.size() - 2), value)) {
            fail("unknown escape (only \\n and \\\\ are allowed)");
            continue;
        }
        const auto index = static_cast<size_t>(id);
        if (index >= file.rows.size()) {
            file.rows.resize(index + 1);
            seen.resize(index + 1, false);
        }
        if (seen[index]) {
            fail("TextId " + std::to_string(id) + " appears twice");
            continue;
        }
        seen[index] = true;
        file.rows[index] = std::move(value);
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i]) {
            file.errors.push_back("TextId " + std::to_string(i) + " is missing");
        }
    }
    return file;
}

std::string EscapeLanguageText(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\\') {
            escaped += "\\\\";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace zk
