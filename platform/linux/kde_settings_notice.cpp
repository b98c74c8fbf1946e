/*
 * Builds one D-Bus signal and hands it to the given bus; the overload without an argument passes
 * in the session bus. A signal has no reply, so true means the message was queued, not that a
 * program acted on it.
 */
#include "platform/linux/kde_settings_notice.h"

#include "platform/linux/desktop_log.h"

#include <QDBusMessage>

namespace zk {
namespace {

// KGlobalSettings::ChangeType and KGlobalSettings::SettingsCategory of KDE's libraries.
constexpr int kSettingsChanged = 3;
constexpr int kSettingsMouse = 0;

}  // namespace

bool SendKdeMouseSettingsNotice(QDBusConnection bus) {
    if (!bus.isConnected()) {
        qCDebug(lcDesktopSettings) << "no session bus; KDE programs not told of the change";
        return false;
    }
    QDBusMessage notice = QDBusMessage::createSignal(QStringLiteral("/KGlobalSettings"),
                                                     QStringLiteral("org.kde.KGlobalSettings"),
                                                     QStringLiteral("notifyChange"));
    // Both arguments go out as 32-bit integers, change type first: receivers see (3, 0).
    notice << kSettingsChanged << kSettingsMouse;
    const bool sent = bus.send(notice);
    qCDebug(lcDesktopSettings) << "KDE mouse settings notice sent:" << sent;
    return sent;
}

bool SendKdeMouseSettingsNotice() {
    return SendKdeMouseSettingsNotice(QDBusConnection::sessionBus());
}

}  // namespace zk
