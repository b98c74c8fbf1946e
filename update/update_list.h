// The updates the update window offers: firmware for the connected devices (older than the
// built-in firmware or outside the supported range), a mouse waiting in its loader, and the
// program itself when the online check found a newer one.
//
// The list keeps, per device, whether it is offered and whether the user left its item
// unchecked (a new offer starts unchecked), and lays the offers into the window's ten item slots
// ("DeviceSel1".."DeviceSel10"): the program first, then the devices in device-table order.
// Nothing here draws; the window shows what the slots hold.
#pragma once

#include <QPointer>
#include <QString>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "update/online_update.h"
#include "update/update_window_host.h"

namespace zk {

class FirmwareUpdateDriver;

class UpdateList {
  public:
    static constexpr int kSlots = 10;
    // The item of the program; item k > 0 is device k - 1 of the host's devices.
    static constexpr int kApplicationItem = 0;

    struct Slot {
        int item = -1;  // -1 unused
        QString caption;
        std::string notes;
        bool checked = false;
    };

    UpdateList(UpdateWindowHost& host, FirmwareUpdateDriver& driver, OnlineUpdate* online);

    // Decides the offers, hands the count to the host and returns it.
    int Recount();
    int Count() const { return count_; }
    bool IsOffered(const DeviceDriver& device) const;
    bool ApplicationOffered() const;
    bool AnyDeviceOffered() const;

    // "<name>(<file caption>, V: <built-in version>)".
    static QString DeviceCaption(const DeviceDriver& device);
    // The offered items' captions, one per line.
    QString Caption() const;

    // Lays the current offers into the slots, checked as the user left them; `languageCode`
    // picks the release notes.
    void Fill(const std::string& languageCode);
    // Empties every slot (the window closed).
    void ClearSlots();
    const Slot& SlotAt(int slot) const { return slots_.at(static_cast<size_t>(slot)); }
    // The user checked or unchecked slot `slot` (0-based); the choice outlives the window.
    void SetChecked(int slot, bool checked);
    // An item is checked (only the program when downloadableOnly: firmware is built in).
    bool AnySelected(bool downloadableOnly) const;
    // The checked items in slot order.
    std::vector<int> SelectedItems() const;

    // The device of item `item` (> 0).
    DeviceDriver* DeviceOf(int item) const;
    OnlineUpdate* Online() const { return online_; }
    UpdateWindowHost& Host() const { return host_; }

  private:
    struct Offer {
        bool offered = false;
        bool deselected = true;
    };
    bool NeedsFirmware(const DeviceDriver& device) const;

    UpdateWindowHost& host_;
    FirmwareUpdateDriver& driver_;
    QPointer<OnlineUpdate> online_;
    std::map<const DeviceDriver*, Offer> offers_;
    bool applicationDeselected_ = true;
    int count_ = 0;
    std::array<Slot, kSlots> slots_{};
};

}  // namespace zk
