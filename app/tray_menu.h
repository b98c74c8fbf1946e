// What the tray menu offers beside "Config" and "Exit": the five profiles of the mouse (the
// active one checked; choosing one makes it the active and home profile and writes it to the
// mouse, as "SAVE" in the window does), "Start at login" (the user's autostart entry) and a
// tooltip that names the active profile.
#pragma once

#include <QObject>
#include <filesystem>

#include "platform/autostart_entry.h"

namespace zk {

class MainWindow;
class Tray;

class TrayMenu : public QObject {
  public:
    // `program` is what the autostart entry starts.
    TrayMenu(MainWindow& window, Tray& tray, AutostartPlaces places, std::filesystem::path program);

    // Brings the profile items, the check of "Start at login" and the tooltip up to date.
    void Refresh();

  private:
    void ChooseProfile(int profile);
    void ToggleStartAtLogin(bool on);

    MainWindow& window_;
    Tray& tray_;
    AutostartPlaces places_;
    std::filesystem::path program_;
};

}  // namespace zk
