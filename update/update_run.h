// One run of the update window: the checked items of the update list in order (the program's
// installer downloaded, each device flashed with its built-in firmware, the installer started a
// moment after its state text), or a single flash from "Borwse" or the internal start.
//
// Runs nest (a flash inside the window's run); when the outermost returns, `runEnded` is called.
// The program asked to end while a run is busy: a flash cannot be stopped halfway without
// leaving the mouse in its loader, so the flash in progress finishes, a download stops, nothing
// new starts (no further flash, download or installer), and the run ends as usual.
//
// A download or the pause before the installer can be cancelled at any moment (a flash cannot):
// the download stops, its partial file is removed and the run ends without starting anything.
//
// What the run shows goes to its view: the bar and state line, the item being updated, the path
// in use and whether a cancel is possible now. Nothing here draws.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "update/progress_target.h"

namespace zk {

class DeviceDriver;
class FirmwareUpdateDriver;
class UpdateList;

class UpdateRunView : public ProgressTarget {
  public:
    // The item being updated (the page's download file name line).
    virtual void ShowItem(const QString& caption) = 0;
    // The firmware file or the download folder in use.
    virtual void ShowPath(const QString& path) = 0;
    // Whether Cancel would stop the run now (during a download or the installer's pause).
    virtual void AllowCancel(bool allowed) = 0;
};

class UpdateRun {
  public:
    // The installer starts this long after its state text shows.
    static constexpr std::int64_t kInstallerStartPauseMs = 500;

    // Starts a verified installer: 1 ran, 0 closing down, -1 not started. `stop` tells a starter
    // that waits for the installer to end that the program is asked to end.
    using InstallerStarter =
        std::function<int(const std::string& path, const std::function<bool()>& stop)>;

    UpdateRun(UpdateList& list, FirmwareUpdateDriver& driver, UpdateRunView& view);

    void SetInstallerStarter(InstallerStarter starter) { installerStarter_ = std::move(starter); }
    // The clock of the pause before the installer starts.
    void SetClock(Clock& clock) { clock_ = &clock; }
    void SetRunEnded(std::function<void()> ended) { runEnded_ = std::move(ended); }

    // A run is open (Begin without its End yet) or a flash runs.
    bool Busy() const;
    // Items are being updated or a flash runs: the window must not close.
    bool Working() const;
    bool ExitRequested() const { return exitRequested_; }
    // The program is asked to end: see above.
    void EndForExit();
    // A download or the installer's pause is under way: Cancel stops the run.
    bool Cancellable() const { return cancellable_; }
    // Stops the run when Cancellable; false when a flash runs or nothing does.
    bool Cancel();
    bool Cancelled() const { return cancelled_; }

    void Begin() { ++depth_; }
    // Closes a run; the outermost calls `runEnded`.
    void End();

    // Recounts the list; false (nothing done) while items are updated or a download runs.
    bool Recount();

    // Updates `items` (UpdateList items) into `folder`, or only downloads the installer there
    // (`folder` empty: the cache's download folder). False when the installer download failed
    // or the program asked to end first.
    bool Process(const std::vector<int>& items, const QString& folder, bool downloadOnly);

    // One flash (the window's "Borwse" or internal start): the driver's result, -1 when the
    // program is asked to end.
    int FlashOne(DeviceDriver* device, bool builtIn);

  private:
    int Flash(DeviceDriver* device, bool showVersion, bool builtIn);
    bool Download(const QString& folder);
    void SetCancellable(bool cancellable);
    bool Stopped() const { return exitRequested_ || cancelled_; }

    UpdateList& list_;
    FirmwareUpdateDriver& driver_;
    UpdateRunView& view_;
    InstallerStarter installerStarter_;
    Clock* clock_ = &SystemClock();
    std::function<void()> runEnded_;
    QString installerPath_;
    int depth_ = 0;
    bool working_ = false;
    bool exitRequested_ = false;
    bool cancellable_ = false;
    bool cancelled_ = false;
};

}  // namespace zk
