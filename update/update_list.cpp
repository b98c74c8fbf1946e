#include "update/update_list.h"

#include <QLoggingCategory>
#include <QStringList>

#include "device/device_driver.h"
#include "qorlib/text_helpers.h"
#include "update/firmware_update_driver.h"
#include "update/online_update.h"

Q_LOGGING_CATEGORY(lcUpdateList, "zk.update.window", QtWarningMsg)

namespace zk {

UpdateList::UpdateList(UpdateWindowHost& host, FirmwareUpdateDriver& driver, OnlineUpdate* online)
    : host_(host), driver_(driver), online_(online) {}

bool UpdateList::NeedsFirmware(const DeviceDriver& device) const {
    if (!device.SupportsFirmwareUpdate() || device.BuiltIn().name.empty() ||
        !driver_.BuiltInAllowedFor(device)) {
        return false;
    }
    if (!device.IsPlugged()) {
        // A mouse left in its loader by an interrupted update needs firmware to work again.
        return device.FirmwareLoaderKind() == 2 && driver_.LoaderWaiting();
    }
    const int version = device.Version();
    const bool unsupported =
        version < device.MinFirmwareVersion() || version > device.MaxFirmwareVersion();
    return unsupported || version < device.BuiltIn().version || driver_.FlashUnverified(device);
}

bool UpdateList::IsOffered(const DeviceDriver& device) const {
    const auto it = offers_.find(&device);
    return it != offers_.end() && it->second.offered;
}

bool UpdateList::ApplicationOffered() const {
    return online_ != nullptr && online_->Available();
}

bool UpdateList::AnyDeviceOffered() const {
    for (DeviceDriver* device : host_.UpdateDevices()) {
        if (IsOffered(*device)) {
            return true;
        }
    }
    return false;
}

int UpdateList::Recount() {
    int count = ApplicationOffered() ? 1 : 0;
    for (DeviceDriver* device : host_.UpdateDevices()) {
        if (!device->IsPlugged() && device->BuiltIn().name.empty() && driver_.LoaderWaiting()) {
            // A mouse that never arrived in this run (it waits in its loader) has had no
            // built-in firmware prepared yet.
            device->PrepareBuiltInFirmware();
        }
        Offer& offer = offers_[device];
        const bool needs = NeedsFirmware(*device);
        if (!needs) {
            // Gone or up to date: a later offer starts unchecked again.
            offer = Offer{};
        }
        offer.offered = needs;
        count += needs ? 1 : 0;
    }
    qCInfo(lcUpdateList) << "update count" << count;
    count_ = count;
    host_.SetUpdateCount(count);
    return count;
}

QString UpdateList::DeviceCaption(const DeviceDriver& device) {
    return QString::fromStdString(device.DisplayName()) +
           QStringLiteral("(%1, V: %2)")
               .arg(QString::fromStdString(device.FirmwareFileCaption()),
                    QString::fromStdString(
                        VersionWordText(static_cast<uint16_t>(device.BuiltIn().version))));
}

QString UpdateList::Caption() const {
    QStringList lines;
    if (ApplicationOffered()) {
        lines << QString::fromStdString(online_->Manifest()->installer);
    }
    for (DeviceDriver* device : host_.UpdateDevices()) {
        if (IsOffered(*device)) {
            lines << DeviceCaption(*device);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void UpdateList::Fill(const std::string& languageCode) {
    ClearSlots();
    size_t n = 0;
    if (ApplicationOffered()) {
        Slot& slot = slots_[n++];
        slot.item = kApplicationItem;
        slot.caption = QString::fromStdString(online_->Manifest()->installer);
        slot.checked = !applicationDeselected_;
        slot.notes = online_->Notes(languageCode);
    }
    const auto devices = host_.UpdateDevices();
    for (size_t i = 0; i < devices.size() && n < slots_.size(); ++i) {
        if (!IsOffered(*devices[i])) {
            continue;
        }
        Slot& slot = slots_[n++];
        slot.item = static_cast<int>(i) + 1;
        slot.caption = DeviceCaption(*devices[i]);
        slot.checked = !offers_[devices[i]].deselected;
        slot.notes = online_ != nullptr
                         ? online_->NotesFor(devices[i]->BuiltIn().name, languageCode)
                         : std::string();
    }
}

void UpdateList::ClearSlots() {
    slots_.fill(Slot{});
}

void UpdateList::SetChecked(int index, bool checked) {
    if (index < 0 || index >= kSlots || slots_[static_cast<size_t>(index)].item < 0) {
        return;
    }
    Slot& slot = slots_[static_cast<size_t>(index)];
    slot.checked = checked;
    if (slot.item == kApplicationItem) {
        applicationDeselected_ = !checked;
    } else if (DeviceDriver* device = DeviceOf(slot.item)) {
        offers_[device].deselected = !checked;
    }
}

bool UpdateList::AnySelected(bool downloadableOnly) const {
    for (const Slot& slot : slots_) {
        if (slot.item >= 0 && slot.checked &&
            (!downloadableOnly || slot.item == kApplicationItem)) {
            return true;
        }
    }
    return false;
}

std::vector<int> UpdateList::SelectedItems() const {
    std::vector<int> items;
    for (const Slot& slot : slots_) {
        if (slot.item >= 0 && slot.checked) {
            items.push_back(slot.item);
        }
    }
    return items;
}

DeviceDriver* UpdateList::DeviceOf(int item) const {
    const auto devices = host_.UpdateDevices();
    return item > 0 && static_cast<size_t>(item) <= devices.size()
               ? devices[static_cast<size_t>(item - 1)]
               : nullptr;
}

}  // namespace zk
