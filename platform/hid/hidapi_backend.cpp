/*
 * Reaches HID devices through hidapi, with udev supplying the plug and unplug notices on Linux.
 * Each open device has its own reader thread, which polls for input and queues every report to a
 * QObject on the GUI thread. The map of open devices and the handlers are used on that thread
 * only, so they need no lock; the stop flag is what the threads share for shutdown. Closing a
 * device therefore means setting the flag, joining the reader and only then closing the handle.
 */
#include "platform/hid/hidapi_backend.h"

#include <hidapi/hidapi.h>

#if defined(__linux__)
#include <libudev.h>

#include "platform/linux/usb_string_descriptor.h"
#endif

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

Q_LOGGING_CATEGORY(lcHidapi, "zk.hid.hidapi", QtWarningMsg)

namespace zk {

namespace {

// Encodes each wide character as one to four bytes, picked by its size. U+00E9 is below 0x800 and
// becomes C3 A9: the top bits 0x03 go into the lead byte and the low six, 0x29, into the second.
// U+20AC needs three bytes, E2 82 AC. A null pointer gives an empty string, as for a device
// without a product name.
std::string Utf8(const wchar_t* text) {
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (; *text != 0; ++text) {
        const auto c = static_cast<std::uint32_t>(*text);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// hidapi 0.13 has no call for the report descriptor: on Linux sysfs keeps it beside the hidraw
// node; other systems' ports read it with hid_get_report_descriptor (hidapi 0.14).
std::vector<std::uint8_t> ReadReportDescriptor(const std::string& devnode) {
#if !defined(__linux__)
    (void)devnode;
    return {};
#endif
    const std::string name = std::filesystem::path(devnode).filename().string();
    // For /dev/hidraw3 this opens /sys/class/hidraw/hidraw3/device/report_descriptor. If the file
    // cannot be opened the result is empty, and reading stops at 4096 bytes.
    std::ifstream in("/sys/class/hidraw/" + name + "/device/report_descriptor", std::ios::binary);
    std::vector<std::uint8_t> bytes;
    char c;
    while (bytes.size() < 4096 && in.get(c)) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

// Held by unique_ptr so that its address stays fixed: the reader thread keeps a raw pointer to it
// for as long as it runs.
struct OpenDevice {
    hid_device* handle = nullptr;
    std::atomic<bool> stop{false};
    std::thread reader;
};

class HidapiBackend final : public HidBackend {
  public:
    HidapiBackend() {
        hid_init();
#if defined(__linux__)
        udev_ = udev_new();
#endif
    }
    ~HidapiBackend() override {
        // Every reader must be joined before the map is cleared, because destroying a thread that
        // is still joinable terminates the program. The notifier goes before the monitor whose
        // descriptor it watches, and hid_exit comes last, once all handles are closed.
        for (auto& [path, dev] : open_) {
            Stop(*dev);
        }
        open_.clear();
        delete notifier_;
#if defined(__linux__)
        if (monitor_ != nullptr) {
            udev_monitor_unref(monitor_);
        }
        if (udev_ != nullptr) {
            udev_unref(udev_);
        }
#endif
        hid_exit();
    }

    // The handlers are stored first, so input reports are still delivered when udev is not
    // available and this returns early.
    void Start(ChangeHandler onChange, InputHandler onInput) override {
        onChange_ = std::move(onChange);
        onInput_ = std::move(onInput);
#if defined(__linux__)
        if (udev_ == nullptr) {
            qCWarning(lcHidapi) << "no udev: devices plugged in later will not be noticed";
            return;
        }
        // The "udev" source reports a device after the udev rules have been applied to it, so its
        // access rights are normally set by the time the change is handled.
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (monitor_ == nullptr) {
            qCWarning(lcHidapi)
                << "cannot watch udev: devices plugged in later will not be noticed";
            return;
        }
        // The filter is installed before receiving is enabled, so that events of other subsystems
        // do not slip in.
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr);
        udev_monitor_enable_receiving(monitor_);
        notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
        QObject::connect(notifier_, &QSocketNotifier::activated, [this] {
            bool changed = false;
            // Drains all waiting events, so a mouse that brings several hidraw nodes at once can
            // cause a single notice. The events' contents are not used; the handler enumerates
            // again.
            while (udev_device* d = udev_monitor_receive_device(monitor_)) {
                changed = true;
                udev_device_unref(d);
            }
            if (changed && onChange_) {
                onChange_();
            }
        });
#else
        // Other systems' device-change notices arrive with their port.
        (void)notifier_;
#endif
    }

    std::vector<HidDeviceInfo> Enumerate() override {
        std::vector<HidDeviceInfo> out;
        hid_device_info* list = hid_enumerate(0, 0);
        for (hid_device_info* i = list; i != nullptr; i = i->next) {
            HidDeviceInfo info;
            info.path = i->path != nullptr ? i->path : "";
            info.attributes = {i->vendor_id, i->product_id, i->release_number};
            info.product = Utf8(i->product_string);
            info.reportDescriptor = ReadReportDescriptor(info.path);
            out.push_back(std::move(info));
        }
        hid_free_enumeration(list);
        return out;
    }

    // Opening a path that is already open succeeds without a second handle or reader.
    HidOpenResult Open(const std::string& path) override {
        if (open_.count(path) != 0) {
            return HidOpenResult::kOpened;
        }
        // Cleared first so that a value left by an earlier call is not mistaken for the reason of
        // this failure.
        errno = 0;
        hid_device* handle = hid_open_path(path.c_str());
        if (handle == nullptr) {
            const bool refused = errno == EACCES || errno == EPERM;
            qCWarning(lcHidapi) << "cannot open" << path.c_str()
                                << (refused ? "(no access rights)" : "");
            return refused ? HidOpenResult::kNoAccess : HidOpenResult::kFailed;
        }
        auto dev = std::make_unique<OpenDevice>();
        dev->handle = handle;
        OpenDevice* raw = dev.get();
        QPointer<QObject> guard = &context_;
        // The reader may queue a report before the map entry below exists. That report is not
        // lost, since the check for an open path runs later, from the event loop.
        dev->reader = std::thread([this, raw, path, guard] { ReadLoop(raw, path, guard); });
        open_.emplace(path, std::move(dev));
        return HidOpenResult::kOpened;
    }

    void Close(const std::string& path) override {
        auto it = open_.find(path);
        if (it != open_.end()) {
            Stop(*it->second);
            open_.erase(it);
        }
    }

    int Write(const std::string& path, std::span<const std::uint8_t> report) override {
        hid_device* h = Handle(path);
        return h != nullptr ? hid_write(h, report.data(), report.size()) : -1;
    }
    bool SetFeature(const std::string& path, std::span<const std::uint8_t> report) override {
        hid_device* h = Handle(path);
        // Success means that hidapi took the whole buffer, id byte included.
        return h != nullptr && hid_send_feature_report(h, report.data(), report.size()) ==
                                   static_cast<int>(report.size());
    }
    int GetFeature(const std::string& path, std::span<std::uint8_t> report) override {
        hid_device* h = Handle(path);
        return h != nullptr ? hid_get_feature_report(h, report.data(), report.size()) : -1;
    }
    // Works only for an open path; any other gets the default result, status kNone.
    HidStringResult IndexedString(const std::string& path, int index) override {
        // hidraw cannot ask for arbitrary string descriptors; the answer is empty there and a
        // USB control transfer (libusb) is the way to reach them.
        hid_device* h = Handle(path);
        wchar_t buffer[256] = {};
        if (h == nullptr) {
            return {};
        }
        // The limit of 255 leaves the last element of the zeroed buffer as a terminator.
        if (hid_get_indexed_string(h, index, buffer, 255) != 0) {
#if defined(__linux__)
            return UsbStringDescriptorOfHidraw(path, index);
#else
            return {};
#endif
        }
        return {HidStringResult::Status::kOk, Utf8(buffer)};
    }
    std::string Name() const override {
        return "hidapi";
    }

  private:
    hid_device* Handle(const std::string& path) const {
        auto it = open_.find(path);
        return it != open_.end() ? it->second->handle : nullptr;
    }

    // Runs on the reader thread. The 100 ms timeout is what lets it notice the stop flag while the
    // device is silent; with an endless read, Stop would hang in join until the next report.
    void ReadLoop(OpenDevice* dev, std::string path, QPointer<QObject> guard) {
        std::uint8_t buffer[1025];
        while (!dev->stop.load()) {
            // hidapi on hidraw puts the report id in front of the data already.
            const int n = hid_read_timeout(dev->handle, buffer, sizeof buffer, 100);
            if (n < 0) {
                break;  // unplugged: the udev monitor tells the GUI thread
            }
            if (n == 0) {
                continue;
            }
            std::vector<std::uint8_t> report(buffer, buffer + n);
            QMetaObject::invokeMethod(
                &context_,
                [this, guard, path, report = std::move(report)] {
                    // Checked at delivery, not when queued: a report still waiting when its path
                    // is closed is dropped here.
                    if (guard && onInput_ && open_.count(path) != 0) {
                        onInput_(path, report);
                    }
                },
                Qt::QueuedConnection);
        }
    }

    // The handle is closed after the join because the reader may still be inside a read on it. The
    // caller can wait here for about one read timeout, 100 ms.
    static void Stop(OpenDevice& dev) {
        dev.stop.store(true);
        if (dev.reader.joinable()) {
            dev.reader.join();
        }
        hid_close(dev.handle);
    }

    QObject context_;  // lives on the GUI thread: reports are queued to it
#if defined(__linux__)
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
#endif
    QSocketNotifier* notifier_ = nullptr;
    // Used on the GUI thread only; the readers work through their own OpenDevice pointer and never
    // look into the map themselves.
    std::map<std::string, std::unique_ptr<OpenDevice>> open_;
    ChangeHandler onChange_;
    InputHandler onInput_;
};

}  // namespace

std::unique_ptr<HidBackend> CreateHidapiBackend() {
    return std::make_unique<HidapiBackend>();
}

}  // namespace zk
