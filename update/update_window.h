// The update window: shows the update list (update_list.h) on the list page
// "skin_update_hint.ini", runs the checked items (update_run.h) with progress on the page
// "skin_update_exe.ini", and offers a firmware update from a chosen file ("Borwse"). Flashing
// goes through the firmware update driver; the window shows, asks and routes clicks.
//
// RecountUpdates hands the count of offers to the host (the main window's "Update Tool" and
// "Update Button"). While a flash runs the window cannot be closed.
//
// The program asked to end while the window runs updates (tray "Exit", a second start's
// "Destroy", the session ending): the run finishes its flash and starts nothing new, and the
// window then reports RunEnded; the host ends the program after that.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "update/firmware_update_driver.h"
#include "update/update_list.h"
#include "update/update_run.h"
#include "update/update_window_host.h"

class QLineEdit;

namespace zk {

class OnlineUpdate;
class SkinPicture;
class SkinPage;
class SkinControl;

class UpdateWindow : public QDialog, private UpdateRunView {
    Q_OBJECT
  public:
    UpdateWindow(std::filesystem::path skinDir, UpdateWindowHost& host,
                 FirmwareUpdateDriver& driver, OnlineUpdate* online = nullptr,
                 QWidget* parent = nullptr);
    ~UpdateWindow() override;

    // Recounts the offers and hands the count to the host; false (nothing done) while a download
    // or a run is in progress.
    bool RecountUpdates();
    int UpdateCount() const { return list_.Count(); }
    bool IsOffered(const DeviceDriver& device) const { return list_.IsOffered(device); }

    // Builds and shows the window modally; internalStart flashes the current device's built-in
    // firmware at once. Returns the dialog's result (rejected when a page file is missing).
    int ShowUpdateWindow(bool internalStart);

    // The item captions, one per line, for the "Update Tool" hint.
    QString UpdateListCaption() const { return list_.Caption(); }

    // What the pages show (tests and accessibility read them).
    SkinPage* ListPage() const { return listPage_.get(); }
    SkinPage* ProgressPage() const { return progressPage_.get(); }
    bool ProgressPageShown() const { return progressShown_; }
    bool LocalMode() const { return localMode_; }
    QLineEdit* PathEdit() const { return pathEdit_; }
    // The caption of item "DeviceSel<n>" (1-based); empty when unused.
    QString ItemCaption(int n) const;

    // The file and folder choosers (tests replace them).
    void SetFilePicker(std::function<std::optional<std::string>(const DeviceDriver&)> picker);
    void SetFolderPicker(std::function<QString()> picker) { pickFolder_ = std::move(picker); }
    // Starts a verified installer: 1 ran, 0 closing down, -1 not started. `stop` tells a starter
    // that waits for the installer to end that the program is asked to end.
    void SetInstallerStarter(UpdateRun::InstallerStarter starter) {
        run_.SetInstallerStarter(std::move(starter));
    }
    // The clock of the pause before the installer starts (tests pass a fake one).
    void SetClock(Clock& clock) { run_.SetClock(clock); }

    // Updates run (a flash, a download, the installer start): an exit must wait for RunEnded.
    bool Busy() const { return run_.Busy(); }
    // The program is asked to end while Busy: the flash in progress finishes, nothing new starts,
    // a download stops, and RunEnded follows once the run has returned.
    void EndRunForExit();

    // Runs the selected items: downloads, firmware updates, the installer.
    bool ProcessUpdates(const QString& folder, bool downloadOnly);

    // Closes the window unless a flash runs (closing under it would leave the mouse in its
    // loader); a download or the installer's pause is cancelled first.
    void reject() override;

  Q_SIGNALS:
    void StateShown(int textId);
    // The outermost run (ProcessUpdates, a flash from "Borwse" or the internal start) returned.
    void RunEnded();
    // The window closed; `declinedLoader`: it listed a mouse waiting in its loader and ran
    // nothing.
    void WindowClosed(bool declinedLoader);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void OnClick(SkinPage* page, SkinControl* button);
    void ShowPage(bool progress, bool downloadOnly);
    void FillList();
    void RefreshButtons();
    void RunLocal(bool builtIn);

    // UpdateRunView: the progress page's bar, state line, item line and path field.
    void ShowProgress(int minimum, int maximum, int position) override;
    void ShowState(int textId) override;
    void ShowItem(const QString& caption) override;
    void ShowPath(const QString& path) override;
    void AllowCancel(bool allowed) override;
    // Cancels a download or the installer's pause; the window closes once the run has returned.
    bool CancelRun();

    std::filesystem::path skinDir_;
    UpdateWindowHost& host_;
    FirmwareUpdateDriver& driver_;
    UpdateList list_;
    UpdateRun run_;
    SkinPicture* listPicture_ = nullptr;
    SkinPicture* progressPicture_ = nullptr;
    QLineEdit* pathEdit_ = nullptr;
    std::unique_ptr<SkinPage> listPage_;
    std::unique_ptr<SkinPage> progressPage_;
    int shownPercent_ = -1;
    bool progressShown_ = false;
    bool localMode_ = false;
    bool internalStart_ = false;
    bool closeAfterRun_ = false;
    bool listedLoader_ = false;
    bool ranSinceShown_ = false;
    QTimer internalStartTimer_;
    std::function<std::optional<std::string>(const DeviceDriver&)> pickFile_;
    std::function<QString()> pickFolder_;
};

// The folder picker: a native folder dialog over `parent`, starting at `initial`. Empty when
// cancelled.
QString PickFolder(QWidget* parent, const QString& initial);

}  // namespace zk
