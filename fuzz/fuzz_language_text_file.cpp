// Fuzzes the parser of the translators' text files: any input parses without harm, and a file
// that parses cleanly comes back the same after being written out again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "qorlib/language_table.h"

namespace {

std::string Write(const std::vector<std::string>& rows) {
    std::string text;
    for (size_t id = 0; id < rows.size(); ++id) {
        text += std::to_string(id) + "\t|" + zk::EscapeLanguageText(rows[id]) + "|\n";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const zk::LanguageTextFile file = zk::ParseLanguageTextFile(text);
    if (!file.errors.empty()) {
        return 0;
    }
    const zk::LanguageTextFile again = zk::ParseLanguageTextFile(Write(file.rows));
    if (!again.errors.empty() || again.rows != file.rows) {
        __builtin_trap();
    }
    return 0;
}
