// The real HidrawSystem: the device list from udev and sysfs, hot-plug from a udev monitor, and
// the /dev/hidraw* nodes themselves.
#include <fcntl.h>
#include <libudev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/linux/hidraw_backend.h"
#include "platform/linux/usb_string_descriptor.h"

namespace zk {

namespace {

// sysfs keeps the report descriptor beside the hid device, readable without access to the node.
std::vector<std::uint8_t> ReadSysfsDescriptor(const char* hidSyspath) {
    // A missing or unreadable file gives an empty vector, not an error, because the first get
    // fails. The size test comes before the read, so the result stops at 4096 bytes however long
    // the file is.
    std::ifstream in(std::string(hidSyspath) + "/report_descriptor", std::ios::binary);
    std::vector<std::uint8_t> bytes;
    char c;
    while (bytes.size() < 4096 && in.get(c)) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

// libudev returns null for an absent property, attribute or node, and a std::string must not be
// built from null, so absent becomes empty.
std::string Text(const char* value) {
    return value != nullptr ? value : "";
}

class LinuxHidrawSystem final : public HidrawSystem {
  public:
    LinuxHidrawSystem() : udev_(udev_new()) {}
    ~LinuxHidrawSystem() override {
        // References are dropped in the reverse order of creation, since the monitor was made from
        // the udev context.
        if (monitor_ != nullptr) {
            udev_monitor_unref(monitor_);
        }
        if (udev_ != nullptr) {
            udev_unref(udev_);
        }
    }

    std::vector<HidDeviceInfo> Enumerate() override {
        std::vector<HidDeviceInfo> out;
        if (udev_ == nullptr) {
            return out;
        }
        udev_enumerate* list = udev_enumerate_new(udev_);
        udev_enumerate_add_match_subsystem(list, "hidraw");
        udev_enumerate_scan_devices(list);
        udev_list_entry* entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(list)) {
            // The entry names belong to the enumeration, which is therefore released after the
            // loop. A device unplugged since the scan gives null here and is left out.
            udev_device* raw = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
            if (raw == nullptr) {
                continue;
            }
            // Describe copies what it needs into the result, so the udev device can be released
            // right after it.
            if (auto info = Describe(raw)) {
                out.push_back(std::move(*info));
            }
            udev_device_unref(raw);
        }
        udev_enumerate_unref(list);
        return out;
    }

    int MonitorFd() override {
        if (udev_ == nullptr) {
            return -1;
        }
        // The monitor is made on the first call and kept. A device plugged in before that call
        // raises no event, so a caller that must miss none needs this descriptor before it
        // enumerates.
        if (monitor_ == nullptr) {
            // The "udev" source delivers an event after the udev rules have run, when the node
            // already has its final permissions; the "kernel" source would be earlier.
            monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
            if (monitor_ == nullptr) {
                return -1;
            }
            // The filter has to be in place before receiving is enabled, otherwise events of other
            // subsystems could queue up.
            udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr);
            udev_monitor_enable_receiving(monitor_);
        }
        return udev_monitor_get_fd(monitor_);
    }

    std::vector<HidrawEvent> ReceiveEvents() override {
        std::vector<HidrawEvent> events;
        if (monitor_ == nullptr) {
            return events;
        }
        // The monitor's socket does not block: this ends when the queue is empty.
        while (udev_device* d = udev_monitor_receive_device(monitor_)) {
            events.push_back({Text(udev_device_get_action(d)), Text(udev_device_get_devnode(d))});
            udev_device_unref(d);
        }
        return events;
    }

    int OpenNode(const std::string& path) override {
        // Close-on-exec keeps the node out of child processes. The caller owns the descriptor and
        // closes it.
        return ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    }

    int Ioctl(int fd, unsigned long request, void* argument) override {
        return ::ioctl(fd, request, argument);
    }

    HidStringResult IndexedString(const std::string& path, int index) override {
        // Uses neither udev_ nor monitor_, so a call from the worker thread shares no libudev
        // state with the GUI thread.
        return UsbStringDescriptorOfHidraw(path, index);
    }

  private:
    // Ids from the hid device's HID_ID ("0003:00003C5A:00002E47"); version and product string
    // from the USB device above it when there is one (bcdDevice is the firmware version).
    std::optional<HidDeviceInfo> Describe(udev_device* raw) {
        const char* devnode = udev_device_get_devnode(raw);
        // Parent devices are borrowed from raw and end with it, so neither hid nor usb is released
        // here.
        udev_device* hid = udev_device_get_parent_with_subsystem_devtype(raw, "hid", nullptr);
        if (devnode == nullptr || hid == nullptr) {
            return std::nullopt;
        }
        unsigned bus = 0, vendor = 0, product = 0;
        const char* id = udev_device_get_property_value(hid, "HID_ID");
        // The sample id above yields bus 3, vendor 0x3C5A and product 0x2E47. All three fields
        // must parse, or the device is left out of the list.
        if (id == nullptr || std::sscanf(id, "%x:%x:%x", &bus, &vendor, &product) != 3) {
            return std::nullopt;
        }
        HidDeviceInfo info;
        info.path = devnode;
        info.attributes.vendorId = static_cast<std::uint16_t>(vendor);
        info.attributes.productId = static_cast<std::uint16_t>(product);
        info.product = Text(udev_device_get_property_value(hid, "HID_NAME"));
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(raw, "usb", "usb_device");
        // A device without a USB parent, such as a Bluetooth one, keeps HID_NAME as its product
        // and the default version number.
        if (usb != nullptr) {
            unsigned version = 0;
            const char* bcd = udev_device_get_sysattr_value(usb, "bcdDevice");
            // The digits are read as hexadecimal so that each keeps its own nibble: "0110" becomes
            // 0x0110, not decimal 110.
            if (bcd != nullptr && std::sscanf(bcd, "%x", &version) == 1) {
                info.attributes.versionNumber = static_cast<std::uint16_t>(version);
            }
            if (const char* name = udev_device_get_sysattr_value(usb, "product")) {
                info.product = name;
            }
        }
        info.reportDescriptor = ReadSysfsDescriptor(udev_device_get_syspath(hid));
        return info;
    }

    // Null when udev_new failed; Enumerate then returns an empty list and MonitorFd returns -1.
    udev* udev_;
    udev_monitor* monitor_ = nullptr;
};

}  // namespace

std::unique_ptr<HidrawSystem> CreateLinuxHidrawSystem() {
    return std::make_unique<LinuxHidrawSystem>();
}

}  // namespace zk
