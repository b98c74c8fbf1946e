/*
 * Defines the desktop services' logging categories, each silent below warning level unless logging
 * rules enable more.
 */
#include "platform/linux/desktop_log.h"

namespace zk {

Q_LOGGING_CATEGORY(lcX11, "zk.platform.x11", QtWarningMsg)
Q_LOGGING_CATEGORY(lcInstance, "zk.platform.instance", QtWarningMsg)
Q_LOGGING_CATEGORY(lcProcess, "zk.platform.process", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDesktopSettings, "zk.platform.settings", QtWarningMsg)

}  // namespace zk
