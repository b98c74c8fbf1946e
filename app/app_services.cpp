/*
 * Collects the folders and desktop services the program runs on, asking the platform layer once
 * for each. Ownership of the created services passes to the caller with the returned struct.
 */
#include "app/app_services.h"

#include "platform/app_paths.h"
#include "platform/font_exists.h"
#include "platform/system_language.h"

namespace zk {

AppFolders ProcessFolders() {
    AppFolders f;
    f.appDir = AppDir();
    f.skinDir = SkinDir();
    f.configDir = ConfigDir();
    // With a skin folder of /data/skin, the second place searched is /data.
    f.iconFolders = {f.appDir, f.skinDir.parent_path()};
    return f;
}

AppServices CreateDesktopAppServices() {
    AppServices s;
    s.hid = std::make_unique<HidController>(CreateDefaultHidBackend());
    s.mouseSettings = CreateDesktopMouseSettings();
    s.typist = CreateTextTyper();
    s.starter = CreateProgramStarter();
    s.watcher = CreateProgramWatcher();
    s.keyCapture = CreateKeyCapture();
    s.gate = CreateInstanceGate();
    s.fontInstalled = [](const std::string& face) { return FontExists(face); };
    s.systemLanguageId = SystemLanguageId();
    return s;
}

}  // namespace zk
