// Where the main window goes when it is closed without ending the program. With a tray host the
// window hides and the icon stays; the first time (once for the user, kept in "config_main.ini")
// a notice at the icon says where the program went. Without a tray host (stock GNOME has none)
// a hidden window could not be found again: it is minimised instead, and a quiet start ("Hide",
// the autostart entry) shows the window minimised rather than not at all.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>

class QWidget;

namespace zk {

class Tray;

class CloseToTray {
  public:
    // `trayHost` tells whether a tray shows the icon now.
    CloseToTray(Tray& tray, std::filesystem::path configDir, std::function<bool()> trayHost);

    bool TrayHostAvailable() const { return trayHost_(); }
    // Hides the window, or minimises it without a tray host.
    void PutAway(QWidget& window);
    // The notice of the first hide, in the current language.
    void SetNoticeText(const QString& text) { notice_ = text; }

  private:
    Tray& tray_;
    std::filesystem::path configDir_;
    std::function<bool()> trayHost_;
    QString notice_;
};

}  // namespace zk
