#include "device/mouse_driver.h"

#include <QLoggingCategory>
#include <algorithm>

#include "device/profile_files.h"
#include "firmware/builtin_firmware.h"
#include "firmware/firmware_file_name.h"

Q_LOGGING_CATEGORY(lcMouse, "zk.device.qx740r", QtWarningMsg)

namespace zk {

namespace {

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

Qx740rDriver::Qx740rDriver(HidController* hid, EventWait wait, std::filesystem::path configDir,
                           DesktopMouseSettings* desktop, DeviceHost* host)
    : DeviceDriver(kMouseVendorId, kMouseProductId, hid, wait, host),
      configDir_(std::move(configDir)),
      desktop_(desktop) {
    model_.SetHostSettingsApplier(this);
    model_.activeProfile = ReadActiveProfileSetting(configDir_);
    model_.homeProfile = model_.shownProfile = model_.activeProfile;
    writeIncomplete_ = ReadMouseWriteIncomplete(configDir_);
}

Qx740rDriver::~Qx740rDriver() {
    // The pages observe this driver: they go before its members do.
    DestroyPages();
}

bool Qx740rDriver::Matches(const HidDevice& d) const {
    const HidCaps& caps = d.Caps();
    return d.IsPluggedIn() && d.Attributes().vendorId == kMouseVendorId &&
           d.Attributes().productId == kMouseProductId && caps.usagePage == 0xFF32 &&
           caps.usage == 0xFF32 && caps.inputReportByteLength == 64 &&
           caps.outputReportByteLength == 64 && HidHasInputReport(&d, kMouseReportId) &&
           HidHasOutputReport(&d, kMouseReportId);
}

bool Qx740rDriver::ReadChunked(std::uint16_t address, int count) {
    for (int done = 0; done < count; done += kMaxChunk) {
        const int n = std::min(kMaxChunk, count - done);
        if (!SendCommand(kRead, static_cast<std::uint16_t>(address + done), {}, n)) {
            return false;
        }
    }
    return true;
}

bool Qx740rDriver::WriteChunked(std::uint16_t address, int count,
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

bool Qx740rDriver::ReadProfile() {
    const TrafficScope traffic(*this);
    // The active profile's file is the baseline: LoadProfiles also sets the mirror from it.
    LoadProfiles(model_, configDir_, model_.activeProfile);
    const bool ok = SendCommand(kStatus) &&
                    ReadChunked(kSettingsAddress, static_cast<int>(SettingsBlock::kSize)) &&
                    ReadChunked(kButtonMemoryAddress, static_cast<int>(kButtonMemorySize));
    if (ok) {
        mirrorUnknown_.fill(false);  // the mirror now holds what the mouse holds
    } else {
        qCWarning(lcMouse) << "reading the mouse failed; the active profile keeps its file";
    }
    return ok;
}

bool Qx740rDriver::WriteProfile(bool setActive, bool full) {
    return WriteProfileOf(model_.shownProfile, setActive, full);
}

void Qx740rDriver::SetWriteIncomplete(bool incomplete) {
    if (writeIncomplete_ != incomplete) {
        writeIncomplete_ = incomplete;
        StoreMouseWriteIncomplete(configDir_, incomplete);
    }
}

void Qx740rDriver::NoteSaveFailures(std::vector<std::filesystem::path> failed) {
    saveFailures_ = std::move(failed);
    for (const std::filesystem::path& file : saveFailures_) {
        qCWarning(lcMouse) << "cannot save the profile file" << file.c_str();
        Host().ProfileSaveFailed(file.string());
    }
}

bool Qx740rDriver::WriteProfileOf(int s, bool setActive, bool full) {
    if (s < 0 || s >= kProfileCount) {
        return false;
    }
    const TrafficScope traffic(*this);
    model_.RebuildDeviceImages();  // applies the shown profile's host settings

    ProfileImage& p = model_.profiles[static_cast<std::size_t>(s)];
    DeviceMirror& mirror = model_.mirror;
    const bool writeSettings =
        full || mirrorUnknown_[0] || p.settings.bytes != mirror.settings.bytes;
    std::array<bool, kBlockCount> writeBlock{};
    bool anyData = writeSettings;
    for (int j = 0; j < kBlockCount; ++j) {
        const auto block = p.Block(j);
        const auto mirrored = mirror.Block(j);
        writeBlock[j] = full || mirrorUnknown_[1 + j] ||
                        !std::equal(block.begin(), block.end(), mirrored.begin());
        anyData = anyData || writeBlock[j];
    }
    // Remembered before the active profile changes in the files and before the first byte
    // goes out, so a write cut short (a failure, a pulled cable, the program killed) is
    // completed at the next arrival instead of adopted: adopting would read the mouse's old
    // content into the newly active profile and overwrite its file.
    if (anyData || (setActive && model_.activeProfile != s)) {
        SetWriteIncomplete(true);
    }
    if (setActive) {
        StoreActiveProfile(model_, configDir_, s);
    }
    std::vector<std::filesystem::path> failed;
    // Only the profiles that changed since their files were written (the one being written, and
    // any other whose edits were rebuilt above).
    SaveChangedProfiles(model_, configDir_, &failed);
    NoteSaveFailures(std::move(failed));

    bool ok = SendCommand(kBeginWrite);
    if (ok) {
        // The mirror takes only what the mouse acknowledged; an area whose write failed is
        // unknown until it is written again or read.
        if (writeSettings) {
            ok = WriteChunked(kSettingsAddress, static_cast<int>(SettingsBlock::kSize),
                              p.settings.bytes, true);
            mirrorUnknown_[0] = !ok;
            if (ok) {
                mirror.settings = p.settings;
            }
        }
        for (int j = 0; ok && j < kBlockCount; ++j) {
            if (!writeBlock[j]) {
                continue;
            }
            const auto block = p.Block(j);
            const auto address = static_cast<std::uint16_t>(kButtonMemoryAddress + 512 * j);
            ok = SendCommand(kBeginBlock, address) &&
                 WriteChunked(address, static_cast<int>(kButtonBlockSize), block, false);
            mirrorUnknown_[1 + j] = !ok;
            if (ok) {
                std::copy(block.begin(), block.end(), mirror.Block(j).begin());
            }
        }
        // Ends the session even after a failed step. Without its echo the mouse may not have
        // kept the session's data: the write does not count as complete.
        ok = SendCommand(kEndWrite) && ok;
    }
    if (ok) {
        SetWriteIncomplete(false);
    } else {
        qCWarning(lcMouse) << "writing profile" << s + 1
                           << "to the mouse failed; the profile files hold it and the next "
                              "write sends what the mouse did not take";
    }
    NotifyObservers([s, ok](DeviceEvents& o) { o.OnWriteFinished(s, ok); });
    return ok;
}

std::string Qx740rDriver::ChangeActiveLighting(const LightingChange& change, bool* written) {
    if (written != nullptr) {
        *written = false;
    }
    const int a = model_.activeProfile;
    if (a < 0 || a >= kProfileCount) {
        return "no profile is active";
    }
    std::string error = CheckLightingChange(change);
    if (!error.empty()) {
        return error;
    }
    ApplyLightingChange(model_.profiles[static_cast<std::size_t>(a)], change);
    const bool ok = WriteProfileOf(a, false, false);
    if (written != nullptr) {
        *written = ok;
    }
    if (model_.shownProfile == a) {
        Announce(ModelChange::kShownSettings);
    }
    return {};
}

void Qx740rDriver::ApplyHostSettings(int profile) {
    if (desktop_ == nullptr || !IsPlugged() || !IsSupported()) {
        return;
    }
    const ProfileImage* p = model_.ProfileRef(profile);
    if (p == nullptr) {
        return;
    }
    const int doubleClick = p->host.DoubleClickMs();
    if (doubleClick >= HostSettings::kMinDoubleClickMs &&
        doubleClick <= HostSettings::kMaxDoubleClickMs &&
        desktop_->DoubleClickTimeMs() != doubleClick) {
        desktop_->SetDoubleClickTimeMs(doubleClick);
    }
    const int lines = p->host.WheelLines();
    if (lines >= HostSettings::kMinWheelLines && lines <= HostSettings::kMaxWheelLines) {
        const std::optional<int> current = desktop_->WheelScrollLines();
        if (current && *current != lines) {
            desktop_->SetWheelScrollLines(lines);
        }
    }
}

void Qx740rDriver::OnArrived() {
    lastReadOk_ = false;
    lastWroteBack_ = false;
    lastWriteBackOk_ = true;
    saveFailures_.clear();
    if (!IsPlugged()) {
        // A virtual device without a mouse: there is nothing to read, and the profiles keep
        // whatever the user edits (this runs at every device change of the system).
        SetProfileLoaded(true);
        return;
    }
    if (!readOnArrival_) {
        mirrorUnknown_.fill(true);
        lastReadOk_ = true;
        SetProfileLoaded(true);
        return;
    }
    // One question to the loader for the read and its write-back.
    const TrafficScope traffic(*this);
    lastReadOk_ = ReadProfile();
    if (lastReadOk_) {
        if (writeIncomplete_) {
            // The mouse holds a write that was cut short: what it holds is neither the old nor
            // the applied profile. The files hold what was applied; finish that write.
            qCInfo(lcMouse) << "the last write to the mouse did not complete: writing profile"
                            << model_.activeProfile + 1 << "again";
            lastWroteBack_ = true;
            lastWriteBackOk_ = WriteProfileOf(model_.activeProfile, false, false);
        } else {
            std::vector<std::filesystem::path> failed;
            const bool adopted = model_.AdoptMirror(configDir_, &failed);
            NoteSaveFailures(std::move(failed));
            if (!adopted) {
                qCInfo(lcMouse) << "the mouse held bad sums or unknown records: writing back";
                lastWroteBack_ = true;
                // Back goes the profile the mouse runs, whatever the window shows.
                lastWriteBackOk_ = WriteProfileOf(model_.activeProfile, false, false);
            }
        }
    }
    ApplyHostSettings(model_.activeProfile);
    SetProfileLoaded(true);
}

bool Qx740rDriver::HandleInput(std::uint8_t reportId, std::span<const std::uint8_t> data) {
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
            const ButtonActionRequest request{data[1], TableIndex()};
            QMetaObject::invokeMethod(
                &postContext_, [this, request] { Host().PostButtonAction(request); },
                Qt::QueuedConnection);
            break;
        }
        default:
            break;
    }
    return true;
}

void Qx740rDriver::HandleStatus(std::span<const std::uint8_t> data) {
    const int a = model_.activeProfile;
    if (a < 0 || a >= kProfileCount) {
        return;
    }
    SettingsBlock& settings = model_.profiles[static_cast<std::size_t>(a)].settings;
    SettingsBlock& mirror = model_.mirror.settings;
    // A change made on the mouse keeps a valid sum valid: the mouse itself stores its settings
    // with a fresh sum, and a mirror that reads as damaged would be overwritten at adoption.
    const bool settingsWereSealed = settings.SumIsValid();
    const bool mirrorWasSealed = mirror.SumIsValid();
    const std::uint8_t rate = data[1];
    if (rate == 1 || rate == 2 || rate == 4 || rate == 8) {
        settings.SetReportRate(rate);
    }
    if (data[2] < 2) {
        settings.SetDpiLevel(data[2]);
    }
    // The level in use must be enabled (only levels 0 and 1 exist).
    const int level = settings.DpiLevel();
    if (level < 2 && settings.DpiEnabled(level) == 0) {
        settings.SetDpiEnabled(level, 1);
    }
    mirror.SetReportRate(settings.ReportRate());
    mirror.SetDpiLevel(settings.DpiLevel());
    if (settingsWereSealed) {
        settings.UpdateSum();
    }
    if (mirrorWasSealed) {
        mirror.UpdateSum();
    }
    if (model_.shownProfile == a) {
        Announce(ModelChange::kShownSettings);
    }
    if (statusListener_) {
        statusListener_(settings.ReportRate(), settings.DpiLevel());
    }
    const int reported = settings.ReportRate();
    const int levelInUse = settings.DpiLevel();
    NotifyObservers(
        [reported, levelInUse](DeviceEvents& o) { o.OnStatusReport(reported, levelInUse); });
}

void Qx740rDriver::HandleReadAnswer(std::span<const std::uint8_t> data) {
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

void Qx740rDriver::OnProfileShown(int) {
    Announce(ModelChange::kShownProfile);
}

void Qx740rDriver::ReloadProfileFiles() {
    // The files hold what was applied, the mirror what the mouse holds. After a write that
    // failed the two differ, and the next write must still send what the mouse did not take.
    const DeviceMirror onMouse = model_.mirror;
    LoadProfiles(model_, configDir_, -1);
    model_.mirror = onMouse;
}

void Qx740rDriver::ShowActiveProfile(bool) {
    if (IsVirtual() || IsPlugged()) {
        ReloadProfileFiles();
        SendCommand(kStatus);
        SelectProfile(model_.activeProfile);
    }
}

void Qx740rDriver::DiscardEdits(bool programEnds) {
    if (!programEnds) {
        ReloadProfileFiles();
        SelectProfile(model_.activeProfile);
    }
}

bool Qx740rDriver::ApplyEdits(bool makeHome) {
    // The window has put the pages' open edits into the profile before it asked.
    if (makeHome) {
        model_.homeProfile = model_.shownProfile;
    }
    return WriteProfile(true, false);
}

bool Qx740rDriver::ResetToFactory() {
    model_.MakeFactoryProfile(model_.shownProfile);
    Announce(ModelChange::kShownProfile);
    return WriteProfile(true, true);
}

bool Qx740rDriver::IsFreeProfileFileName(const std::filesystem::path& path) const {
    return zk::IsFreeProfileFileName(configDir_, path);
}

bool Qx740rDriver::TransferProfileFile(bool import, int profile,
                                       const std::filesystem::path& path) {
    if (!import) {
        return ExportProfile(model_, profile, path);
    }
    if (!ImportProfile(model_, profile, path)) {
        return false;
    }
    Announce(ModelChange::kShownProfile);
    return true;
}

void Qx740rDriver::DeleteOwnFiles() {
    zk::DeleteOwnFiles(configDir_);
}

bool Qx740rDriver::ParseFirmwareFileName(std::string_view name, int* version, int* sum) const {
    return zk::ParseFirmwareFileName(name, version, sum);
}

void Qx740rDriver::PrepareBuiltInFirmware() {
    int version = -1;
    if (ParseFirmwareFileName(BuiltInFirmwareName(), &version, nullptr) &&
        version >= MinFirmwareVersion() && version <= MaxFirmwareVersion()) {
        BuiltInFirmware& firmware = BuiltInRef();
        firmware.name = BuiltInFirmwareName();
        firmware.version = version;
        firmware.image = BuiltInFirmwareImage().first(kBuiltInFirmwareLength);
        return;
    }
    DeviceDriver::PrepareBuiltInFirmware();
    Host().ShowPlainMessage(DisplayName() + ", \"" + BuiltInFirmwareName() + "\" define Error!");
}

}  // namespace zk
