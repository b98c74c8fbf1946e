/*
 * Puts the closed main window away, hidden or minimised, and shows a notice the first time it
 * hides.
 */
#include "app/close_to_tray.h"

#include <QLoggingCategory>
#include <QWidget>

#include "app/tray.h"
#include "qorlib/ini_int.h"
#include "qorlib/language_choice.h"

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace zk {

namespace {

constexpr const char* kSection = "Setting";
constexpr const char* kNoticeKey = "TrayNoticeShown";

}  // namespace

CloseToTray::CloseToTray(Tray& tray, std::filesystem::path configDir,
                         std::function<bool()> trayHost)
    : tray_(tray), configDir_(std::move(configDir)), trayHost_(std::move(trayHost)) {}

void CloseToTray::PutAway(QWidget& window) {
    if (!TrayHostAvailable()) {
        window.showMinimized();
        qCDebug(lcApp) << "main window minimised (no tray host)";
        return;
    }
    // Has to be read before hide(), after which the window no longer counts as visible. Hiding a
    // window that was not on screen leaves the notice for a later time.
    const bool wasShown = window.isVisible() && !window.isMinimized();
    window.hide();
    const std::filesystem::path file = MainConfigFile(configDir_);
    if (wasShown && IniReadInt(file, kSection, kNoticeKey, 0, false) == 0) {
        tray_.ShowNotice(QStringLiteral("ZARKEMO-4100"), notice_);
        // Stored after the notice was handed to the tray; a missing key reads as 0 and means not
        // shown yet.
        IniWriteInt(file, kSection, kNoticeKey, 1, false);
    }
}

}  // namespace zk
