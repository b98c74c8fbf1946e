/*
 * Takes the locale name from the environment, or from Qt when no variable gives one, and maps it
 * to a Windows language id.
 */
#include <QLocale>
#include <cstdlib>

#include "platform/system_language.h"
#include "qorlib/language_choice.h"

namespace zk {

std::string SystemLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset, so the next one is tried.
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return QLocale::system().name().toStdString();
}

int SystemLanguageId() {
    return WindowsLanguageIdOfLocale(ParseLocaleName(SystemLocaleName()));
}

}  // namespace zk
