/*
 * Connects the editor window and the main window in both directions. Install places callbacks in
 * the main window's hooks; the attached hook later records the window and creates the editor as
 * its child. From then on the hooks open the editors, and the editor reaches profiles, devices and
 * messages through the EditorHost methods, which forward to the main window. Until it is attached,
 * they do nothing or return a default.
 */
#include "app/editor_plugins.h"

#include <vector>

#include "app/main_window.h"
#include "device/assignment_menu.h"
#include "device/device_driver.h"
#include "device/light_sync_send.h"
#include "editors/button_text_editor.h"
#include "editors/editor_window.h"

namespace zk {

namespace {

std::vector<DeviceDriver*> DevicesOf(const MainWindow& window) {
    std::vector<DeviceDriver*> devices;
    for (int i = 0; i < window.DeviceCount(); ++i) {
        devices.push_back(window.Device(i));
    }
    return devices;
}

}  // namespace

EditorWindowPlugin::EditorWindowPlugin() = default;

// The main window may have destroyed its child editor already; the QPointer is then null and the
// delete does nothing.
EditorWindowPlugin::~EditorWindowPlugin() {
    delete editor_.data();
}

EditorWindow* EditorWindowPlugin::Editor() const {
    return editor_.data();
}

// The hooks keep a pointer to this object, so it must stay alive for as long as they can be
// called.
void EditorWindowPlugin::Install(MainWindowPlugins& plugins) {
    // Copied before the hook is replaced; the earlier hook then runs after Attach, when the editor
    // exists.
    auto previous = plugins.attached;
    plugins.attached = [this, previous](MainWindow& window) {
        Attach(window);
        if (previous) {
            previous(window);
        }
    };
    plugins.runProfileManager = [this](GameProfileSet& set, const QRect&) {
        return editor_ && editor_->ManageGameProfiles("skin_profile_manager.ini", set) == 1;
    };
    plugins.openLightSync = [this] { OpenLightSync(); };
    plugins.editButtonText = [this](int item, int button, AssignmentSlot* slot) {
        return EditButtonText(item, button, slot);
    };
    plugins.colourDialog = [this](const std::string& skinFile, ColorRequest& request,
                                  const std::filesystem::path& customColorFile) {
        return editor_ ? editor_->ChooseColor(skinFile, request, customColorFile) : 2;
    };
}

void EditorWindowPlugin::Attach(MainWindow& window) {
    window_ = &window;
    // The main window builds its pages again when the language changes; the editor stays.
    if (!editor_) {
        editor_ = new EditorWindow(*this, window.Folders().skinDir, &window);
    }
}

bool EditorWindowPlugin::EditButtonText(int item, int button, AssignmentSlot* slot) {
    DeviceDriver* device = window_ != nullptr ? window_->Device(window_->CurrentDevice()) : nullptr;
    if (device == nullptr || !editor_) {
        return false;
    }
    // The item's own buffer: a program path for "Launch Program", a text for "Assign a string".
    const auto items = AssignmentMenuItems();
    if (item < 0 || item >= static_cast<int>(items.size())) {
        return false;
    }
    // Any action other than the launch editor gets the send-text buffer.
    const bool launch = items[static_cast<size_t>(item)].action == MenuAction::kLaunchEditor;
    ProfileImage::TextField* buffer =
        launch ? device->LaunchPath(button, -1) : device->SendText(button, -1);
    // The zk:: is needed: inside the class the plain name means this member function, not the free
    // one.
    return zk::EditButtonText(*editor_, item, button, slot, buffer);
}

void EditorWindowPlugin::OpenLightSync() {
    if (window_ == nullptr || !editor_) {
        return;
    }
    // The editor works on a copy, so a result other than 1 leaves the stored settings as they
    // were. An accepted copy is stored first and then sent to the devices.
    LightSyncData working = window_->LightSync();
    if (editor_->EditLightSync("skin_synchronize.ini", working) != 1) {
        return;
    }
    window_->StoreLightSync(working);
    const std::vector<DeviceDriver*> devices = DevicesOf(*window_);
    SendLightSyncToDevices(devices, &working, 1, 0, -1);
}

QWidget* EditorWindowPlugin::CentreWidget() {
    return window_;
}

// Pauses nest. Two pauses take the count to 2, the first resume to 1 and the second to 0; just the
// first pause and the last resume reach the window. A resume without a pause is ignored, so the
// count cannot go below 0.
void EditorWindowPlugin::PauseProfileSwitching(bool pause) {
    if (window_ == nullptr) {
        return;
    }
    if (pause) {
        if (pauses_++ == 0) {
            window_->SetProfileSwitching(false, false);
        }
    } else if (pauses_ > 0 && --pauses_ == 0) {
        // Back to what is wanted: on while a mouse is available.
        window_->SetProfileSwitching(true, false);
    }
}

void EditorWindowPlugin::PreviewColor(const ColorRequest& request) {
    if (window_ == nullptr) {
        return;
    }
    if (DeviceDriver* device = window_->Device(window_->CurrentDevice())) {
        device->PreviewColor(request);
    }
}

GameProfileSet EditorWindowPlugin::ReadGameProfiles() {
    return window_ != nullptr ? window_->GameProfiles() : GameProfileSet{};
}

void EditorWindowPlugin::ApplyGameProfiles(const GameProfileSet& set) {
    if (window_ != nullptr) {
        window_->ApplyGameProfiles(set);
    }
}

bool EditorWindowPlugin::TransferProfile(bool import, int profile,
                                         const std::filesystem::path& file) {
    if (window_ == nullptr) {
        return false;
    }
    return import ? window_->ImportProfileFile(profile, file)
                  : window_->ExportProfileFile(profile, file);
}

QString EditorWindowPlugin::ProfileFileFilter() {
    return window_ != nullptr ? window_->ProfileFileFilter() : QString();
}

std::vector<TopLevelWindow> EditorWindowPlugin::ProgramsWithWindows() {
    if (window_ == nullptr) {
        return {};
    }
    WindowWatcher* watcher = window_->Services().watcher.get();
    // The running watcher is reused when it already follows windows, which avoids a second one.
    if (watcher != nullptr && watcher->Mode() == WatchMode::Windows) {
        return watcher->CurrentWindows();
    }
    // The process list knows only the programs that profiles name; the X server (where there is
    // one, as for games run through Wine) still lists every program's windows.
    if (!windowList_) {
        // Created at the first need and kept for later calls.
        windowList_ = CreateWindowWatcher();
    }
    return windowList_->CurrentWindows();
}

WatchMode EditorWindowPlugin::ProgramWatchMode() {
    return window_ != nullptr ? window_->ProgramWatchMode() : WatchMode::Windows;
}

void EditorWindowPlugin::SendLightSync(const LightSyncData* record, int final, int detail,
                                       int type) {
    if (window_ != nullptr) {
        const std::vector<DeviceDriver*> devices = DevicesOf(*window_);
        SendLightSyncToDevices(devices, record, final, detail, type);
    }
}

int EditorWindowPlugin::LightSyncDeviceTypes() {
    return window_ != nullptr ? zk::LightSyncDeviceTypes(DevicesOf(*window_)) : 0;
}

void EditorWindowPlugin::ShowMessage(const QString& text) {
    if (window_ != nullptr) {
        window_->ShowMessageBox("skin_message_hint.ini", text, QString(), QString());
    }
}

}  // namespace zk
