// What the main window's command controls do with the profiles: "Apply", "Reset",
// "RESET DEFAULT", and export and import of the shown profile. What it needs of the window (the
// open edits committed, a message box, a file name, the profile menu refreshed...) it asks
// through `MainActions::Window`, so it runs without one in its tests.
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

namespace zk {

class BusyMode;
class DeviceChanges;
class DeviceTable;

class MainActions {
  public:
    class Window {
      public:
        virtual ~Window() = default;
        // The macro being edited and every page's open edits go into the profiles.
        virtual void CommitOpenEdits() = 0;
        // 1 for OK, 2 otherwise.
        virtual int ShowMessageBox(const std::string& skinFile, const QString& message,
                                   const QString& title, const QString& detail) = 0;
        // The file dialog: the chosen path, empty when cancelled.
        virtual QString AskFileName(bool save, const QString& suggested, const QString& filter) = 0;
        virtual void SendTickToDevices(int index) = 0;
        virtual void RefreshProfileMenu() = 0;
        // The profiles' program paths may have changed (automatic switching learns them).
        virtual void ProgramsChanged() = 0;
    };

    MainActions(const DeviceTable& devices, DeviceChanges& changes, BusyMode& busy,
                std::filesystem::path configDir, Window& window);

    // The open edits committed, every device written in busy mode, then the tick; a device
    // that could not be written completely is named once the writes are over.
    void Apply();
    // "Reset": every device's edits dropped, the stored profiles shown again.
    void DiscardEdits();
    // "RESET DEFAULT": asked first; the shown profile becomes the factory one and is written.
    void ResetDefault();
    // "Export" and "Import" through the file dialog, on the shown profile.
    void ExportProfile();
    void ImportProfile();
    // A profile file exported from or imported into a profile of the current device (false once
    // the user has been told why not). An import merges the profile's macros into the store.
    bool ExportProfileFile(int profile, const std::filesystem::path& target);
    bool ImportProfileFile(int profile, const std::filesystem::path& source);
    // "Profile (*.QX740R)": the current device's profile files for the file dialogs.
    QString ProfileFileFilter() const;
    // A device could not save a profile file during a write: the files of one write are named
    // together in one box, once the event loop runs again.
    void ProfileSaveFailed(const std::string& path);

  private:
    void ReportUnsavedFiles();
    // True (after telling the user, and logging `refusal`) when `file` is one of a device's own
    // profile files.
    bool RefusedAsStoredProfileFile(const std::filesystem::path& file, const char* refusal);

    const DeviceTable& devices_;
    DeviceChanges& changes_;
    BusyMode& busy_;
    std::filesystem::path configDir_;
    Window& window_;
    std::vector<std::string> unsavedFiles_;
    // Context of the queued report of unsaved files: it dies with the actions.
    QObject postContext_;
};

}  // namespace zk
