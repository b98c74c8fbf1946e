// Tells running KDE programs that the mouse settings in kdeglobals changed, the way KDE's own
// mouse settings module does: the session-bus signal org.kde.KGlobalSettings.notifyChange on
// /KGlobalSettings with (SettingsChanged, SETTINGS_MOUSE). Programs re-read the double-click
// interval and wheel lines on it; without it they keep the old values until restarted.
#pragma once

#include <QDBusConnection>

namespace zk {

// Sends the notice on `bus`; false when the bus is not connected or the send fails.
bool SendKdeMouseSettingsNotice(QDBusConnection bus);

// The same on the session bus (false, and nothing else, without a session bus).
bool SendKdeMouseSettingsNotice();

}  // namespace zk
