/*
 * Parses the embedded column files into rows and serves them by TextId. The first call of
 * LanguageColumn parses all five columns together and keeps them until the program ends.
 * SetCurrentLanguage merely stores a number, which LanguageText uses to pick a column, so
 * switching languages parses nothing again. LanguageColumn keeps just the rows; the error list is
 * for direct callers of ParseLanguageTextFile.
 */
#include "qorlib/language_table.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdio>

namespace zk::embedded {
// The arrays are declared without a bound, so sizeof cannot be used on them and each needs its
// size beside it.
extern const unsigned char text_en[];
extern const std::size_t text_en_size;
extern const unsigned char text_zh_CN[];
extern const std::size_t text_zh_CN_size;
extern const unsigned char text_zh_TW[];
extern const std::size_t text_zh_TW_size;
extern const unsigned char text_de[];
extern const std::size_t text_de_size;
extern const unsigned char text_ja[];
extern const std::size_t text_ja_size;
}  // namespace zk::embedded

namespace zk {
namespace {

// Character sets: ANSI, GB2312, CHINESEBIG5, EASTEUROPE, SHIFTJIS.
constexpr std::array<LanguageInfo, kLanguageCount> kLanguages{{
    {0, "EN", "en", 0},
    {1, "ZH-CN", "zh_CN", 134},
    {2, "ZH-TW", "zh_TW", 136},
    {3, "DE", "de", 238},
    {4, "JA", "ja", 128},
}};

// Returns a view of the embedded bytes without copying them. The reinterpret_cast is needed
// because the data is unsigned char and string_view wants char.
std::string_view EmbeddedColumnText(int language) {
    using namespace embedded;
    auto view = [](const unsigned char* data, std::size_t size) {
        return std::string_view(reinterpret_cast<const char*>(data), size);
    };
    switch (language) {
        case 0:
            return view(text_en, text_en_size);
        case 1:
            return view(text_zh_CN, text_zh_CN_size);
        case 2:
            return view(text_zh_TW, text_zh_TW_size);
        case 3:
            return view(text_de, text_de_size);
        case 4:
            return view(text_ja, text_ja_size);
        default:
            return {};
    }
}

bool ParseTextId(std::string_view digits, int& id) {
    // The length limit also keeps `id` at 9999 or less, which rules out overflow here and bounds
    // the resize in ParseLanguageTextFile. Leading zeros count as digits: "0012" is 12 and clashes
    // with "12".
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
        // Steps to the character after the backslash; a backslash at the very end has none and
        // fails. After a failure `out` may hold the part converted so far.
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

// Atomic, so one thread can switch the language while others fetch texts. Until the first
// SetCurrentLanguage it is -1 and LanguageText returns empty strings.
std::atomic<int> g_currentLanguage{-1};

}  // namespace

const LanguageInfo* LanguageInfoOf(int language) {
    if (language < 0 || language >= kLanguageCount) {
        return nullptr;
    }
    return &kLanguages[static_cast<size_t>(language)];
}

LanguageTextFile ParseLanguageTextFile(std::string_view text) {
    LanguageTextFile file;
    // Kept apart from the rows because an empty text is valid: an empty row alone would not show
    // whether its line was present.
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
        // The last line may lack a line break. Then `end` is npos, and npos + 1 would wrap to 0,
        // so nothing would be removed and the loop would not end.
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
        // The size test is needed because a single '|' would pass as both the opening and the
        // closing bar. Bars inside the text are allowed, as just the outer two are removed.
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
            // Lines may come in any order, so the rows grow to the highest id met and gaps stay
            // empty. `seen` must grow with them to keep its index valid.
            file.rows.resize(index + 1);
            seen.resize(index + 1, false);
        }
        if (seen[index]) {
            // The first line with an id wins; the later text is dropped.
            fail("TextId " + std::to_string(id) + " appears twice");
            continue;
        }
        seen[index] = true;
        file.rows[index] = std::move(value);
    }
    // Gaps can be judged only after the last line: ids 0 and 2 alone report "TextId 1 is missing".
    for (size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i]) {
            file.errors.push_back("TextId " + std::to_string(i) + " is missing");
        }
    }
    return file;
}

const std::vector<std::string>& LanguageColumn(int language) {
    // A function-local static is initialised once even when several threads call at the same time,
    // and the returned references stay valid afterwards.
    static const std::array<std::vector<std::string>, kLanguageCount> columns = [] {
        std::array<std::vector<std::string>, kLanguageCount> parsed;
        for (int i = 0; i < kLanguageCount; ++i) {
            parsed[static_cast<size_t>(i)] = ParseLanguageTextFile(EmbeddedColumnText(i)).rows;
        }
        return parsed;
    }();
    static const std::vector<std::string> none;
    if (language < 0 || language >= kLanguageCount) {
        return none;
    }
    return columns[static_cast<size_t>(language)];
}

void SetCurrentLanguage(int language) {
    g_currentLanguage = (language >= 0 && language < kLanguageCount) ? language : -1;
}

int CurrentLanguage() {
    return g_currentLanguage;
}

std::string LanguageText(int textId) {
    // Read once, so the check and the lookup use the same number even if another thread switches
    // the language in between.
    const int language = g_currentLanguage;
    if (language < 0) {
        return {};
    }
    if (textId < 0) {
        return "[???]";
    }
    const auto& column = LanguageColumn(language);
    // With 277 rows, id 276 is the last one found and 277 returns "[277]".
    if (static_cast<size_t>(textId) >= column.size()) {
        return "[" + std::to_string(textId) + "]";
    }
    return column[static_cast<size_t>(textId)];
}

std::string LanguageCode(bool useDefault) {
    const LanguageInfo* info = LanguageInfoOf(g_currentLanguage);
    return (useDefault || info == nullptr) ? "EN" : info->code;
}

}  // namespace zk
