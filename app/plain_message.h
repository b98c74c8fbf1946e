// The plain messages of start-up ("Application Init Fail!!" and its kind): a system message box
// when a display is there, and always a line on standard error with what was missing.
#pragma once

#include <string>

namespace zk {

// Shows `text` in a plain message box (not when QT_QPA_PLATFORM is offscreen or no GUI
// application runs) and writes "zarkemo-4100: text: detail" to standard error.
void ShowPlainMessage(const std::string& text, const std::string& detail = {});

}  // namespace zk
