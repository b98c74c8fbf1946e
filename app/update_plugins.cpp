/*
 * Connects the main window's update hooks to an update window, a firmware update and its driver,
 * which exist only from Attach to Detach. Outside that span the hooks find null pointers and do
 * nothing, or give a false or empty answer. Two actions can be put off: an exit asked for during a
 * run is kept in pendingExit_ until the window reports RunEnded, and the offer for a mouse waiting
 * in its loader is tried again while it is pending. The lambdas capture this object, so it must
 * outlive the hooks.
 */
#include "app/update_plugins.h"

#include <QLoggingCategory>
#include <QTimer>
#include <utility>

#include "app/main_window.h"
#include "platform/file_version.h"
#include "skin/modal_dialogs.h"
#include "update/device_firmware_update.h"
#include "update/firmware_update_driver.h"
#include "update/online_update.h"

Q_LOGGING_CATEGORY(lcUpdatePlugin, "zk.app.update", QtWarningMsg)

namespace zk {

UpdateWindowPlugin::UpdateWindowPlugin() = default;

UpdateWindowPlugin::~UpdateWindowPlugin() {
    // The detached hook may have run this already; a second pass finds null pointers and changes
    // nothing.
    Detach();
}

void UpdateWindowPlugin::Install(MainWindowPlugins& plugins) {
    // The earlier hook is copied before its field is overwritten, or the new lambda would have
    // nothing to chain to. An earlier attached hook runs before Attach and an earlier detached
    // hook after Detach, so teardown mirrors setup.
    auto attached = plugins.attached;
    plugins.attached = [this, attached](MainWindow& window) {
        if (attached) {
            attached(window);
        }
        Attach(window);
    };
    auto detached = plugins.detached;
    plugins.detached = [this, detached] {
        Detach();
        if (detached) {
            detached();
        }
    };
    plugins.showUpdateWindow = [this](bool /*automatic*/, bool internalStart) {
        if (window_) {
            window_->ShowUpdateWindow(internalStart);
        }
    };
    plugins.recountUpdates = [this] {
        if (window_) {
            window_->RecountUpdates();
        }
    };
    plugins.updateListCaption = [this] {
        return window_ ? window_->UpdateListCaption() : QString();
    };
    plugins.pollLoaderDevice = [this] {
        if (update_) {
            update_->Kind2().PollLoaderDevice();
            OfferWaitingLoader();
        }
    };
    plugins.loaderListener = [this](HidDevice* device, std::uint8_t reportId,
                                    std::span<const std::uint8_t> data) {
        if (update_) {
            update_->Kind2().LoaderListener(device, reportId, data);
        }
    };
    // False lets the caller exit now; true means `proceed` is kept and runs later. It is stored
    // before EndRunForExit so that a RunEnded sent during that call already finds it. A second
    // request during the same run replaces the first callback.
    plugins.deferExit = [this](std::function<void()> proceed) {
        if (!window_ || !window_->Busy()) {
            return false;
        }
        pendingExit_ = std::move(proceed);
        window_->EndRunForExit();
        // A second start's "Destroy" must not end this instance by force before the run is done.
        if (main_ != nullptr && main_->Services().gate != nullptr) {
            main_->Services().gate->SetBusy(true);
        }
        return true;
    };
    plugins.firmwareUpdateRunning = [this] { return update_ && update_->Running(); };
    plugins.isBeingUpdated = [this](const DeviceDriver& device) {
        return update_ && update_->IsBeingUpdated(device);
    };
    plugins.loaderWaiting = [this] {
        return update_ && !update_->Running() && update_->Kind2().LoaderWaiting();
    };
    plugins.isHeldByLoader = [this](const DeviceDriver& device) {
        return update_ && update_->IsHeldByLoader(device);
    };
    plugins.needsFirmwareUpdate = [this](const DeviceDriver& device) {
        return window_ && window_->IsOffered(device);
    };
}

void UpdateWindowPlugin::Attach(MainWindow& window) {
    // A second call while the window exists changes nothing. Without a HID controller nothing is
    // built, which leaves the hooks idle.
    if (window_ || window.Services().hid == nullptr) {
        return;
    }
    main_ = &window;
    // Built in order of need: the driver takes the update, and the window takes the driver and the
    // online check. Detach destroys them in reverse.
    update_ = std::make_unique<DeviceFirmwareUpdate>(*window.Services().hid, wait_, progress_);
    driver_ = std::make_unique<FirmwareUpdateDriver>(*update_, progress_);
#ifdef ZK_ONLINE_UPDATE
    OnlineUpdate::Options options;
    if (const auto version = ParseProgramVersion(FileVersionText())) {
        options.current = *version;
    }
    options.beta = window.Options().betaChannel;
    online_ = std::make_unique<OnlineUpdate>(ReadOnlineUpdateSettings(window.Folders().configDir),
                                             options);
#endif
    window_ =
        std::make_unique<UpdateWindow>(window.Folders().skinDir, *this, *driver_, online_.get());
    // A window closed while a mouse waits in its loader: the offer comes again unless that
    // window listed the loader and the user closed it without running anything.
    QObject::connect(window_.get(), &UpdateWindow::WindowClosed, window_.get(),
                     [this](bool declinedLoader) {
                         loaderOffer_.WindowClosed(declinedLoader);
                         if (!window_) {
                             return;
                         }
                         QTimer::singleShot(0, window_.get(), [this] { OfferWaitingLoader(); });
                     });
    loaderRetry_.setSingleShot(true);
    loaderRetry_.setInterval(1000);
    QObject::connect(&loaderRetry_, &QTimer::timeout, window_.get(),
                     [this] { OfferWaitingLoader(); });
    // The exit that waited for the run goes ahead from the event loop, once the run's frames
    // have returned.
    QObject::connect(window_.get(), &UpdateWindow::RunEnded, window_.get(), [this] {
        if (pendingExit_ && main_ != nullptr) {
            // std::exchange empties pendingExit_ at once, so a later RunEnded cannot start the
            // same exit twice. The timer hangs on main_, not on the window, so deleting the window
            // does not cancel the exit.
            QTimer::singleShot(0, main_, std::exchange(pendingExit_, nullptr));
        }
    });
    if (online_ && online_->Enabled()) {
        QObject::connect(
            online_.get(), &OnlineUpdate::CheckFinished, window_.get(), [this](bool ok) {
                qCInfo(lcUpdatePlugin) << "update check" << (ok ? "done" : "failed")
                                       << (online_->Available() ? "(newer program available)" : "");
                window_->RecountUpdates();
            });
        QTimer::singleShot(0, online_.get(), [this] { online_->CheckForUpdate(); });
    }
}

void UpdateWindowPlugin::Detach() {
    loaderRetry_.stop();
    if (window_) {
        // Cut before the window is closed below, so that a close made here cannot reach
        // loaderOffer_ or queue another offer.
        QObject::disconnect(window_.get(), &UpdateWindow::WindowClosed, nullptr, nullptr);
    }
    if (window_ && window_->isVisible()) {
        // Torn down from inside the window's own modal loop (the program was told to end while
        // the window shows): it closes now and is deleted once that loop has returned.
        window_->done(QDialog::Rejected);
        window_.release()->deleteLater();
    }
    window_.reset();
    online_.reset();
    driver_.reset();
    update_.reset();
    main_ = nullptr;
}

// Gathers the facts and lets loaderOffer_ decide: a due offer queues the window, one that is only
// pending starts the 1000 ms timer, which calls this again. The timer is single-shot, so the
// retries stop once the offer is no longer pending.
void UpdateWindowPlugin::OfferWaitingLoader() {
    if (!update_ || !window_) {
        return;
    }
    LoaderRecoveryOffer::Facts facts;
    facts.loaderWaiting = update_->Kind2().LoaderWaiting();
    facts.updateRunning = update_->Running() || window_->Busy();
    for (DeviceDriver* device : UpdateDevices()) {
        facts.mousePlugged = facts.mousePlugged || device->IsPlugged();
    }
    facts.windowShown = window_->isVisible();
    facts.modalOpen = ModalDepth() > 0;
    if (loaderOffer_.Due(facts)) {
        qCInfo(lcUpdatePlugin) << "a mouse waits in its loader for firmware";
        // From the event loop: this may run inside a device change or a closing window.
        QTimer::singleShot(0, window_.get(), [this] {
            // Checked again because things can change between queueing and running: the window may
            // have been opened, or the mouse may have left its loader. If a dialog has opened
            // meanwhile, the timer repeats the whole decision a second later.
            if (!window_ || window_->isVisible() || !update_ || !update_->Kind2().LoaderWaiting()) {
                return;
            }
            if (ModalDepth() > 0) {
                loaderRetry_.start();
                return;
            }
            window_->ShowUpdateWindow(false);
        });
    } else if (loaderOffer_.Pending()) {
        loaderRetry_.start();
    }
}

std::vector<DeviceDriver*> UpdateWindowPlugin::UpdateDevices() {
    std::vector<DeviceDriver*> devices;
    // A null main_ ends the loop before the first index, so a detached plugin reports no devices.
    for (int i = 0; main_ != nullptr && i < main_->DeviceCount(); ++i) {
        devices.push_back(main_->Device(i));
    }
    return devices;
}

DeviceDriver* UpdateWindowPlugin::CurrentUpdateDevice() {
    return main_ != nullptr ? main_->Device(main_->CurrentDevice()) : nullptr;
}

void UpdateWindowPlugin::SetUpdateCount(int count) {
    if (main_ != nullptr) {
        main_->SetUpdateCount(count);
    }
}

QWidget* UpdateWindowPlugin::UpdateWindowAnchor() {
    // A hidden main window has no place on the screen: the window is then centred on it.
    return main_ != nullptr && main_->isVisible() ? main_ : nullptr;
}

}  // namespace zk
