#include "update/update_run.h"

#include <QDir>
#include <QLoggingCategory>
#include <limits>

#include "device/device_driver.h"
#include "platform/app_paths.h"
#include "platform/event_wait.h"
#include "qorlib/text_ids.h"
#include "update/firmware_update_driver.h"
#include "update/online_update.h"
#include "update/update_list.h"

Q_LOGGING_CATEGORY(lcUpdateRun, "zk.update.window", QtWarningMsg)

namespace zk {

UpdateRun::UpdateRun(UpdateList& list, FirmwareUpdateDriver& driver, UpdateRunView& view)
    : list_(list), driver_(driver), view_(view) {}

bool UpdateRun::Busy() const {
    return depth_ > 0 || driver_.Running();
}

bool UpdateRun::Working() const {
    return working_ || driver_.Running();
}

void UpdateRun::End() {
    if (--depth_ != 0) {
        return;
    }
    qCInfo(lcUpdateRun) << "update run ended";
    if (runEnded_) {
        runEnded_();
    }
}

void UpdateRun::EndForExit() {
    if (!exitRequested_) {
        qCInfo(lcUpdateRun) << "exit requested while updating: the program ends when the "
                               "running update has finished";
    }
    exitRequested_ = true;
    if (OnlineUpdate* online = list_.Online()) {
        online->Cancel();
    }
}

void UpdateRun::SetCancellable(bool cancellable) {
    if (cancellable_ != cancellable) {
        cancellable_ = cancellable;
        view_.AllowCancel(cancellable);
    }
}

bool UpdateRun::Cancel() {
    if (!cancellable_) {
        return false;
    }
    qCInfo(lcUpdateRun) << "update cancelled";
    cancelled_ = true;
    SetCancellable(false);
    if (OnlineUpdate* online = list_.Online()) {
        online->Cancel();
    }
    return true;
}

bool UpdateRun::Recount() {
    const OnlineUpdate* online = list_.Online();
    if (working_ || (online != nullptr && online->Downloading())) {
        return false;
    }
    list_.Recount();
    return true;
}

int UpdateRun::Flash(DeviceDriver* device, bool showVersion, bool builtIn) {
    if (exitRequested_) {
        return -1;
    }
    const FirmwarePathView pathView = [this](const std::string& text) {
        view_.ShowPath(QString::fromStdString(text));
    };
    return driver_.RunFirmwareUpdate(device, pathView, showVersion, builtIn, &view_);
}

int UpdateRun::FlashOne(DeviceDriver* device, bool builtIn) {
    working_ = true;
    const int result = Flash(device, builtIn, builtIn);
    working_ = false;
    return result;
}

bool UpdateRun::Download(const QString& folder) {
    OnlineUpdate* online = list_.Online();
    view_.ShowItem(QString::fromStdString(online->Manifest()->installer));
    view_.ShowState(kTextDataDownload233);
    view_.ShowProgress(0, 100, 0);
    bool done = false;
    bool ok = false;
    QString path;
    const auto progress =
        QObject::connect(online, &OnlineUpdate::DownloadProgress, online,
                         [this](int percent) { view_.ShowProgress(0, 100, percent); });
    const auto finished = QObject::connect(online, &OnlineUpdate::DownloadFinished, online,
                                           [&](bool good, const QString& file, const QString&) {
                                               done = true;
                                               ok = good;
                                               path = file;
                                           });
    SetCancellable(true);
    online->StartDownload(folder);
    // The download ends by itself (done, refused, stalled past the transfer timeout) or on
    // Cancel; events flow meanwhile.
    EventWait().WaitUntil([&] { return done || list_.Online() == nullptr; },
                          std::numeric_limits<int>::max());
    QObject::disconnect(progress);
    QObject::disconnect(finished);
    const bool stalled =
        !ok && list_.Online() != nullptr &&
        list_.Online()->LastDownloadFailure() == OnlineUpdate::DownloadFailure::Stalled;
    view_.ShowState(ok ? kTextDataDownloadIsComplete
                       : (stalled ? kTextTheUpdateServerStopped : kTextDataDownloadFailed));
    if (ok) {
        view_.ShowProgress(0, 100, 100);
        installerPath_ = path;
    }
    return ok;
}

bool UpdateRun::Process(const std::vector<int>& items, const QString& folderIn, bool downloadOnly) {
    Recount();
    working_ = true;
    cancelled_ = false;
    bool result = true;
    installerPath_.clear();
    QString folder = folderIn;
    if (downloadOnly) {
        if (folder.isEmpty()) {
            folder = QString::fromStdString((CacheDir() / "download").string());
        }
        QDir().mkpath(folder);
        view_.ShowPath(folder);
    } else {
        folder = QString::fromStdString(CacheDir().string());
    }
    bool startInstaller = false;
    for (int item : items) {
        if (Stopped()) {
            result = false;
            break;
        }
        if (item == UpdateList::kApplicationItem) {
            const bool downloaded = list_.ApplicationOffered() && Download(folder);
            SetCancellable(false);
            if (!downloaded || cancelled_) {
                result = !list_.ApplicationOffered() && !cancelled_;
                if (!result) {
                    break;
                }
                continue;
            }
            if (downloadOnly) {
                continue;
            }
            view_.ShowState(kTextStartTheInstaller);
            startInstaller = true;
            break;
        }
        DeviceDriver* device = list_.DeviceOf(item);
        if (downloadOnly || device == nullptr) {
            continue;
        }
        view_.ShowItem(UpdateList::DeviceCaption(*device));
        Flash(device, false, true);
    }
    working_ = false;
    if (startInstaller && installerStarter_) {
        // The state text shows for a moment before the installer takes the screen; the window
        // keeps painting and answering meanwhile. An exit or a cancel in the pause starts
        // nothing.
        SetCancellable(true);
        EventWait(*clock_).WaitUntil([this] { return Stopped(); }, kInstallerStartPauseMs);
        SetCancellable(false);
        const auto exitRequested = [this] { return exitRequested_; };
        if (!Stopped()) {
            const int started = installerStarter_(installerPath_.toStdString(), exitRequested);
            view_.ShowState(started >= 0 ? kTextSetupStartsUp : kTextSetupFailedToStart);
        }
    } else if (!downloadOnly) {
        Recount();
    }
    return result && !cancelled_;
}

}  // namespace zk
