// What the editor window needs from the program around it (the main window): where to centre,
// the count of open modal windows, pausing automatic profile switching, the current device's
// colour preview, the five profiles' names and paths with import and export, the light-sync
// sending, the programs with open windows, messages and file choosers. Every default does
// nothing (or asks the desktop's own file dialog), so a test host implements only what it checks.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>
#include <vector>

#include "device/color_request.h"
#include "device/game_profile_set.h"
#include "device/light_sync_data.h"
#include "platform/window_watcher.h"

class QWidget;

namespace zk {

class EditorHost {
  public:
    virtual ~EditorHost() = default;

    // The window the editor is centred over; null: the screen.
    virtual QWidget* CentreWidget() { return nullptr; }
    // A modal window opens (true) or closes (false).
    virtual void ModalChanged(bool /*open*/) {}
    // Pauses (true) or restores (false) automatic profile switching.
    virtual void PauseProfileSwitching(bool /*pause*/) {}

    // The colour dialog's live preview on the current device.
    virtual void PreviewColor(const ColorRequest& /*request*/) {}

    // Game profile manager: the five profiles' names and paths with the shown profile selected;
    // write a set back (and select its profile on the current device); import a profile file
    // into a profile or export a profile to a file (false with a message shown on failure).
    virtual GameProfileSet ReadGameProfiles() { return {}; }
    virtual void ApplyGameProfiles(const GameProfileSet& /*set*/) {}
    virtual bool TransferProfile(bool /*import*/, int /*profile*/,
                                 const std::filesystem::path& /*file*/) {
        return false;
    }
    // "Profile (*.QX740R)" style filter of profile files.
    virtual QString ProfileFileFilter() { return {}; }
    // Programs that have windows open now, and how programs are noticed.
    virtual std::vector<TopLevelWindow> ProgramsWithWindows() { return {}; }
    virtual WatchMode ProgramWatchMode() { return WatchMode::Windows; }

    // Light sync: send a record (null: end the effect) to the devices that take part; the device
    // types that are present.
    virtual void SendLightSync(const LightSyncData* /*record*/, int /*final*/, int /*detail*/,
                               int /*type*/) {}
    virtual int LightSyncDeviceTypes() { return 0; }

    // A message for the user (the program's message box).
    virtual void ShowMessage(const QString& /*text*/) {}

    // File choosers (the desktop's dialogs; tests answer them themselves). Nothing: cancelled.
    virtual std::optional<std::filesystem::path> ChooseProgramFile(QWidget* parent,
                                                                   const QString& proposed);
    virtual std::optional<std::filesystem::path> ChooseProfileFile(QWidget* parent, bool save,
                                                                   const QString& filter);
};

}  // namespace zk
