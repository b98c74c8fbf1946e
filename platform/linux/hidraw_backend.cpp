#include "platform/linux/hidraw_backend.h"

#include <sys/file.h>

#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <QObject>
#include <QSocketNotifier>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "platform/hid/report_descriptor.h"

Q_LOGGING_CATEGORY(lcHidraw, "zk.hid.hidraw", QtWarningMsg)

namespace zk {

namespace {

// Reports read per wake-up before the event loop gets its turn (the notifier fires again while
// more wait).
constexpr int kReportsPerWakeUp = 64;
// Larger than any report a full-speed HID device sends; hidraw cuts longer ones to this.
constexpr size_t kReadBuffer = 4096;

class HidrawBackend final : public HidBackend {
  public:
    explicit HidrawBackend(std::unique_ptr<HidrawSystem> system) : system_(std::move(system)) {
        strings_.setMaxThreadCount(1);
    }
    ~HidrawBackend() override {
        // A running transfer ends within its timeout; its answer is dropped with context_.
        strings_.waitForDone();
        for (auto& [path, node] : open_) {
            CloseNode(node);
        }
    }

    void Start(ChangeHandler onChange, InputHandler onInput) override {
        onChange_ = std::move(onChange);
        onInput_ = std::move(onInput);
        const int fd = system_->MonitorFd();
        if (fd < 0) {
            qCWarning(lcHidraw)
                << "cannot watch udev: devices plugged in later will not be noticed";
            return;
        }
        monitor_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(monitor_.get(), &QSocketNotifier::activated, &context_,
                         [this] { OnHotPlug(); });
    }

    std::vector<HidDeviceInfo> Enumerate() override {
        std::vector<HidDeviceInfo> found = system_->Enumerate();
        listed_.clear();
        for (const HidDeviceInfo& info : found) {
            listed_[info.path] = info;
        }
        return found;
    }

    std::vector<std::string> TakeRemovedPaths() override { return std::exchange(removed_, {}); }

    HidOpenResult Open(const std::string& path) override {
        if (open_.count(path) != 0) {
            return HidOpenResult::kOpened;
        }
        const int fd = system_->OpenNode(path);
        if (fd < 0) {
            const bool refused = errno == EACCES || errno == EPERM;
            qCWarning(lcHidraw) << "cannot open" << path.c_str() << ":" << std::strerror(errno);
            return refused ? HidOpenResult::kNoAccess : HidOpenResult::kFailed;
        }
        // The node is ours alone while it is open: another of our programs that holds it (the
        // running program, or a zarkemo-ctl command) keeps it until it closes the node or ends.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            qCInfo(lcHidraw) << path.c_str() << "is held by another program";
            ::close(fd);
            return HidOpenResult::kHeld;
        }
        const auto listed = listed_.find(path);
        hidraw_devinfo raw{};
        if (listed != listed_.end() && system_->Ioctl(fd, HIDIOCGRAWINFO, &raw) == 0 &&
            (static_cast<std::uint16_t>(raw.vendor) != listed->second.attributes.vendorId ||
             static_cast<std::uint16_t>(raw.product) != listed->second.attributes.productId)) {
            // The node was given to another device since the list was read.
            qCWarning(lcHidraw) << path.c_str() << "now belongs to another device; not opened";
            ::close(fd);
            return HidOpenResult::kFailed;
        }
        Node node;
        node.fd = fd;
        node.serial = ++serial_;
        node.numbered = UsesReportIds(fd, listed != listed_.end() ? &listed->second : nullptr);
        node.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(node.notifier.get(), &QSocketNotifier::activated, &context_,
                         [this, path] { ReadReports(path); });
        open_.emplace(path, std::move(node));
        return HidOpenResult::kOpened;
    }

    void Close(const std::string& path) override {
        auto it = open_.find(path);
        if (it != open_.end()) {
            CloseNode(it->second);
            open_.erase(it);
        }
    }

    int Write(const std::string& path, std::span<const std::uint8_t> report) override {
        const Node* node = Find(path);
        if (node == nullptr || report.empty()) {
            return -1;
        }
        ssize_t n;
        do {
            n = ::write(node->fd, report.data(), report.size());
        } while (n < 0 && errno == EINTR);
        return n < 0 ? -1 : static_cast<int>(n);
    }

    bool SetFeature(const std::string& path, std::span<const std::uint8_t> report) override {
        const Node* node = Find(path);
        if (node == nullptr || report.empty()) {
            return false;
        }
        std::vector<std::uint8_t> buffer(report.begin(), report.end());
        return system_->Ioctl(node->fd, HIDIOCSFEATURE(buffer.size()), buffer.data()) ==
               static_cast<int>(buffer.size());
    }

    int GetFeature(const std::string& path, std::span<std::uint8_t> report) override {
        const Node* node = Find(path);
        if (node == nullptr || report.empty()) {
            return -1;
        }
        const int n = system_->Ioctl(node->fd, HIDIOCGFEATURE(report.size()), report.data());
        return n < 0 ? -1 : n;
    }

    HidStringResult IndexedString(const std::string& path, int index) override {
        if (Find(path) == nullptr) {
            return {};
        }
        return system_->IndexedString(path, index);
    }

    // The control transfer waits on the device (up to its timeout), so it runs on a worker of
    // its own; the answer comes back to the GUI thread as a queued call. One worker keeps the
    // requests in the order asked (the mouse takes some string requests as a sequence), and it
    // ends when idle, so nothing wakes while no request waits.
    void RequestIndexedString(const std::string& path, int index, StringHandler done) override {
        QObject* context = &context_;
        if (Find(path) == nullptr) {
            QMetaObject::invokeMethod(
                context,
                [done = std::move(done)] {
                    if (done) {
                        done(HidStringResult{});
                    }
                },
                Qt::QueuedConnection);
            return;
        }
        HidrawSystem* system = system_.get();
        strings_.start([system, context, path, index, done = std::move(done)]() mutable {
            HidStringResult result = system->IndexedString(path, index);
            QMetaObject::invokeMethod(
                context,
                [done = std::move(done), result = std::move(result)] {
                    if (done) {
                        done(result);
                    }
                },
                Qt::QueuedConnection);
        });
    }

    std::string Name() const override { return "hidraw"; }

  private:
    struct Node {
        int fd = -1;
        std::uint64_t serial = 0;  // tells a reopened node from the one a queued report came from
        bool numbered = false;     // reports carry their id in front
        std::unique_ptr<QSocketNotifier> notifier;
    };

    const Node* Find(const std::string& path) const {
        auto it = open_.find(path);
        return it != open_.end() ? &it->second : nullptr;
    }

    static void CloseNode(Node& node) {
        node.notifier.reset();
        if (node.fd >= 0) {
            ::close(node.fd);
            node.fd = -1;
        }
    }

    // Whether the device numbers its reports: from the descriptor the node gives, else the one
    // the device list read from sysfs.
    bool UsesReportIds(int fd, const HidDeviceInfo* listed) {
        std::vector<std::uint8_t> descriptor;
        int size = 0;
        hidraw_report_descriptor rd{};
        if (system_->Ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 &&
            size <= HID_MAX_DESCRIPTOR_SIZE) {
            rd.size = static_cast<__u32>(size);
            if (system_->Ioctl(fd, HIDIOCGRDESC, &rd) == 0) {
                descriptor.assign(rd.value, rd.value + size);
            }
        }
        if (descriptor.empty() && listed != nullptr) {
            descriptor = listed->reportDescriptor;
        }
        const ReportDescriptorResult parsed = ParseReportDescriptor(descriptor);
        return parsed.caps && parsed.caps->numberedReports;
    }

    void OnHotPlug() {
        const std::vector<HidrawEvent> events = system_->ReceiveEvents();
        for (const HidrawEvent& e : events) {
            qCDebug(lcHidraw) << "udev" << e.action.c_str() << e.devnode.c_str();
            if (e.action == "remove" && !e.devnode.empty() &&
                std::find(removed_.begin(), removed_.end(), e.devnode) == removed_.end()) {
                removed_.push_back(e.devnode);
            }
        }
        if (!events.empty() && onChange_) {
            onChange_();
        }
    }

    void ReadReports(const std::string& path) {
        auto it = open_.find(path);
        if (it == open_.end()) {
            return;
        }
        Node& node = it->second;
        std::uint8_t buffer[kReadBuffer + 1];
        for (int i = 0; i < kReportsPerWakeUp; ++i) {
            // A device without report ids gets the 0 id in front: one shape for every device.
            std::uint8_t* into = node.numbered ? buffer : buffer + 1;
            const ssize_t n = ::read(node.fd, into, kReadBuffer);
            if (n > 0) {
                buffer[0] = node.numbered ? buffer[0] : 0;
                const size_t length = static_cast<size_t>(n) + (node.numbered ? 0 : 1);
                Deliver(path, node.serial, std::vector<std::uint8_t>(buffer, buffer + length));
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;
            }
            // Unplugged (or the node closed): stop listening; the udev monitor tells the
            // controller, which closes the node.
            qCDebug(lcHidraw) << path.c_str() << "stopped delivering:"
                              << (n == 0 ? "end of file" : std::strerror(errno));
            node.notifier->setEnabled(false);
            return;
        }
    }

    // Reports reach the handler from the event loop, never from inside the read.
    void Deliver(const std::string& path, std::uint64_t serial, std::vector<std::uint8_t> report) {
        QMetaObject::invokeMethod(
            &context_,
            [this, path, serial, report = std::move(report)] {
                const Node* node = Find(path);
                if (node != nullptr && node->serial == serial && onInput_) {
                    onInput_(path, report);
                }
            },
            Qt::QueuedConnection);
    }

    std::unique_ptr<HidrawSystem> system_;
    QObject context_;  // lives on the GUI thread: notifiers and queued reports run on it
    std::unique_ptr<QSocketNotifier> monitor_;
    std::map<std::string, HidDeviceInfo> listed_;
    std::map<std::string, Node> open_;
    std::vector<std::string> removed_;
    std::uint64_t serial_ = 0;
    ChangeHandler onChange_;
    InputHandler onInput_;
    QThreadPool strings_;  // the string-descriptor worker; uses system_ and posts to context_
};

}  // namespace

std::unique_ptr<HidBackend> CreateHidrawBackend(std::unique_ptr<HidrawSystem> system) {
    return std::make_unique<HidrawBackend>(std::move(system));
}

std::unique_ptr<HidBackend> CreateHidrawBackend() {
    return CreateHidrawBackend(CreateLinuxHidrawSystem());
}

}  // namespace zk
