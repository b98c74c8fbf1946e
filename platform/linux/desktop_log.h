// Logging categories of the Linux desktop services.
#pragma once

#include <QLoggingCategory>

namespace zk {

Q_DECLARE_LOGGING_CATEGORY(lcX11)              // X11 connection, window watching, keys, typing
Q_DECLARE_LOGGING_CATEGORY(lcInstance)         // the single-instance lock and its messages
Q_DECLARE_LOGGING_CATEGORY(lcProcess)          // starting, opening and waiting for processes
Q_DECLARE_LOGGING_CATEGORY(lcDesktopSettings)  // desktop mouse settings

}  // namespace zk
