/*
 * Defines the logging categories; their dotted names are what Qt's filter rules match.
 */
#include "platform/linux/desktop_log.h"

namespace zk {

Q_LOGGING_CATEGORY(lcX11, "zk.platform.x11")
Q_LOGGING_CATEGORY(lcInstance, "zk.platform.instance")
Q_LOGGING_CATEGORY(lcProcess, "zk.platform.process")
Q_LOGGING_CATEGORY(lcDesktopSettings, "zk.platform.settings")

}  // namespace zk
