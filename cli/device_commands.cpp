// zarkemo-ctl device ...: list, status, read, apply, profile, set, watch. While the program
// runs, they ask its session-bus service (cli/device_via_service.cpp). Otherwise they act as the
// windows do: the same driver, the same profile files and "Config_QX740R.ini" in ConfigDir, the
// system's HID devices or the simulator named by ZARKEMO_SIM_SOCKET, and they hold the mouse
// for their whole run.

#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/command_table.h"
#include "cli/device_via_service.h"
#include "cli/service_client.h"
#include "device/device_wiring.h"
#include "device/lighting_settings.h"
#include "device/mouse_driver.h"
#include "device/profile_files.h"
#include "macro/macro_store.h"
#include "platform/app_paths.h"
#include "platform/event_wait.h"
#include "platform/termination_signals.h"
#include "platform/udev_rule.h"
#include "qorlib/text_helpers.h"
#include "update/loader_kind2.h"

namespace zk::cli {

namespace {

// How long a command waits for a mouse that another program holds, and its exit code when the
// mouse stays held.
constexpr int kHeldWaitMs = 10000;
// Kept apart from 1 (the command failed) and 2 (wrong arguments), so a script can tell that trying
// again later may work.
constexpr int kExitHeld = 3;

// Device commands need a Qt event loop for device events and waits.
void EnsureCoreApplication() {
    // Both FindService and Session call this, so the second call, or one made where an application
    // already exists, must reuse it: Qt allows one application object at a time.
    if (QCoreApplication::instance() == nullptr) {
        // QCoreApplication keeps a reference to argc and the argv pointers for its whole life, so
        // these are static like the application itself. Plain locals would dangle as soon as this
        // function returned.
        static int argc = 1;
        static char name[] = "zarkemo-ctl";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
}

// The running program's service, once the event loop the calls and signals need exists.
std::optional<ServiceClient> FindService() {
    // The application has to exist before the lookup. An empty result sends the command down its
    // own Session path, so callers test it before they build a Session and touch the mouse.
    EnsureCoreApplication();
    return ServiceClient::Find();
}

// Hands the driver's button action requests to a function that can be set later. It stays empty
// except in Watch, so the other commands drop such requests silently.
class CliHost : public DeviceHost {
  public:
    std::function<void(const ButtonActionRequest&)> onButtonAction;
    void PostButtonAction(const ButtonActionRequest& request) override {
        if (onButtonAction) {
            onButtonAction(request);
        }
    }
};

// The controller, the driver and the configuration folder of one command.
struct Session {
    // The order matters: the application first for device events, the folder before anything reads
    // from it, the controller before the driver that points to it, and the macro importer before
    // the profiles are loaded. The wiring comes last, so a device event finds a driver whose
    // profiles are in place. The mouse itself is checked out later, by Attach.
    explicit Session(CliContext& c) : ctx(c) {
        EnsureCoreApplication();
        CreateConfigDir();
        hid = std::make_unique<HidController>(CreateDefaultHidBackend());
        driver = std::make_unique<Qx740rDriver>(hid.get(), EventWait(SystemClock()), ConfigDir(),
                                                nullptr, &host);
        // Macros found on the mouse are named and kept in "macro.qor", as the windows do.
        driver->Model().SetMacroImporter(&macroImporter);
        // As the main window does when it builds the device page: every profile from its file
        // (a missing or damaged file becomes the factory profile and is saved).
        LoadProfiles(driver->Model(), ConfigDir(), -1);
        // onCheck is looked up at the time of the event, so Watch can set it after construction.
        // The lambda holds the address of this Session, which therefore has to stay where it was
        // built.
        wiring = ConnectDevice(*hid, *driver, [this](int r) {
            if (onCheck) {
                onCheck(r);
            }
        });
    }
    ~Session() {
        // Events are cut off first, so none can reach a driver that is being destroyed. The driver
        // then goes while the controller, the host and the importer it points to are still alive.
        wiring.Disconnect();
        driver.reset();
    }

    // Checks the mouse out (which reads it, as an arrival does). 0 when it is there, supported
    // and was read; otherwise 1 with the reason on err.
    int Attach(bool read = true) {
        // Has to be set before CheckDevice, because the read is part of the arrival that
        // CheckDevice triggers. Status and a full Apply pass false, as they do not need the
        // mouse's contents beforehand.
        driver->SetReadOnArrival(read);
        driver->CheckDevice();
        if (!driver->IsPlugged() && MouseHeldElsewhere()) {
            // Another program has the mouse (a zarkemo-ctl command, or the program without its
            // session-bus service): its exchanges are not to be interleaved with ours.
            ctx.err << "zarkemo-ctl: the mouse is in use by another program; waiting up to "
                    << kHeldWaitMs / 1000 << " s for it\n";
            // Without the flush the notice could sit in a buffer and the command would seem to
            // hang for up to 10 s.
            ctx.err.flush();
            // The condition just looks at IsPlugged and does not call CheckDevice again, so the
            // driver has to become plugged through what happens during the wait. The wait ends
            // early as soon as it does.
            EventWait(SystemClock()).WaitUntil([this] { return driver->IsPlugged(); }, kHeldWaitMs);
            // Three outcomes: plugged goes on below, still held ends with code 3, and neither (for
            // example pulled out during the wait) falls through to the ordinary search for a
            // reason.
            if (!driver->IsPlugged() && MouseHeldElsewhere()) {
                ctx.err << "zarkemo-ctl: the mouse is still in use by another program; nothing "
                           "was done (try again when it has finished)\n";
                return kExitHeld;
            }
        }
        if (!driver->IsPlugged()) {
            // Sorts out why nothing was plugged. A refused device also counts as seen, so refused
            // is tested first: with one refused and one merely unopenable mouse, the user gets the
            // message that tells how to fix access.
            bool refused = false;
            bool seen = false;
            for (const HidDevice* d : hid->Devices()) {
                seen = seen || driver->Matches(*d);
                refused = refused || (driver->Matches(*d) && d->AccessRefused());
            }
            if (refused) {
                ctx.err << "zarkemo-ctl: a ZARKEMO-4100 is connected, but "
                        << UdevRuleMissingMessage(UdevRuleCommand()) << '\n';
            } else if (seen) {
                ctx.err << "zarkemo-ctl: a ZARKEMO-4100 is connected but cannot be opened\n";
            } else {
                ctx.err << "zarkemo-ctl: no ZARKEMO-4100 found";
                if (!qEnvironmentVariableIsEmpty("ZARKEMO_SIM_SOCKET")) {
                    ctx.err << " (looking at the simulator "
                            << qEnvironmentVariable("ZARKEMO_SIM_SOCKET").toStdString() << ")";
                }
                ctx.err << '\n';
            }
            return 1;
        }
        // Tested before the read result, so a mouse with firmware outside the supported range is
        // reported as such and not as a failed read.
        if (!driver->IsSupported()) {
            ctx.err << "zarkemo-ctl: the mouse's firmware "
                    << VersionWordText(static_cast<std::uint16_t>(driver->Version()))
                    << " is not supported (supported: "
                    << VersionWordText(driver->MinFirmwareVersion()) << " to "
                    << VersionWordText(driver->MaxFirmwareVersion()) << ")\n";
            return 1;
        }
        if (!driver->LastArrivalReadOk()) {
            ctx.err << "zarkemo-ctl: reading the mouse failed (it did not answer); the active "
                       "profile keeps what its file holds\n";
            return 1;
        }
        // The write-back result means something just when a write-back took place, hence the pair
        // of tests. A mouse with sound data passes straight through.
        if (driver->LastArrivalWroteBack() && !driver->LastArrivalWriteBackOk()) {
            ctx.err << "zarkemo-ctl: the mouse held damaged data and writing it back failed\n";
            return 1;
        }
        return 0;
    }

    // Looks at matching devices alone, so some other HID device held by another program does not
    // make Attach wait.
    bool MouseHeldElsewhere() const {
        for (const HidDevice* d : hid->Devices()) {
            if (driver->Matches(*d) && d->HeldElsewhere()) {
                return true;
            }
        }
        return false;
    }

    // Says which profile files could not be saved; true when all were.
    bool ReportSaveFailures() {
        for (const std::filesystem::path& file : driver->LastSaveFailures()) {
            ctx.err << "zarkemo-ctl: cannot save " << file.string()
                    << " (is it a folder, or is the folder read-only?)\n";
        }
        return driver->LastSaveFailures().empty();
    }

    CliContext& ctx;
    CliHost host;
    // The importer below is built from this store, and members are built in the order they are
    // declared, so the store has to stay above it.
    MacroStore macroStore{ConfigDir()};
    StoreDeviceMacroImporter macroImporter{macroStore};
    // Declared before the driver, which keeps a plain pointer to it. The host, the store and the
    // importer stand above the driver for the same reason.
    std::unique_ptr<HidController> hid;
    std::unique_ptr<Qx740rDriver> driver;
    DeviceWiring wiring;
    std::function<void(int)> onCheck;  // each CheckDevice result of a device change
};

// Returns the exit code for wrong arguments, so that callers can print the usage and leave in one
// statement.
int Usage(CliContext& ctx, const char* usage) {
    ctx.err << "Usage: zarkemo-ctl device " << usage << '\n';
    return 2;
}

// Looks at the devices directly: it neither asks the service nor calls Attach. Mice that Attach
// would turn down (unsupported, refused or held) therefore still get their line.
int List(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    if (!RejectUnknownOptions(args, ctx) || !args.empty()) {
        return Usage(ctx, "list");
    }
    Session s(ctx);
    int count = 0;
    bool refused = false;
    for (const HidDevice* d : s.hid->Devices()) {
        const bool loader = MatchesLoaderDevice(*d);
        if (!s.driver->Matches(*d) && !loader) {
            continue;
        }
        // Opened and closed again, to tell whether this user may use it.
        if (HidDevice* held = s.hid->CheckOutByCallback([d](HidDevice& x) { return &x == d; })) {
            s.hid->CheckIn(held);
        }
        // Read after the attempt to open above, so that it reflects that attempt. Refused access
        // is named ahead of a device in use.
        const char* access = d->AccessRefused()   ? "  (no access)"
                             : d->HeldElsewhere() ? "  (in use by another program)"
                                                  : "";
        refused = refused || d->AccessRefused();
        const HidAttributes& a = d->Attributes();
        if (loader) {
            // Two ids of four hex digits, the colon and the closing zero take 10 bytes, and
            // snprintf would cut anything longer to the buffer.
            char ids[16];
            std::snprintf(ids, sizeof ids, "%04x:%04x", a.vendorId, a.productId);
            ctx.out << d->Path() << "  " << ids
                    << "  firmware loader (a ZARKEMO-4100 waiting for its firmware)" << access
                    << '\n';
            // A waiting loader counts as a mouse found, so a list with nothing but a loader ends
            // with 0. The version check below is skipped for it.
            ++count;
            continue;
        }
        const bool supported = a.versionNumber >= s.driver->MinFirmwareVersion() &&
                               a.versionNumber <= s.driver->MaxFirmwareVersion();
        char ids[16];
        std::snprintf(ids, sizeof ids, "%04x:%04x", a.vendorId, a.productId);
        ctx.out << d->Path() << "  " << ids << "  " << d->ProductName() << "  firmware "
                << VersionWordText(a.versionNumber) << "  "
                << (supported ? "supported" : "not supported") << access << '\n';
        ++count;
    }
    if (count == 0) {
        ctx.err << "zarkemo-ctl: no ZARKEMO-4100 found\n";
        return 1;
    }
    // Said once after the list, however many devices were refused. It does not change the exit
    // code, since listing them worked.
    if (refused) {
        ctx.err << "zarkemo-ctl: " << UdevRuleMissingMessage(UdevRuleCommand()) << '\n';
    }
    return 0;
}

int Status(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    if (!RejectUnknownOptions(args, ctx) || !args.empty()) {
        return Usage(ctx, "status");
    }
    if (auto service = FindService()) {
        return StatusViaService(*service, ctx);
    }
    Session s(ctx);
    // One exchange: the status request alone, nothing read before it.
    if (int rc = s.Attach(false); rc != 0) {
        return rc;
    }
    if (!s.driver->SendCommand(1)) {
        ctx.err << "zarkemo-ctl: the mouse did not answer the status request\n";
        return 1;
    }
    // The profile and its settings are taken from the driver's model, so they are looked up after
    // the request has succeeded and not before it.
    const int a = s.driver->ActiveProfile();
    const SettingsBlock& st = s.driver->Model().profiles[static_cast<std::size_t>(a)].settings;
    ctx.out << "active profile: " << a + 1 << '\n'
            << "report rate code: " << int{st.ReportRate()} << '\n'
            << "dpi level: " << int{st.DpiLevel()};
    // A DPI figure is looked up for levels 0 and 1 alone; for a higher level just its number is
    // printed.
    if (st.DpiLevel() < 2) {
        ctx.out << " (" << st.DpiValue(st.DpiLevel()) << " DPI)";
    }
    ctx.out << '\n';
    // A code without a known rate gives no line here, but the raw code has already been printed
    // above.
    if (const int hz = ReportRateHzFromCode(st.ReportRate()); hz > 0) {
        ctx.out << "report rate: " << hz << " Hz\n";
    }
    ctx.out << "colour cycle: " << (st.ColorCycle() != 0 ? "on" : "off") << '\n'
            << "brightness: " << int{st.LightBright()} << '\n'
            << "lighting speed: " << int{st.LightSpeed()} << '\n';
    return 0;
}

int Read(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    const bool json = TakeFlag(args, "--json");
    if (!RejectUnknownOptions(args, ctx) || !args.empty()) {
        return Usage(ctx, "read [--json]");
    }
    if (auto service = FindService()) {
        return ReadViaService(*service, json, ctx);
    }
    Session s(ctx);
    if (int rc = s.Attach(); rc != 0) {
        return rc;
    }
    // What gets printed below comes from the file on disk, not from the model. After a failed save
    // that file could be out of date, so the command stops here.
    if (!s.ReportSaveFailures()) {
        return 1;
    }
    const ProfileFileResult file =
        ReadProfileFile(ProfileFileName(ConfigDir(), s.driver->ActiveProfile()));
    PrintProfile(file, json, ctx.out);
    return file.Valid() ? 0 : 1;
}

// The index 0..4 of a profile number "1".."5"; -1 (said on err) for anything else.
int ProfileNumber(const std::string& n, CliContext& ctx) {
    // Exactly one character is accepted, which rules out "", "05" and "10". "3" gives '3' - '1' =
    // 2, the index of the third profile.
    if (n.size() != 1 || n[0] < '1' || n[0] > '5') {
        ctx.err << "zarkemo-ctl: the profile number must be 1..5\n";
        return -1;
    }
    return n[0] - '1';
}

int Apply(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    const char* usage = "apply N [--file FILE] [--full]";
    const bool full = TakeFlag(args, "--full");
    std::string file;
    // TakeOption has already said what is missing, so the usage line is not added here.
    if (!TakeOption(args, "--file", file, ctx)) {
        return 2;
    }
    if (!RejectUnknownOptions(args, ctx) || args.size() != 1) {
        return Usage(ctx, usage);
    }
    const int index = ProfileNumber(args[0], ctx);
    if (index < 0) {
        return 2;
    }
    if (auto service = FindService()) {
        return ApplyViaService(*service, index, file, full, ctx);
    }
    Session s(ctx);
    // A full write sends every block: what the mouse holds does not matter.
    if (int rc = s.Attach(!full); rc != 0) {
        return rc;
    }
    // The import comes before the profile is selected or anything is written, so a bad file leaves
    // the mouse as it was. The file is read a second time merely to describe what is wrong with
    // it.
    if (!file.empty() && !ImportProfile(s.driver->Model(), index, file)) {
        ctx.err << "zarkemo-ctl: " << file << ": "
                << DescribeProfileFileResult(ReadProfileFile(file)) << "; nothing applied\n";
        return 1;
    }
    s.driver->SelectProfile(index);
    bool ok = false;
    // A full write sets the home profile itself and then sends everything. The other way sends the
    // changed blocks, which is why Attach had to read the mouse first in that case.
    if (full) {
        s.driver->Model().homeProfile = index;
        ok = s.driver->WriteProfile(true, true);
    } else {
        ok = s.driver->ApplyEdits(true);
    }
    // Asked before the write result is examined, because the wording of the failure message
    // depends on it.
    const bool saved = s.ReportSaveFailures();
    if (!ok) {
        ctx.err << "zarkemo-ctl: writing profile " << index + 1 << " to the mouse failed; "
                << (saved ? "the profile files keep what was applied"
                          : "the files that could be saved keep what was applied")
                << '\n';
        return 1;
    }
    // The mouse has the new profile but a file does not, so this still ends with 1 and a message
    // that tells the two apart.
    if (!saved) {
        ctx.err << "zarkemo-ctl: profile " << index + 1
                << " was written to the mouse, but not every profile file could be saved\n";
        return 1;
    }
    ctx.out << "profile " << index + 1 << " applied\n";
    return 0;
}

// A whole decimal number, or nothing.
std::optional<int> ParseWholeNumber(const std::string& text) {
    // Six digits give at most 999999, so the sum below cannot overflow an int. Signs, blanks and
    // decimal points are refused by the digit test. "250" builds up as 2, 25, 250.
    if (text.empty() || text.size() > 6) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

int Set(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    const char* usage =
        "set [--report-rate 1000|500|250|125] [--brightness 0..4] [--speed 0..4] "
        "[--colour-cycle on|off]";
    std::string rate;
    std::string brightness;
    std::string speed;
    std::string cycle;
    if (!TakeOption(args, "--report-rate", rate, ctx) ||
        !TakeOption(args, "--brightness", brightness, ctx) ||
        !TakeOption(args, "--speed", speed, ctx) ||
        !TakeOption(args, "--colour-cycle", cycle, ctx)) {
        return 2;
    }
    if (!RejectUnknownOptions(args, ctx) || !args.empty()) {
        return Usage(ctx, usage);
    }
    // An option that was not given leaves its field unset, which keeps "not mentioned" apart from
    // a real 0 such as --brightness 0.
    LightingChange change;
    struct NumberOption {
        const char* option;
        const std::string* text;
        std::optional<int>* value;
    };
    // Pairs each option's text with the field it fills, so that the three numbers share one
    // parsing loop and one error message. A new numeric option needs a row here and a TakeOption
    // call above.
    const NumberOption numbers[] = {{"--report-rate", &rate, &change.reportRateHz},
                                    {"--brightness", &brightness, &change.brightness},
                                    {"--speed", &speed, &change.speed}};
    for (const auto& [option, text, target] : numbers) {
        if (text->empty()) {
            continue;
        }
        const std::optional<int> value = ParseWholeNumber(*text);
        if (!value) {
            ctx.err << "zarkemo-ctl: " << option << " needs a whole number, not \"" << *text
                    << "\"\n";
            return 2;
        }
        *target = *value;
    }
    if (!cycle.empty()) {
        if (cycle != "on" && cycle != "off") {
            ctx.err << "zarkemo-ctl: --colour-cycle takes on or off, not \"" << cycle << "\"\n";
            return 2;
        }
        change.colourCycle = cycle == "on";
    }
    if (change.Empty()) {
        ctx.err << "zarkemo-ctl: nothing to set\n";
        return Usage(ctx, usage);
    }
    // Checked before the service is asked or a Session is built, so a value that is turned down
    // leaves the mouse and the files alone on both routes.
    if (const std::string error = CheckLightingChange(change); !error.empty()) {
        ctx.err << "zarkemo-ctl: " << error << "; nothing changed\n";
        return 2;
    }
    if (auto service = FindService()) {
        return SetViaService(*service, change, ctx);
    }
    Session s(ctx);
    if (int rc = s.Attach(); rc != 0) {
        return rc;
    }
    bool written = false;
    // There are two separate results: a returned text means the change was not accepted, while no
    // text with written still false means the write to the mouse failed.
    if (const std::string error = s.driver->ChangeActiveLighting(change, &written);
        !error.empty()) {
        ctx.err << "zarkemo-ctl: " << error << '\n';
        return 1;
    }
    const int a = s.driver->ActiveProfile();
    const bool saved = s.ReportSaveFailures();
    if (!written) {
        ctx.err << "zarkemo-ctl: writing profile " << a + 1 << " to the mouse failed; "
                << (saved ? "its file keeps the change" : "not every profile file could be saved")
                << '\n';
        return 1;
    }
    const SettingsBlock& st = s.driver->Model().profiles[static_cast<std::size_t>(a)].settings;
    ctx.out << "profile " << a + 1 << ": report rate " << ReportRateHzFromCode(st.ReportRate())
            << " Hz, colour cycle " << (st.ColorCycle() != 0 ? "on" : "off") << ", brightness "
            << int{st.LightBright()} << ", lighting speed " << int{st.LightSpeed()} << '\n';
    // The summary is printed even when a file could not be saved, since the mouse did take the
    // change; the exit code reports the save.
    return saved ? 0 : 1;
}

int Profile(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    if (!RejectUnknownOptions(args, ctx) || args.size() != 1) {
        return Usage(ctx, "profile N");
    }
    const int index = ProfileNumber(args[0], ctx);
    if (index < 0) {
        return 2;
    }
    if (auto service = FindService()) {
        return SelectViaService(*service, index, ctx);
    }
    Session s(ctx);
    if (int rc = s.Attach(); rc != 0) {
        return rc;
    }
    // The same two driver steps as Apply without --full, but with no file to import and with a
    // read of the mouse beforehand.
    s.driver->SelectProfile(index);
    const bool ok = s.driver->ApplyEdits(true);
    const bool saved = s.ReportSaveFailures();
    if (!ok) {
        ctx.err << "zarkemo-ctl: writing profile " << index + 1 << " to the mouse failed\n";
        return 1;
    }
    ctx.out << "profile " << index + 1 << " selected\n";
    return saved ? 0 : 1;
}

int Watch(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    std::string maxEvents;
    if (!TakeOption(args, "--max-events", maxEvents, ctx)) {
        return 2;
    }
    if (!RejectUnknownOptions(args, ctx) || !args.empty()) {
        return Usage(ctx, "watch [--max-events N]");
    }
    // -1 stands for no limit. A limit given by the user has to be 1 or more, so the two cannot be
    // confused.
    int limit = -1;
    if (!maxEvents.empty()) {
        try {
            // std::stoi throws both for text that does not start with a number and for one too
            // large for an int. Both become 0 and are turned down by the test below, as are 0 and
            // negative numbers.
            limit = std::stoi(maxEvents);
        } catch (const std::exception&) {
            limit = 0;
        }
        if (limit < 1) {
            ctx.err << "zarkemo-ctl: --max-events needs a positive number\n";
            return 2;
        }
    }
    if (auto service = FindService()) {
        return WatchViaService(*service, limit, ctx);
    }
    Session s(ctx);
    if (int rc = s.Attach(); rc != 0) {
        return rc;
    }
    int events = 0;
    // Flushes after each event so that a reader on a pipe sees it at once. With a limit of 2, the
    // first event gives 1 >= 2 and goes on, and the second quits the event loop. Without a limit
    // nothing is counted.
    auto counted = [&] {
        ctx.out.flush();
        if (limit > 0 && ++events >= limit) {
            QCoreApplication::quit();
        }
    };
    // The listeners are set after Attach, so the arrival handled there is not reported as an
    // event. They refer to locals of this function, which stay alive while exec() runs below.
    s.driver->SetStatusListener([&](int rate, int level) {
        ctx.out << "status: report rate code " << rate << ", dpi level " << level << '\n';
        counted();
    });
    s.host.onButtonAction = [&](const ButtonActionRequest& request) {
        ctx.out << "button action: " << static_cast<int>(request.action) << '\n';
        counted();
    };
    s.onCheck = [&](int r) {
        // A result of 0 prints nothing and does not use up the event limit.
        if (r < 0) {
            ctx.out << "unplugged\n";
            counted();
        } else if (r > 0) {
            ctx.out << "plugged in";
            // Support is tested before the read result, as in Attach. Here neither problem ends
            // the command: it goes on watching.
            if (!s.driver->IsSupported()) {
                ctx.out << ": firmware "
                        << VersionWordText(static_cast<std::uint16_t>(s.driver->Version()))
                        << " is not supported";
            } else if (s.driver->LastArrivalReadOk()) {
                ctx.out << ": read into profile " << s.driver->ActiveProfile() + 1;
            } else {
                ctx.out << ": reading it failed";
            }
            ctx.out << '\n';
            counted();
        }
    };
    // Device() can be followed here because Attach returned 0, which it does just for a plugged
    // mouse.
    ctx.out << "watching " << s.driver->Device()->Path() << " (Ctrl+C ends)\n";
    ctx.out.flush();

    // The returned object is kept in a named variable so that it lasts until exec() returns.
    // Leaving the loop through quit() lets the Session destructor run, which a signal's default
    // ending would skip.
    const auto signals = WatchTerminationSignals([] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    return 0;
}

// The fields are name, arguments, summary and function. An empty second text means the command
// takes no arguments.
const CliCommand kCommands[] = {
    {"list", "", "the mice found: path, ids, firmware version, supported or not", List},
    {"status", "", "report rate and DPI level of the active profile, as the mouse reports them",
     Status},
    {"read", "[--json]",
     "read the mouse into the active profile (writing back damaged data) and print it", Read},
    {"apply", "N [--file FILE] [--full]",
     "import FILE into profile N (1..5) if given, make N active and home and write it to the "
     "mouse (only changed blocks unless --full)",
     Apply},
    {"set", "[--report-rate HZ] [--brightness N] [--speed N] [--colour-cycle on|off]",
     "change the active profile's report rate (1000, 500, 250 or 125 Hz), brightness and lighting "
     "speed (0..4) or colour cycle and write it to the mouse",
     Set},
    {"profile", "N",
     "make profile N (1..5) shown, active and home and write it to the mouse (for key bindings)",
     Profile},
    {"watch", "[--max-events N]",
     "print status changes, button actions and plugging until Ctrl+C (or N events)", Watch},
};

}  // namespace

std::span<const CliCommand> DeviceCommands() {
    // The span refers to the table without copying it, which is sound because kCommands lives as
    // long as the program.
    return kCommands;
}

}  // namespace zk::cli
