#include "device/device_driver.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <array>
#include <vector>

Q_LOGGING_CATEGORY(lcDevice, "zk.device", QtWarningMsg)

namespace zk {

namespace {

DeviceHost& NoHost() {
    static DeviceHost host;
    return host;
}

bool Terminating() {
    return QCoreApplication::closingDown();
}

QByteArray HexDump(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()))
        .toHex(' ');
}

}  // namespace

DeviceDriver::DeviceDriver(int vendorId, int productId, HidController* hid, EventWait wait,
                           DeviceHost* host)
    : vendorId_(vendorId),
      productId_(productId),
      hid_(hid),
      wait_(wait),
      host_(host != nullptr ? host : &NoHost()),
      lastTraffic_(wait.ClockInUse().NowMs()) {}

DeviceDriver::~DeviceDriver() {
    NotifyObservers([](DeviceEvents& o) { o.OnDeviceGone(); });
    observers_.clear();
    if (hid_ != nullptr && hidDevice_ != nullptr) {
        hid_->CheckIn(hidDevice_);
    }
}

DeviceDriver::TrafficScope::TrafficScope(DeviceDriver& device)
    : device_(device), outermost_(!device.loaderHold_.has_value()) {
    if (outermost_) {
        device_.loaderHold_ = device_.host_->IsHeldByLoader(device_);
    }
}

DeviceDriver::TrafficScope::~TrafficScope() {
    if (outermost_) {
        device_.loaderHold_.reset();
    }
}

void DeviceDriver::SetVirtual(bool on) {
    virtualMode_ = on;
    PrepareBuiltInFirmware();
}

bool DeviceDriver::IsAvailable(bool requireLoaded) const {
    const bool updating = host_->FirmwareUpdateRunning() && host_->IsBeingUpdated(*this);
    if (updating || IsVirtual() || IsPlugged()) {
        return host_->FirmwareUpdateRunning() || !requireLoaded || profileLoaded_;
    }
    return false;
}

int DeviceDriver::SelectProfile(int i) {
    i = MapProfileIndex(i);
    if (i >= 0 && i <= 4) {
        ShownProfileRef() = i;
        OnProfileShown(i);
    }
    return i;
}

void DeviceDriver::ShowActiveProfile(bool) {
    if (IsVirtual() || IsPlugged()) {
        SelectProfile(ActiveProfileRef());
    }
}

int DeviceDriver::MatchProgram(int profile, const std::u16string& path) {
    const ProfileImage* image = ProfileRef(profile);
    if (image == nullptr || path.empty()) {
        return -1;
    }
    const std::u16string own = image->ProgramPathText();
    const QString a = QString::fromUtf16(path.data(), static_cast<qsizetype>(path.size()));
    const QString b = QString::fromUtf16(own.data(), static_cast<qsizetype>(own.size()));
    return a.compare(b, Qt::CaseInsensitive) == 0 ? HomeProfileRef() : -1;
}

bool DeviceDriver::ApplyEdits(bool makeHome) {
    if (makeHome) {
        HomeProfileRef() = ShownProfileRef();
    }
    return true;
}

int DeviceDriver::CheckDevice() {
    if (Terminating()) {
        return 0;
    }
    int result = 0;
    if (hidDevice_ != nullptr && hidDevice_->IsCheckedOut() && !hidDevice_->IsPluggedIn()) {
        qCInfo(lcDevice) << DisplayName().c_str() << "removed";
        if (hid_ != nullptr) {
            hid_->CheckIn(hidDevice_);
        }
        hidDevice_ = nullptr;
        version_ = -1;
        productName_.clear();
        profileLoaded_ = false;
        busy_ = false;
        // Only a present device can be unsupported: an unplugged object serves the next mouse
        // (and a firmware update that took it away) as supported until that one arrives.
        supported_ = true;
        builtInFirmware_.useLines = false;
        builtInFirmware_.lines.clear();
        PrepareBuiltInFirmware();
        OnRemoved();
        lastTraffic_ = wait_.ClockInUse().NowMs();
        result = -1;
        NotifyObservers([](DeviceEvents& o) { o.OnPlugChanged(false); });
    }
    if (hidDevice_ != nullptr) {
        return result;
    }
    // A virtual object (demo mode) takes a real mouse too when one is attached, and then works
    // with it as a plugged-in object does; without one it stands in for it.
    if (hid_ != nullptr) {
        hidDevice_ = hid_->CheckOutByCallback([this](HidDevice& d) { return Matches(d); });
    }
    if (IsVirtual() && !initialised_) {
        result = 1;
    }
    if (!IsVirtual() && !HidIsUsable(hidDevice_)) {
        return result;
    }
    if (HidIsUsable(hidDevice_)) {
        ++connectionCount_;
        lastTraffic_ = wait_.ClockInUse().NowMs();
        busy_ = false;
        version_ = hidDevice_->Attributes().versionNumber;
        productName_ = hidDevice_->ProductName();
        const auto v = static_cast<std::uint16_t>(version_);
        supported_ = MinFirmwareVersion() <= v && v <= MaxFirmwareVersion();
        qCInfo(lcDevice) << DisplayName().c_str() << "arrived, firmware"
                         << QString::number(v, 16).rightJustified(4, '0')
                         << (supported_ ? "(supported)" : "(not supported: left alone)");
        PrepareBuiltInFirmware();
    } else {
        supported_ = true;
    }
    OnArrived();
    if (HidIsUsable(hidDevice_)) {
        SendTick();
    }
    initialised_ = true;
    if (HidIsUsable(hidDevice_)) {
        NotifyObservers([](DeviceEvents& o) { o.OnPlugChanged(true); });
    }
    return 1;
}

void DeviceDriver::AddObserver(DeviceEvents* observer) {
    if (observer != nullptr &&
        std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
        observers_.push_back(observer);
    }
}

void DeviceDriver::RemoveObserver(DeviceEvents* observer) {
    std::erase(observers_, observer);
}

void DeviceDriver::SetPages(std::unique_ptr<DevicePageSet> pages) {
    DestroyPages();
    pages_ = std::move(pages);
    currentPage_ = 0;
}

void DeviceDriver::DestroyPages() {
    if (pages_ != nullptr) {
        pages_.reset();
        OnPagesDestroyed();
    }
}

void DeviceDriver::ShowPage(int i) {
    i = MapPageIndex(i);
    if (i < 0) {
        return;
    }
    requestedPage_ = i;
    if (i < kMaxDevicePages && pages_ != nullptr && pages_->HasPage(i)) {
        pages_->BringToFront(i);
        currentPage_ = i;
        OnPageShown(i);
    }
}

void DeviceDriver::RedrawPages() {
    if (pages_ != nullptr) {
        pages_->Redraw();
    }
}

int DeviceDriver::PageTabCaption(int i) const {
    const auto table = PageTable();
    return i >= 0 && i < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(i)].first
                                                        : -1;
}

int DeviceDriver::PageCaption(int i) const {
    const auto table = PageTable();
    return i >= 0 && i < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(i)].second
                                                        : -1;
}

void DeviceDriver::SetPagesFont(const std::string& family, int charset) {
    if (pages_ != nullptr) {
        pages_->SetFont(family, charset);
    }
}

void DeviceDriver::RefreshTexts() {
    if (pages_ != nullptr) {
        pages_->RefreshTexts();
    }
}

bool DeviceDriver::WaitIdle() {
    Clock& clock = wait_.ClockInUse();
    wait_.WaitUntil([&] { return !ExchangeIntact() || clock.NowMs() - lastTraffic_ > 1; },
                    lastTraffic_ + 2 - clock.NowMs());
    return ExchangeIntact() && !Terminating();
}

bool DeviceDriver::SendCommand(std::uint8_t command, std::uint16_t address,
                               std::span<const std::uint8_t> data, int length) {
    if (length < 0) {
        length = static_cast<int>(data.size());
    }
    busy_ = true;
    exchangeMark_ = connectionCount_;
    bool result = false;
    const bool allowed = hidDevice_ != nullptr && length <= kMaxCommandLength &&
                         (data.empty() || static_cast<int>(data.size()) >= length) && supported_ &&
                         !HeldByLoader() && HidIsUsable(hidDevice_);
    if (allowed) {
        std::array<std::uint8_t, 256> buffer{};
        buffer[0] = OutputReportId();
        buffer[1] = command;
        buffer[2] = static_cast<std::uint8_t>(address & 0xFF);
        buffer[3] = static_cast<std::uint8_t>(address >> 8);
        buffer[4] = static_cast<std::uint8_t>(length);
        if (!data.empty()) {
            std::copy_n(data.begin(), length, buffer.begin() + 5);
        }
        echo_ = -1;
        const std::size_t reportLength =
            std::min<std::size_t>(hidDevice_->Caps().outputReportByteLength, buffer.size());
        int written = -1;
        if (WaitIdle() && reportLength > 0) {
            const std::span<const std::uint8_t> report(buffer.data(), reportLength);
            qCDebug(lcDevice) << "out" << HexDump(report);
            written = hidDevice_->WriteOutputReport(report);
        }
        lastTraffic_ = wait_.ClockInUse().NowMs();
        if (written < 0) {
            qCWarning(lcDevice) << "command" << command << "could not be sent (device gone?)";
        } else if (static_cast<std::size_t>(written) == reportLength) {
            const bool echoed = wait_.WaitUntil(
                [&] { return !ExchangeIntact() || Terminating() || echo_ == command; },
                kEchoTimeoutMs);
            result = echoed && connectionCount_ == exchangeMark_ && echo_ == command;
            if (!result) {
                qCWarning(lcDevice)
                    << "command" << command
                    << (ExchangeIntact() ? "got no echo within 5000 ms (the device's fault)"
                                         : "ended by unplugging");
            }
        } else {
            qCWarning(lcDevice) << "command" << command << "short write:" << written << "of"
                                << reportLength;
        }
    }
    busy_ = false;
    exchangeMark_ = connectionCount_;
    return result;
}

bool DeviceDriver::SendFeature(std::uint8_t reportId, std::span<const std::uint8_t> data) {
    exchangeMark_ = connectionCount_;
    bool result = false;
    if (!data.empty() && supported_ && !HeldByLoader() && HidIsUsable(hidDevice_)) {
        std::vector<std::uint8_t> buffer(data.size() + 1);
        buffer[0] = reportId;
        std::copy(data.begin(), data.end(), buffer.begin() + 1);
        result = WaitIdle() && hidDevice_->SetFeature(buffer);
        lastTraffic_ = wait_.ClockInUse().NowMs();
    }
    exchangeMark_ = connectionCount_;
    return result;
}

bool DeviceDriver::SendTick() {
    const std::uint8_t id = TickReportId();
    if (id == 0) {
        return false;
    }
    const auto tick = static_cast<std::uint32_t>(wait_.ClockInUse().NowMs());
    const std::array<std::uint8_t, 4> bytes = {
        static_cast<std::uint8_t>(tick), static_cast<std::uint8_t>(tick >> 8),
        static_cast<std::uint8_t>(tick >> 16), static_cast<std::uint8_t>(tick >> 24)};
    return SendFeature(id, bytes);
}

bool DeviceDriver::DispatchInput(const HidDevice* device, std::uint8_t reportId,
                                 std::span<const std::uint8_t> data) {
    if (Terminating() || !supported_ || !HidIsSame(device, hidDevice_)) {
        return false;
    }
    qCDebug(lcDevice) << "in" << reportId << HexDump(data);
    if (!HandleInput(reportId, data)) {
        return false;
    }
    echo_ = data.empty() ? -1 : data[0];
    return true;
}

}  // namespace zk
