/*
 * Connects the main window to the bus service in both directions. Automatic switches go out
 * through the hook set by Install, while the service calls back through the host methods, which
 * pass its questions and results to the window. Those methods use the window pointer unchecked, so
 * Start stores it before it creates the service.
 */
#include "app/dbus/mouse_service_plugin.h"

#include <QLoggingCategory>

#include "app/main_window.h"
#include "device/mouse_driver.h"

Q_DECLARE_LOGGING_CATEGORY(lcService)

namespace zk {

MouseServicePlugin::MouseServicePlugin() = default;

MouseServicePlugin::~MouseServicePlugin() = default;

void MouseServicePlugin::Install(MainWindowPlugins& plugins) {
    plugins.profileSwitched = [this](int device, int profile) {
        // The hook can fire before Start has succeeded or after Stop; the switch then goes
        // unreported.
        if (service_ != nullptr) {
            service_->NotifyAutomaticSwitch(device, profile);
        }
    };
}

bool MouseServicePlugin::Start(MainWindow& window) {
    window_ = &window;
    MouseServiceHost& host = *this;
    auto service = std::make_unique<MouseService>(QDBusConnection::sessionBus(), host);
    QString error;
    for (int i = 0; i < window.DeviceCount(); ++i) {
        if (auto* mouse = dynamic_cast<Qx740rDriver*>(window.Device(i));
            mouse != nullptr && !service->AddMouse(i, *mouse, &error)) {
            qCWarning(lcService) << "the session-bus service is off:" << error;
            return false;
        }
    }
    if (!service->Start(&error)) {
        qCWarning(lcService) << "the session-bus service is off:" << error;
        return false;
    }
    // Kept only once every mouse is added and the name is taken; an earlier return destroys the
    // half-built service.
    service_ = std::move(service);
    return true;
}

bool MouseServicePlugin::DeviceWorkRunning() const {
    if (window_->Busy().IsBusy()) {
        return true;
    }
    for (int i = 0; i < window_->DeviceCount(); ++i) {
        if (window_->Device(i)->IsBusy()) {
            return true;
        }
    }
    return false;
}

bool MouseServicePlugin::FirmwareUpdateRunning() const {
    return window_->FirmwareUpdateRunning();
}

void MouseServicePlugin::ProfilesChanged(int index) {
    window_->ProgramsChanged();
    // The menu and header show the selected device only, so a change on another one leaves them
    // alone.
    if (index == window_->CurrentDevice()) {
        window_->RefreshProfileMenu();
        window_->RefreshHeader();
    }
}

void MouseServicePlugin::SetWriting(bool on) {
    // BusyMode::SetBusy takes "not busy".
    window_->Busy().SetBusy(!on);
}

void MouseServicePlugin::WriteFinished(int index) {
    window_->SendTickToDevices(index);
}

}  // namespace zk
