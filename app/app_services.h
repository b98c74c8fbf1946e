// What the program takes from its surroundings: the folders, the HID controller and the desktop
// services. The program creates the real ones; the tests give fakes and an offscreen display.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/desktop_mouse_settings.h"
#include "platform/hid/hid_controller.h"
#include "platform/instance_gate.h"
#include "platform/key_capture.h"
#include "platform/program_starter.h"
#include "platform/text_typer.h"
#include "platform/window_watcher.h"

namespace zk {

struct AppFolders {
    std::filesystem::path appDir;
    std::filesystem::path skinDir;
    std::filesystem::path configDir;
    // Where "Icon.ico" and "IconUnplug.ico" are looked for, in order.
    std::vector<std::filesystem::path> iconFolders;
};

// AppDir, SkinDir and ConfigDir of this process; the icons beside the program, else beside the
// skin folder (an installed program keeps them in its data folder).
AppFolders ProcessFolders();

struct AppServices {
    std::unique_ptr<HidController> hid;
    std::unique_ptr<DesktopMouseSettings> mouseSettings;  // may be null
    std::unique_ptr<TextTyper> typist;                    // may be null
    std::unique_ptr<ProgramStarter> starter;              // may be null
    std::unique_ptr<WindowWatcher> watcher;               // may be null
    std::unique_ptr<KeyCapture> keyCapture;               // may be null
    std::unique_ptr<InstanceGate> gate;                   // may be null: no single-instance rule
    std::function<bool(const std::string&)> fontInstalled;
    // Whether a tray shows the program's icon now; empty: asks Qt (QSystemTrayIcon).
    std::function<bool()> trayHostAvailable;
    int systemLanguageId = 0x0409;
    Clock* clock = &SystemClock();
};

// The services of this desktop (X11) and the system's HID devices (or the simulator named by
// ZARKEMO_SIM_SOCKET).
AppServices CreateDesktopAppServices();

}  // namespace zk
