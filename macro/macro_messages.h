// Messages of the macro windows about damaged, unreadable or unwritable files: the text table's
// rows in the current language, with "%1" replaced by the file and "%2" by the reason.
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
