#include "platform/linux/usb_string_descriptor.h"

#include <libusb.h>

#include <QLoggingCategory>
#include <algorithm>
#include <filesystem>
#include <fstream>

Q_LOGGING_CATEGORY(lcUsbString, "zk.hid.usbstring", QtWarningMsg)

namespace zk {
namespace {

constexpr unsigned kTimeoutMs = 500;
constexpr uint16_t kLanguageEnUs = 0x0409;
// Device to host, standard request, to the device.
constexpr uint8_t kRequestTypeStandardDeviceIn = 0x80;

// Empty both when the file is missing and when it does not start with a number, so callers need
// not check that it exists.
std::optional<int> ReadNumber(const std::filesystem::path& file) {
    std::ifstream in(file);
    int value = 0;
    if (in >> value) {
        return value;
    }
    return std::nullopt;
}

// Bus number and address of the USB device that holds the hidraw node's interface.
std::optional<std::pair<int, int>> UsbLocation(const std::string& devnode) {
    std::error_code ec;
    const std::string name = std::filesystem::path(devnode).filename().string();
    std::filesystem::path dir =
        std::filesystem::canonical("/sys/class/hidraw/" + name + "/device", ec);
    if (ec) {
        return std::nullopt;
    }
    // The node's device link resolves to a directory below the USB device, while busnum and devnum
    // lie in the device's own directory, so the search climbs until one directory has both. It
    // stops at the root, which has no relative path; a device not on USB ends there with no
    // result.
    for (; dir.has_relative_path(); dir = dir.parent_path()) {
        const auto bus = ReadNumber(dir / "busnum");
        const auto address = ReadNumber(dir / "devnum");
        if (bus && address) {
            return std::make_pair(*bus, *address);
        }
    }
    return std::nullopt;
}

std::string Utf8FromUtf16(const unsigned char* data, int bytes) {
    std::string out;
    for (int i = 0; i + 1 < bytes; i += 2) {
        // Code units arrive low byte first: the bytes 0xE9 0x00 give 0xE9, which is written as
        // 0xC3 0xA9. An odd last byte is ignored.
        const unsigned c = data[i] | (data[i + 1] << 8);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace

HidStringResult UsbStringDescriptorOfHidraw(const std::string& devnode, int index) {
    // The index travels in the low byte of the request value, below the descriptor type, so a
    // larger one would alter the type.
    if (index < 0 || index > 0xFF) {
        return {};
    }
    const auto location = UsbLocation(devnode);
    if (!location) {
        qCWarning(lcUsbString) << "no USB device behind" << devnode.c_str();
        return {};
    }
    libusb_context* context = nullptr;
    if (libusb_init(&context) != 0) {
        qCWarning(lcUsbString) << "libusb cannot start";
        return {};
    }
    HidStringResult result;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device* device = list[i];
        if (libusb_get_bus_number(device) != location->first ||
            libusb_get_device_address(device) != location->second) {
            continue;
        }
        libusb_device_handle* handle = nullptr;
        const int opened = libusb_open(device, &handle);
        if (opened != 0) {
            // No access: the udev rule's SUBSYSTEM=="usb" line is missing or not in effect.
            qCWarning(lcUsbString) << "cannot open the USB device of" << devnode.c_str() << ":"
                                   << libusb_error_name(opened);
            if (opened == LIBUSB_ERROR_ACCESS) {
                result.status = HidStringResult::Status::kNoAccess;
            }
            break;
        }
        // A descriptor states its length in one byte, so 255 bytes hold the longest one.
        unsigned char buffer[255] = {};
        const int n = libusb_control_transfer(
            handle, kRequestTypeStandardDeviceIn, LIBUSB_REQUEST_GET_DESCRIPTOR,
            static_cast<uint16_t>((LIBUSB_DT_STRING << 8) | index), kLanguageEnUs, buffer,
            sizeof buffer, kTimeoutMs);
        if (n >= 2 && buffer[1] == LIBUSB_DT_STRING) {
            // The device's own length byte may differ from what arrived; the smaller one counts.
            // With n = 10 and buffer[0] = 8, six bytes after the two-byte header are converted,
            // giving three code units. A length below 2 gives an empty string.
            const int length = std::min<int>(n, buffer[0]);
            result = {HidStringResult::Status::kOk, Utf8FromUtf16(buffer + 2, length - 2)};
        } else {
            qCDebug(lcUsbString) << "string" << index << "of" << devnode.c_str()
                                 << "not given:" << (n < 0 ? libusb_error_name(n) : "short");
        }
        libusb_close(handle);
        break;
    }
    // The list stays null when libusb could not make it; count is then negative and the loop did
    // not run. The list and its device references must go before the context ends.
    if (list != nullptr) {
        libusb_free_device_list(list, 1);
    }
    libusb_exit(context);
    return result;
}

}  // namespace zk
