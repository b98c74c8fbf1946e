/*
 * Builds the text of a macro file message by looking up its row in the language table and filling
 * in the placeholders.
 */
#include "macro/macro_messages.h"

#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"

namespace zk {

namespace {

int TextIdOf(MacroMessage message) {
    switch (message) {
        case MacroMessage::kStoreDamaged:
            return kTextTheMacroFileWasDamagedAnd;
        case MacroMessage::kStoreNotKept:
            return kTextTheMacroFileIsDamagedAnd;
        case MacroMessage::kStoreUnreadable:
            return kTextTheMacroFileCannotBeRead;
        case MacroMessage::kImportRefused:
            return kTextIsNotAUsableMacroFile;
        case MacroMessage::kExportFailed:
            return kTextTheMacroCouldNotBeWritten;
    }
    // Reached only by a value outside the enumerators.
    return kTextIsNotAUsableMacroFile;
}

// The search goes on behind the inserted text, so a replacement that itself contains `what` cannot
// loop. `what` must not be empty.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

std::string MacroMessageText(MacroMessage message, const std::string& file,
                             const std::string& reason) {
    std::string text = LanguageText(TextIdOf(message));
    // Filling "%2" first keeps a file name that happens to contain "%2" intact.
    ReplaceAll(text, "%2", reason);
    ReplaceAll(text, "%1", file);
    return text;
}

}  // namespace zk
