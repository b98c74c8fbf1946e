#include "device/mouse_driver.h"

#include <QLoggingCategory>
#include <algorithm>

#include "device/profile_files.h"
#include "firmware/builtin_firmware.h"
#include "firmware/firmware_file_name.h"

Q_LOGGING_CATEGORY(lcMouse, "zk.device.qx740r", QtWarningMsg)

namespace zk {

namespace {

TClassDeviceQX740R* gInstance = nullptr;

constexpr std::uint8_t kStatus = 1;
constexpr std::uint8_t kBeginWrite = 2;
constexpr std::uint8_t kRead = 3;
constexpr std::uint8_t kWriteButtons = 4;
constexpr std::uint8_t kWriteSettings = 5;
constexpr std::uint8_t kBeginBlock = 6;
constexpr std::uint8_t kEndWrite = 7;
constexpr std::uint8_t kButtonAction = 0x11;
constexpr std::size_t kInputDataLength = 63;

}  // namespace

TClassDeviceQX740R::TClassDeviceQX740R(HidController* hid, EventWait wait,
                                       std::filesystem::path configDir,
                                       DesktopMouseSettings* desktop, DeviceHost* host)
    : TClassDevice(kMouseVendorId, kMouseProductId, hid, wait, host),
      configDir_(std::move(configDir)),
      desktop_(desktop) {
    gInstance = this;
    model_.setHostSettingsApplier(this);
    model_.activeProfile = ReadActiveProfileSetting(configDir_);
    model_.homeProfile = model_.shownProfile = model_.activeProfile;
}

TClassDeviceQX740R::~TClassDeviceQX740R() {
    if (gInstance == this) {
        gInstance = nullptr;
    }
}

TClassDeviceQX740R* TClassDeviceQX740R::Instance() {
    return gInstance;
}

bool TClassDeviceQX740R::Matches(const HidDevice& d) const {
    const HidCaps& caps = d.Caps();
    return d.IsPluggedIn() && d.Attributes().vendorId == kMouseVendorId &&
           d.Attributes().productId == kMouseProductId && caps.usagePage == 0xFF32 &&
           caps.usage == 0xFF32 && caps.inputReportByteLength == 64 &&
           caps.outputReportByteLength == 64 && HidHasInputReport(&d, kMouseReportId) &&
           HidHasOutputReport(&d, kMouseReportId);
}

bool TClassDeviceQX740R::ReadChunked(std::uint16_t address, int count) {
    for (int done = 0; done < count; done += kMaxChunk) {
        const int n = std::min(kMaxChunk, count - done);
        if (!SendCommand(kRead, static_cast<std::uint16_t>(address + done), {}, n)) {
            return false;
        }
    }
    return true;
}

bool TClassDeviceQX740R::WriteChunked(std::uint16_t address, int count,
                                      std::span<const std::uint8_t> data, bool toSettings) {
    if (count < 0 || static_cast<std::size_t>(count) > data.size()) {
        return false;
    }
    for (int done = 0; done < count; done += kMaxChunk) {
        const int n = std::min(kMaxChunk, count - done);
        if (!SendCommand(toSettings ? kWriteSettings : kWriteButtons,
                         static_cast<std::uint16_t>(address + done),
                         data.subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(n)),
                         n)) {
            return false;
        }
    }
    return true;
}

bool TClassDeviceQX740R::ReadProfile() {
    // The active profile's file is the baseline: LoadProfiles also sets the mirror from it.
    LoadProfiles(model_, configDir_, model_.activeProfile);
    const bool ok = SendCommand(kStatus) &&
                    ReadChunked(kSettingsAddress, static_cast<int>(SettingsBlock::kSize)) &&
                    ReadChunked(kButtonMemoryAddress, static_cast<int>(kButtonMemorySize));
    if (!ok) {
        qCWarning(lcMouse) << "reading the mouse failed; the active profile keeps its file";
    }
    return ok;
}

bool TClassDeviceQX740R::WriteProfile(bool setActive, bool full) {
    const int s = model_.shownProfile;
    Host().SetBusy(true);
    if (setActive) {
        StoreActiveProfile(model_, configDir_, s);
    }
    model_.RebuildDeviceImages();  // applies the shown profile's host settings
    SaveProfiles(model_, configDir_, -1);

    bool ok = SendCommand(kBeginWrite);
    if (ok) {
        ProfileImage& p = model_.profiles[static_cast<std::size_t>(s)];
        if (full || p.settings.bytes != model_.mirror.settings.bytes) {
            ok = WriteChunked(kSettingsAddress, static_cast<int>(SettingsBlock::kSize),
                              p.settings.bytes, true);
        }
        for (int j = 0; ok && j < kBlockCount; ++j) {
            const auto block = p.block(j);
            const auto mirrored = model_.mirror.block(j);
            if (!full && std::equal(block.begin(), block.end(), mirrored.begin())) {
                continue;
            }
            const auto address = static_cast<std::uint16_t>(kButtonMemoryAddress + 512 * j);
            ok = SendCommand(kBeginBlock, address) &&
                 WriteChunked(address, static_cast<int>(kButtonBlockSize), block, false);
        }
        SendCommand(kEndWrite);  // ends the session even after a failed step
        model_.SetMirrorFromProfile(s);
    }
    if (!ok) {
        qCWarning(lcMouse) << "writing profile" << s + 1
                           << "to the mouse failed; the profile files hold it";
    }
    Host().SetBusy(false);
    return ok;
}

void TClassDeviceQX740R::ApplyHostSettings(int profile) {
    if (desktop_ == nullptr || !IsPlugged() || !IsSupported()) {
        return;
    }
    const ProfileImage* p = model_.ProfileRef(profile);
    if (p == nullptr) {
        return;
    }
    const int doubleClick = p->host.doubleClickMs();
    if (doubleClick >= HostSettings::kMinDoubleClickMs &&
        doubleClick <= HostSettings::kMaxDoubleClickMs &&
        desktop_->DoubleClickTimeMs() != doubleClick) {
        desktop_->SetDoubleClickTimeMs(doubleClick);
    }
    const int lines = p->host.wheelLines();
    if (lines >= HostSettings::kMinWheelLines && lines <= HostSettings::kMaxWheelLines) {
        const std::optional<int> current = desktop_->WheelScrollLines();
        if (current && *current != lines) {
            desktop_->SetWheelScrollLines(lines);
        }
    }
}

void TClassDeviceQX740R::OnArrived() {
    lastReadOk_ = ReadProfile();
    lastWroteBack_ = false;
    lastWriteBackOk_ = true;
    if (lastReadOk_ && !model_.AdoptMirror(configDir_)) {
        qCInfo(lcMouse) << "the mouse held bad sums or unknown records: writing them back";
        lastWroteBack_ = true;
        lastWriteBackOk_ = WriteProfile(false, false);
    }
    ApplyHostSettings(model_.activeProfile);
    SetProfileLoaded(true);
}

bool TClassDeviceQX740R::HandleInput(std::uint8_t reportId, std::span<const std::uint8_t> data) {
    if (reportId != kMouseReportId || data.size() != kInputDataLength) {
        return false;
    }
    switch (data[0]) {
        case kStatus:
            HandleStatus(data);
            break;
        case kRead:
            HandleReadAnswer(data);
            break;
        case kButtonAction: {
            // Posted: the host starts programs or types text from the event loop, never from
            // inside the handling of an input report.
            const int wParam = data[1] + 256 * TableIndex();
            QMetaObject::invokeMethod(
                &postContext_, [this, wParam] { Host().PostButtonAction(wParam); },
                Qt::QueuedConnection);
            break;
        }
        default:
            break;
    }
    return true;
}

void TClassDeviceQX740R::HandleStatus(std::span<const std::uint8_t> data) {
    const int a = model_.activeProfile;
    if (a < 0 || a >= kProfileCount) {
        return;
    }
    SettingsBlock& settings = model_.profiles[static_cast<std::size_t>(a)].settings;
    const std::uint8_t rate = data[1];
    if (rate == 1 || rate == 2 || rate == 4 || rate == 8) {
        settings.setReportRate(rate);
    }
    if (data[2] < 2) {
        settings.setDpiLevel(data[2]);
    }
    // The level in use must be enabled (only levels 0 and 1 exist).
    const int level = settings.dpiLevel();
    if (level < 2 && settings.dpiEnabled(level) == 0) {
        settings.setDpiEnabled(level, 1);
    }
    model_.mirror.settings.setReportRate(settings.reportRate());
    model_.mirror.settings.setDpiLevel(settings.dpiLevel());
    if (model_.shownProfile == a) {
        page_->RefreshDpiCaption();
    }
    if (statusListener_) {
        statusListener_(settings.reportRate(), settings.dpiLevel());
    }
}

void TClassDeviceQX740R::HandleReadAnswer(std::span<const std::uint8_t> data) {
    const std::uint32_t address = data[1] | (data[2] << 8);
    const std::uint32_t count = std::min<std::uint32_t>(data[3], kMaxChunk);
    const auto bytes = data.subspan(4, count);
    if (address >= kSettingsAddress && address + count <= kSettingsAddress + SettingsBlock::kSize) {
        std::copy(bytes.begin(), bytes.end(),
                  model_.mirror.settings.bytes.begin() + (address - kSettingsAddress));
    } else if (address >= kButtonMemoryAddress &&
               address + count <= kButtonMemoryAddress + kButtonMemorySize) {
        std::copy(bytes.begin(), bytes.end(),
                  model_.mirror.buttons.begin() + (address - kButtonMemoryAddress));
    }
}

void TClassDeviceQX740R::OnProfileShown(int) {
    page_->CloseDpiBox(false);
    page_->RefreshPage();
}

void TClassDeviceQX740R::ShowActiveProfile(bool) {
    if (IsVirtual() || IsPlugged()) {
        LoadProfiles(model_, configDir_, -1);
        SendCommand(kStatus);
        SelectProfile(model_.activeProfile);
    }
}

void TClassDeviceQX740R::DiscardEdits(bool programEnds) {
    page_->CloseDpiBox(false);
    if (!programEnds) {
        LoadProfiles(model_, configDir_, -1);
        SelectProfile(model_.activeProfile);
    }
}

bool TClassDeviceQX740R::ApplyEdits(bool makeHome) {
    page_->CloseDpiBox(true);
    if (makeHome) {
        model_.homeProfile = model_.shownProfile;
    }
    return WriteProfile(true, false);
}

bool TClassDeviceQX740R::ResetToFactory() {
    page_->CloseDpiBox(false);
    model_.MakeFactoryProfile(model_.shownProfile);
    page_->RefreshPage();
    return WriteProfile(true, true);
}

bool TClassDeviceQX740R::IsFreeProfileFileName(const std::filesystem::path& path) const {
    return zk::IsFreeProfileFileName(configDir_, path);
}

bool TClassDeviceQX740R::TransferProfileFile(bool import, int profile,
                                             const std::filesystem::path& path) {
    if (!import) {
        ExportProfile(model_, profile, path);
        return true;
    }
    if (!ImportProfile(model_, profile, path)) {
        return false;
    }
    page_->RefreshPage();
    return true;
}

void TClassDeviceQX740R::DeleteOwnFiles() {
    zk::DeleteOwnFiles(configDir_);
}

bool TClassDeviceQX740R::ParseFirmwareFileName(std::string_view name, int* version,
                                               int* sum) const {
    return zk::ParseFirmwareFileName(name, version, sum);
}

void TClassDeviceQX740R::PrepareBuiltInFirmware() {
    int version = -1;
    if (ParseFirmwareFileName(kBuiltInFirmwareName, &version, nullptr) &&
        version >= MinFirmwareVersion() && version <= MaxFirmwareVersion()) {
        BuiltInFirmware& firmware = BuiltInRef();
        firmware.name = kBuiltInFirmwareName;
        firmware.version = version;
        firmware.image = BuiltInFirmwareImage().first(kBuiltInFirmwareLength);
        return;
    }
    TClassDevice::PrepareBuiltInFirmware();
    Host().ShowPlainMessage(DisplayName() + ", \"" + kBuiltInFirmwareName + "\" define Error!");
}

}  // namespace zk
