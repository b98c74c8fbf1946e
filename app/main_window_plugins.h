// Where the other windows plug into the main window: the macro page (the last page tab), the
// assignment menu of the device page's buttons, the game profile manager, the light-sync editor,
// the update window and the firmware loader. Each is a small hook; an empty hook leaves the
// control without effect (or, where noted, the main window does the plain part itself).
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "device/game_profile_set.h"
#include "skin/skin_page.h"

namespace zk {

struct AssignmentSlot;
struct ColorRequest;
class HidDevice;
class MainWindow;
class DeviceDriver;

struct MacroPageHooks {
    // The macro page was switched to: `page` is the main window's macro page (placed at the
    // page area), `editors` the list boxes and edits the main window made for it.
    std::function<void(SkinPage& page)> show;
    // Clicks on the macro page.
    SkinEventHandler events;
    // Commits the macro being edited ("Apply", page and profile switches, closing).
    std::function<void()> commitEdit;
    // Ends a running macro recording (closing the window).
    std::function<void()> endRecording;
    // The recorder is busy: the tick waits.
    std::function<bool()> recorderBusy;
};

struct MainWindowPlugins {
    MacroPageHooks macroPage;
    // Opens the assignment menu of button 0..15 at its control of the device page; true when
    // the button's assignment changed.
    std::function<bool(int button, SkinPage& page, SkinControl& control)> assignButton;
    // The caption of a fire-button (1), shortcut (0), keyboard-repeat (2) or macro (5)
    // assignment.
    std::function<QString(const AssignmentSlot& slot, int mode)> describeAssignment;
    // The game profile manager on a working copy; `bounds` is where it opens. True on OK.
    std::function<bool(GameProfileSet& set, const QRect& bounds)> runProfileManager;
    // The light-sync editor ("Light Sync"; only for devices that support it).
    std::function<void()> openLightSync;
    // The assignment menu's "Launch Program" and "Assign a string" items (`item` indexes
    // AssignmentMenuItems) for button 0..15 of the current device's shown profile; true when the
    // button changed.
    std::function<bool(int item, int button, AssignmentSlot* slot)> editButtonText;
    // The colour dialog on a page file with the custom colours of a file; 1 when confirmed (the
    // request then holds the result).
    std::function<int(const std::string& skinFile, ColorRequest& request,
                      const std::filesystem::path& customColorFile)>
        colourDialog;
    // The update window: ShowUpdateWindow(autoCheck, firmwareOnly).
    std::function<void(bool, bool)> showUpdateWindow;
    // Counts the available updates and calls SetUpdateCount.
    std::function<void()> recountUpdates;
    // The firmware loader's device check after every device change, and its input listener.
    std::function<void()> pollLoaderDevice;
    std::function<void(HidDevice* device, std::uint8_t reportId,
                       std::span<const std::uint8_t> data)>
        loaderListener;
    // Automatic switching has selected and written `profile` (0..4) of device `device`.
    std::function<void(int device, int profile)> profileSwitched;
    // Whether a mouse waits in its firmware loader (and no update runs).
    std::function<bool()> loaderWaiting;
    // Whether a firmware update runs (the loader's state).
    std::function<bool()> firmwareUpdateRunning;
    // The device being updated, and whether the loader still holds it (its traffic is refused).
    std::function<bool(const DeviceDriver& device)> isBeingUpdated;
    std::function<bool(const DeviceDriver& device)> isHeldByLoader;
    // The update window's list of available updates, one per line, for the "Update Tool" hint.
    std::function<QString()> updateListCaption;
    // Whether the update window offers new firmware for this device ("Update Button").
    std::function<bool(const DeviceDriver& device)> needsFirmwareUpdate;
    // Asked before the program ends: true when an update runs that must finish first (a flash
    // stopped halfway leaves the mouse in its loader); `proceed` is then called, queued, once it
    // has finished.
    std::function<bool(std::function<void()> proceed)> deferExit;
    // Called with the main window once it is built, so a plug-in can keep it.
    std::function<void(MainWindow&)> attached;
    // Called when the main window is torn down, before its devices and HID controller go.
    std::function<void()> detached;
};

}  // namespace zk
