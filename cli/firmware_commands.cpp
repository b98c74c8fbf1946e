// zarkemo-ctl firmware ...: check, flash.
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <ostream>

#include "cli/command_table.h"
#include "device/device_wiring.h"
#include "device/mouse_driver.h"
#include "firmware/builtin_firmware.h"
#include "firmware/firmware_validation.h"
#include "platform/event_wait.h"
#include "platform/hid/hid_controller.h"
#include "platform/udev_rule.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "update/console_progress.h"
#include "update/device_firmware_update.h"

namespace zk::cli {

namespace {

// The ZARKEMO-4100: loader kind 2, firmware versions 0100..0199.
const FirmwareRules kMouseRules{};

// Only the low 16 bits are printed, so the text has four digits whatever the value: 291 gives
// "0123" and -1 gives "FFFF".
std::string Hex4(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value) & 0xFFFF);
    return text;
}

// Loads and checks FILE (or the built-in firmware) as the update would. On failure says why.
bool LoadChecked(const std::string& file, bool builtIn, FirmwareImage& image,
                 FirmwareCheckResult& check, CliContext& ctx) {
    static const std::vector<std::string> kNoLines;
    const std::string name = builtIn ? std::string(BuiltInFirmwareName())
                                     : std::filesystem::path(file).filename().string();
    const FirmwareSource source =
        builtIn ? FirmwareSource::Binary(BuiltInFirmwareName(), kNoLines, BuiltInFirmwareImage())
                : FirmwareSource::File(file);
    check = ValidateFirmware(source, name, kMouseRules, image);
    if (!check.ok) {
        ctx.err << (builtIn ? name : file) << ": " << EnglishText(kTextFirmwareFileError) << ' '
                << check.error << '\n';
    }
    return check.ok;
}

int Check(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    if (!RejectUnknownOptions(args, ctx)) {
        return 2;
    }
    if (args.size() != 1) {
        ctx.err << "Usage: zarkemo-ctl firmware check FILE\n";
        return 2;
    }
    FirmwareImage image;
    FirmwareCheckResult check;
    if (!LoadChecked(args[0], false, image, check, ctx)) {
        return 1;
    }
    ctx.out << args[0] << ": firmware version " << Hex4(check.version) << ", image sum "
            << Hex4(image.sum) << '\n';
    return 0;
}

// How long `flash` waits for the mouse to be found at start.
constexpr int kMouseSearchMs = 3000;

// The device object's host in zarkemo-ctl: the update's flags, plain messages on stderr.
class FlashHost final : public DeviceHost {
  public:
    explicit FlashHost(std::ostream& err) : err_(err) {}
    void SetUpdate(const DeviceFirmwareUpdate* update) { update_ = update; }
    bool FirmwareUpdateRunning() const override { return update_ && update_->Running(); }
    bool IsBeingUpdated(const DeviceDriver& d) const override {
        return update_ && update_->IsBeingUpdated(d);
    }
    bool IsHeldByLoader(const DeviceDriver& d) const override {
        return update_ && update_->IsHeldByLoader(d);
    }
    void ShowPlainMessage(const std::string& text) override { err_ << text << '\n'; }

  private:
    std::ostream& err_;
    const DeviceFirmwareUpdate* update_ = nullptr;
};

// Ctrl+C and SIGTERM while the update runs: stopping then would leave the mouse in its loader
// with a half-written flash, so the signal is answered with a word and the update goes on.
class UninterruptibleUpdate {
  public:
    // Saves the handlers in force and replaces them; the destructor puts the saved ones back, so
    // the protection lasts exactly as long as the object.
    UninterruptibleUpdate() {
        struct sigaction action {};
        action.sa_handler = &UninterruptibleUpdate::OnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~UninterruptibleUpdate() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    UninterruptibleUpdate(const UninterruptibleUpdate&) = delete;
    UninterruptibleUpdate& operator=(const UninterruptibleUpdate&) = delete;

  private:
    static void OnSignal(int /*signal*/) {
        static const char kText[] =
            "\nzarkemo-ctl: the firmware update cannot be stopped now: stopping would leave the "
            "mouse in its loader. It ends by itself in a few seconds.\n";
        // Only async-signal-safe calls here.
        const ssize_t ignored = write(STDERR_FILENO, kText, sizeof kText - 1);
        (void)ignored;
    }
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

int Flash(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    const bool builtIn = TakeFlag(args, "--builtin");
    const bool fromLoader = TakeFlag(args, "--loader");
    if (!RejectUnknownOptions(args, ctx) || args.size() != (builtIn ? 0u : 1u)) {
        ctx.err << "Usage: zarkemo-ctl firmware flash [--loader] FILE|--builtin\n";
        return 2;
    }
    const auto image = std::make_unique<FirmwareImage>();
    FirmwareCheckResult check;
    if (!LoadChecked(builtIn ? std::string() : args[0], builtIn, *image, check, ctx)) {
        return 1;
    }

    // The HID controller, the wait service and the timers need an event loop.
    static int argc = 1;
    static char name[] = "zarkemo-ctl";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (QCoreApplication::instance() == nullptr) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The driver adopts the mouse's memory into profile files at its arrival: here they go to a
    // folder of their own, so flashing leaves the user's profiles alone.
    QTemporaryDir profiles;
    if (!profiles.isValid()) {
        ctx.err << "zarkemo-ctl: cannot create a temporary folder\n";
        return 1;
    }
    HidController hid(CreateDefaultHidBackend());
    if (builtIn && BuiltInFirmwareIsStandIn() && !hid.Backend().IsSimulated()) {
        ctx.err
            << "zarkemo-ctl: this build carries no firmware for the mouse (it was built without "
               "-DZK_BUILTIN_FIRMWARE); flash a firmware file instead\n";
        return 1;
    }
    const EventWait wait;
    UpdateProgress progress;
    FlashHost host(ctx.err);
    DeviceFirmwareUpdate update(hid, wait, progress);
    host.SetUpdate(&update);
    Qx740rDriver mouse(&hid, wait, profiles.path().toStdString(), nullptr, &host);
    DeviceWiring deviceWiring = ConnectDevice(hid, mouse);
    LoaderWiring loaderWiring = ConnectLoader(hid, update.Kind2());

    // What the mouse holds does not matter to a flash: it is not read before (the mouse that
    // comes back is read as every arrival is).
    mouse.SetReadOnArrival(false);
    mouse.CheckDevice();
    wait.WaitUntil(
        [&] {
            return (mouse.IsPlugged() && mouse.IsProfileLoaded()) ||
                   update.Kind2().LoaderWaiting() || hid.AnyAccessRefused();
        },
        kMouseSearchMs);
    mouse.SetReadOnArrival(true);
    int code = 1;
    const bool inLoader = !mouse.IsPlugged() && update.Kind2().LoaderWaiting();
    bool held = false;
    for (const HidDevice* d : hid.Devices()) {
        held = held || (mouse.Matches(*d) && d->HeldElsewhere());
    }
    if (!mouse.IsPlugged() && hid.AnyAccessRefused()) {
        ctx.err << "zarkemo-ctl: a ZARKEMO-4100 is connected, but "
                << UdevRuleMissingMessage(UdevRuleCommand()) << '\n';
    } else if (!mouse.IsPlugged() && held) {
        ctx.err << "zarkemo-ctl: the mouse is in use by another program; when the zarkemo-4100 "
                   "program runs, update the firmware from its update window\n";
        code = 3;
    } else if (inLoader && !fromLoader) {
        ctx.err << "zarkemo-ctl: the ZARKEMO-4100 waits in its loader for firmware; flash it with "
                   "zarkemo-ctl firmware flash --loader FILE\n";
    } else if (!mouse.IsPlugged() && !inLoader) {
        ctx.err << "zarkemo-ctl: no ZARKEMO-4100 found (backend: " << hid.Backend().Name() << ")\n";
    } else {
        if (inLoader) {
            ctx.out << "Updating " << mouse.DisplayName() << " in its loader to firmware "
                    << Hex4(check.version) << '\n';
        } else {
            ctx.out << "Updating " << mouse.DisplayName() << " from firmware "
                    << Hex4(mouse.Version()) << " to " << Hex4(check.version) << '\n';
        }
        ConsoleProgress console(ctx.out, &ctx.out == &std::cout && isatty(STDOUT_FILENO) != 0);
        progress.SetProgressTarget(&console);
        bool ok = false;
        {
            const UninterruptibleUpdate noStop;
            ok = update.Run(mouse, *image);
        }
        progress.ClearProgressTarget();
        if (update.Kind2().AccessRefused()) {
            ctx.err << "zarkemo-ctl: the update cannot reach the mouse: "
                    << UdevRuleMissingMessage(UdevRuleCommand()) << '\n';
        } else if (ok && mouse.IsSupported() && !mouse.LastArrivalReadOk()) {
            // The loader's work is done, but the returned mouse did not answer its read: the
            // update cannot be called a success.
            ctx.err << "zarkemo-ctl: " << mouse.DisplayName() << " came back with firmware "
                    << Hex4(mouse.Version()) << " but reading it failed\n";
        } else if (ok) {
            ctx.out << mouse.DisplayName() << " now reports firmware " << Hex4(mouse.Version())
                    << '\n';
            code = 0;
        }
    }
    loaderWiring.Disconnect();
    deviceWiring.Disconnect();
    return code;
}

const CliCommand kCommands[] = {
    {"check", "FILE",
     "load an Intel HEX firmware file, parse its name, compare the sums; print version and sum",
     Check},
    {"flash", "[--loader] FILE|--builtin",
     "update the mouse's firmware from FILE or the built-in firmware (--loader: a mouse left in "
     "its loader by an interrupted update); exit 0 only on success",
     Flash},
};

}  // namespace

std::span<const CliCommand> FirmwareCommands() {
    return kCommands;
}

}  // namespace zk::cli
