// The main window's side of the devices: which device is shown (`CurrentDevice`), selecting it
// and its neighbours, and what an arrival or a removal changes. The window supplies what is shown
// around the selection through `DeviceChanges::Window`; this class decides when.
#pragma once

#include "app/device_table.h"

namespace zk {

class BusyMode;

class DeviceChanges {
  public:
    // What a device change or a selection asks of the main window.
    class Window {
      public:
        virtual ~Window() = default;
        // Device `index` is shown now; `changed`: it was another one before, or the selection
        // was forced (the page tabs and the shown page follow it then).
        virtual void ShowSelectedDevice(int index, bool changed) = 0;
        virtual void RefreshHeader() = 0;
        // -1 decide from the devices, 0 unplugged, 1 plugged.
        virtual void SetTrayState(int mode) = 0;
        // A device arrived while none was plugged: the window shows it (it opens by itself only
        // at the first arrival after the start, unless started hidden).
        virtual void ShowForArrival() = 0;
        virtual bool IsShown() const = 0;
        // No device is available any more (or none was at the first scan): the window goes to
        // the tray, or says that no mouse is there; the tray shows the unplugged icon.
        virtual void NoDeviceLeft() = 0;
        virtual void SendTickToDevices(int index) = 0;
        // Automatic profile switching, wanted on or off from now on.
        virtual void SetProfileSwitchingWanted(bool on) = 0;
        virtual bool FirmwareUpdateRunning() const = 0;
        // The firmware loader looks for its own device after the device objects.
        virtual void PollLoaderDevice() = 0;
        // A device arrived or was removed (the updates are counted again).
        virtual void DevicesChanged() = 0;
    };

    // `busy` is held while the devices are checked (an arrival reads the mouse and may write
    // it back).
    DeviceChanges(const DeviceTable& devices, BusyMode& busy, Window& window)
        : devices_(devices), busy_(busy), window_(window) {}

    int Current() const { return current_; }
    DeviceDriver* CurrentDriver() const { return devices_.At(current_); }

    // Fails unless device `index` is available and loaded; the window shows it otherwise.
    bool Select(int index, bool force);
    // The next (or previous) device that can be selected, wrapping round; nothing changes when
    // none can.
    void SelectNext();
    void SelectPrev();
    // Checks every device for an arrival or a removal and follows what changed.
    void OnDeviceChange();

    bool AnyAvailable(bool requireLoaded) const;
    int AvailableLoadedCount() const;
    bool AnyPlugged() const;

  private:
    const DeviceTable& devices_;
    BusyMode& busy_;
    Window& window_;
    int current_ = 0;
};

}  // namespace zk
