// The system's language, for choosing the text column at first start.
#pragma once

#include <string>

namespace zk {

// The locale that names the language of messages: LC_ALL, then LC_MESSAGES, then LANG (the
// first that is set and not empty); without any of them Qt's system locale ("en_US" for "C").
std::string SystemLocaleName();

// That locale as a Windows language id (WindowsLanguageIdOfLocale).
int SystemLanguageId();

}  // namespace zk
