// `Qx740rDriver`, the driver of the ZARKEMO-4100: its command protocol (status, read and
// write of the mouse's memory), the profile model it keeps in step with the mouse, the work of an
// arrival (read, adopt, write back when the mouse held bad sums or unknown records) and the
// writes of "Apply" and "RESET DEFAULT".
//
// Commands travel in output report 4 (64 bytes: id, command, address low, address high, length,
// up to 59 data bytes, zeros); the mouse answers each with input report 4 (63 data bytes) whose
// first byte repeats the command:
//   1 status, 2 begin write session, 3 read n bytes, 4 write n bytes of a button block,
//   5 write n bytes of the settings, 6 begin button block at address, 7 end write session.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "device/device_driver.h"
#include "device/lighting_settings.h"
#include "device/profile_model.h"
#include "platform/desktop_mouse_settings.h"

namespace zk {

inline constexpr int kMouseVendorId = 0x3C5A;
inline constexpr int kMouseProductId = 0x2E47;
inline constexpr std::uint8_t kMouseReportId = 4;
inline constexpr int kMaxChunk = 59;

// What changed in the driver's profile model, for whoever shows it.
enum class ModelChange {
    // Another profile is shown, or the shown one was replaced (files read again, factory
    // profile, import): edits still open on it are void.
    kShownProfile,
    // The shown profile changed outside its page (the mouse reported its DPI level or report
    // rate, a lighting change was applied): what shows it shows it again; open edits stay.
    kShownSettings,
};

class Qx740rDriver final : public DeviceDriver, private HostSettingsApplier {
  public:
    // `desktop` may be null (then the host settings are never applied).
    Qx740rDriver(HidController* hid, EventWait wait, std::filesystem::path configDir,
                 DesktopMouseSettings* desktop, DeviceHost* host = nullptr);
    ~Qx740rDriver() override;

    ProfileModel& Model() { return model_; }
    const std::filesystem::path& ConfigFolder() const { return configDir_; }
    // Told of every change of the model that a view of it must follow (none: nobody is told).
    // The driver only announces; it never asks a view to do anything.
    void SetChangeListener(std::function<void(ModelChange)> listener) {
        changeListener_ = std::move(listener);
    }
    // Called with (report-rate code, DPI level) after every status report was handled.
    void SetStatusListener(std::function<void(int, int)> listener) {
        statusListener_ = std::move(listener);
    }

    bool ReadProfile();
    // Whether an arrival reads the mouse (on by default). Off, the profiles keep their files and
    // the whole mouse counts as unknown, so the next write sends every block: for a command that
    // only asks the status or writes in full, reading 72 blocks first is needless.
    void SetReadOnArrival(bool on) { readOnArrival_ = on; }
    // Outcome of the last arrival: whether the read succeeded, and whether a write-back was
    // needed and succeeded.
    bool LastArrivalReadOk() const { return lastReadOk_; }
    bool LastArrivalWroteBack() const { return lastWroteBack_; }
    bool LastArrivalWriteBackOk() const { return lastWriteBackOk_; }
    // The profile files that the last write or arrival could not save (the host was told through
    // DeviceHost::ProfileSaveFailed); empty when every save succeeded.
    const std::vector<std::filesystem::path>& LastSaveFailures() const { return saveFailures_; }
    // A write to the mouse began and did not complete; the next arrival then writes the active
    // profile to the mouse instead of adopting what the mouse holds.
    bool MouseWriteIncomplete() const { return writeIncomplete_; }

    // Writes the shown profile. Returns false when the mouse was not written completely (the
    // files hold the profile anyway). Only what the mouse acknowledged counts as written: a block
    // that failed goes out again at the next write.
    bool WriteProfile(bool setActive, bool full);
    void ApplyHostSettings(int profile) override;
    // Changes the report rate and lighting of the active profile (the one the mouse runs) and
    // writes it to the mouse, what the window shows aside. A value out of range changes nothing:
    // the result then says why (CheckLightingChange); otherwise it is empty and `written` tells
    // whether the mouse took the write (the files hold the change either way).
    std::string ChangeActiveLighting(const LightingChange& change, bool* written);
    bool ReadChunked(std::uint16_t address, int count);
    bool WriteChunked(std::uint16_t address, int count, std::span<const std::uint8_t> data,
                      bool toSettings);

    // DeviceDriver
    void OnArrived() override;
    bool HandleInput(std::uint8_t reportId, std::span<const std::uint8_t> data) override;
    std::uint8_t OutputReportId() const override { return kMouseReportId; }
    std::uint8_t TickReportId() const override { return 0; }
    bool Matches(const HidDevice& device) const override;
    void OnProfileShown(int i) override;
    void ShowActiveProfile(bool windowWasVisible) override;
    void DiscardEdits(bool programEnds) override;
    bool ApplyEdits(bool makeHome) override;
    bool ResetToFactory() override;
    bool IsFreeProfileFileName(const std::filesystem::path& path) const override;
    bool TransferProfileFile(bool import, int profile, const std::filesystem::path& path) override;
    AssignmentSlot* ButtonSlot(int button, int profile) override {
        return model_.ButtonSlot(button, profile);
    }
    ProfileImage::TextField* LaunchPath(int button, int profile) override {
        return model_.LaunchPath(button, profile);
    }
    ProfileImage::TextField* SendText(int button, int profile) override {
        return model_.SendText(button, profile);
    }
    ProfileImage* ProfileRef(int profile) override { return model_.ProfileRef(profile); }
    bool SupportsLightSync() const override { return false; }
    bool ShowsDpiGroup() const override { return false; }
    bool ShowsReportRateGroup() const override { return false; }
    bool ShowsShiftItem() const override { return false; }
    std::string FirmwareFileCaption() const override { return "QX740R F/W file"; }
    void DeleteOwnFiles() override;
    std::string DeviceImageFile() const override { return "QX740R/Device_Image.bmp"; }
    std::string DisplayName() const override { return "ZARKEMO-4100"; }
    int LightSyncMask() const override { return 2; }
    std::uint16_t MinFirmwareVersion() const override { return 0x0100; }
    std::uint16_t MaxFirmwareVersion() const override { return 0x0199; }
    std::string ProfileFileExt() const override { return ".QX740R"; }
    std::string ProfileFileCaption() const override { return "QX740R Profile"; }
    bool SupportsFirmwareUpdate() const override { return true; }
    int FirmwareLoaderKind() const override { return 2; }
    std::string FirmwareFileMask() const override {
        return "HK-QX740R-VB58LNW-\?\?\?\?\?\?-*.\?\?-\?\?\?\?-\?\?\?\?";
    }
    std::string FirmwareImageTag() const override { return {}; }
    bool ParseFirmwareFileName(std::string_view name, int* version, int* sum) const override;
    void PrepareBuiltInFirmware() override;

  protected:
    int& ActiveProfileRef() override { return model_.activeProfile; }
    int& ShownProfileRef() override { return model_.shownProfile; }
    int& HomeProfileRef() override { return model_.homeProfile; }

    void OnPagesDestroyed() override { changeListener_ = nullptr; }

  private:
    void HandleStatus(std::span<const std::uint8_t> data);
    void HandleReadAnswer(std::span<const std::uint8_t> data);
    // WriteProfile for profile `s` (the arrival writes back the active profile, the one the mouse
    // runs, whatever the window shows).
    bool WriteProfileOf(int s, bool setActive, bool full);
    void SetWriteIncomplete(bool incomplete);
    // The five profile files read again, the mirror kept (it stands for the mouse).
    void ReloadProfileFiles();
    void NoteSaveFailures(std::vector<std::filesystem::path> failed);
    void Announce(ModelChange change) {
        if (changeListener_) {
            changeListener_(change);
        }
    }

    std::filesystem::path configDir_;
    DesktopMouseSettings* desktop_;
    ProfileModel model_;
    std::function<void(ModelChange)> changeListener_;
    std::function<void(int, int)> statusListener_;
    // Context of the button-action notices posted to the host: they die with the driver.
    QObject postContext_;
    bool lastReadOk_ = false;
    bool lastWroteBack_ = false;
    bool lastWriteBackOk_ = true;
    bool writeIncomplete_ = false;
    bool readOnArrival_ = true;
    // Areas of the mirror (0: settings, 1 + j: block j) whose content in the mouse is not known
    // since a write to them failed; they are written whatever the mirror says.
    std::array<bool, 1 + kBlockCount> mirrorUnknown_{};
    std::vector<std::filesystem::path> saveFailures_;
};

}  // namespace zk
