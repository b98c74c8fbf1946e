// Messages of the macro windows that the text table has no row for (damaged or unreadable files),
// in the current language. UTF-8; "%1" and "%2" stand for the file and the reason.
#pragma once

#include <string>

namespace zk {

enum class MacroMessage {
    kStoreDamaged,     // %1 kept file, %2 reason
    kStoreNotKept,     // %1 store file, %2 reason
    kStoreUnreadable,  // %1 store file
    kImportRefused,    // %1 chosen file, %2 reason
    kExportFailed,     // %1 chosen file
};

std::string MacroMessageText(MacroMessage message, const std::string& file,
                             const std::string& reason = {});

}  // namespace zk
