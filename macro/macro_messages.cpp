#include "macro/macro_messages.h"

#include "qorlib/language_table.h"

namespace zk {

namespace {

int TextIdOf(MacroMessage message) {
    switch (message) {
        case MacroMessage::kStoreDamaged:
            return 278;
        case MacroMessage::kStoreNotKept:
            return 279;
        case MacroMessage::kStoreUnreadable:
            return 280;
        case MacroMessage::kImportRefused:
            return 281;
        case MacroMessage::kExportFailed:
            return 282;
    }
    return 281;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

std::string MacroMessageText(MacroMessage message, const std::string& file,
                             const std::string& reason) {
    std::string text = LanguageText(TextIdOf(message));
    ReplaceAll(text, "%2", reason);
    ReplaceAll(text, "%1", file);
    return text;
}

}  // namespace zk
