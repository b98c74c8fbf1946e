// The simulated ZARKEMO-4100, written from the mouse's side of the wire: its memory (settings at
// 0xBE00, button blocks at 0xC000), its commands and their echoes, status and read answers,
// button-action reports, DPI and report-rate changes made with its own buttons, its firmware
// version, plug and unplug, and fault injection. It shares no code with the driver: the
// constants, the report layout and the checksum below are its own.
//
// The mouse shows three HID interfaces, like the real one: an ordinary mouse, an ordinary
// keyboard and the vendor interface that carries the configuration protocol. Answers are sent
// `latencyMs` after the command on the given clock (0: at the next turn of the event loop).
// Like the real mouse it has one report buffer for its answers: a command that comes before the
// answer of the previous one went out replaces that answer, and every host that has the vendor
// interface open reads every answer, so hosts whose exchanges interleave get each other's echoes.
//
// Its buttons run the functions their records hold (PressButton): device functions change the
// settings and report the new status, launch and send-text functions ask the PC through the
// button-action report, and everything the mouse would send to the PC over its ordinary mouse
// and keyboard interfaces (keys, clicks, wheel steps, macro events with their delays) is kept as
// host events for tests to read.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/hid/sim_hid_bus.h"

namespace zk::sim {

inline constexpr std::uint16_t kMouseVendorId = 0x3C5A;
inline constexpr std::uint16_t kMouseProductId = 0x2E47;
inline constexpr std::size_t kSettingsSize = 23;
inline constexpr std::size_t kButtonMemorySize = 4096;
inline constexpr std::uint16_t kSettingsAddress = 0xBE00;
inline constexpr std::uint16_t kButtonAddress = 0xC000;

enum class Fault {
    LoseEcho,          // the command is carried out, no answer is sent
    LateEcho,          // the answer comes 6000 ms late
    WrongEcho,         // the answer carries another command byte
    BadSum,            // a read answer that carries a checksum byte gets it wrong
    UnplugInside,      // the mouse is pulled out right after it received the command
    ShortWrite,        // the report is taken only in part: not carried out, not answered
    WriteError,        // the write fails although the mouse is plugged in
    WrongReportId,     // the answer comes in another report (id 5)
    WrongLength,       // the answer comes as a report of 32 bytes instead of 64
    Replug,            // pulled out on receiving the command, back in after kReplugMs
    StatusDuringRead,  // a status report goes out before the read answer
};
std::optional<Fault> FaultFromName(const std::string& name);
// The fault names of the control command, comma separated.
std::string FaultNames();

inline constexpr std::int64_t kReplugMs = 200;

// One received command, as the traffic log keeps it: the data bytes are those the command
// carried (at most 59, as many as its length says).
struct SimCommand {
    std::uint8_t command = 0;
    std::uint16_t address = 0;
    std::uint8_t length = 0;
    std::vector<std::uint8_t> data;
    int client = 0;  // the host that sent it (SimHidBus::CurrentSender)
    // It came while the answer of an earlier command still waited in the mouse's one report
    // buffer (that answer was lost: every host gets this command's answer instead), or from
    // another host inside a write session.
    bool garbled = false;
};

// What the mouse sends the PC over its ordinary interfaces while a button runs its function.
struct HostEvent {
    enum class Type { KeyDown, KeyUp, ConsumerDown, ConsumerUp, MouseDown, MouseUp, Wheel, Delay };
    int button = 0;  // 1..16
    Type type = Type::KeyDown;
    // Key: the device key code (usage in bits 0-7, modifier bits 8-11); consumer: the usage;
    // mouse: the button bits; wheel: signed steps (+ up); delay: milliseconds.
    int value = 0;
};
// "key-down", "key-up", "consumer-down", "consumer-up", "mouse-down", "mouse-up", "wheel",
// "delay".
const char* HostEventName(HostEvent::Type type);

// How an answer leaves the mouse: its report id and its size with the id.
struct SimAnswerShape {
    std::uint8_t reportId = 4;
    std::size_t size = 64;
};

class SimMouse {
  public:
    // `index` makes the device paths unique when several mice share a bus.
    SimMouse(SimHidBus& bus, Clock& clock, int index = 0, std::uint16_t version = 0x0100);
    ~SimMouse();
    SimMouse(const SimMouse&) = delete;
    SimMouse& operator=(const SimMouse&) = delete;

    // Plugging announces the change on the bus. Changing the version of a plugged-in mouse
    // replugs it (the version is read at enumeration).
    void Plug();
    void Unplug();
    bool IsPlugged() const { return plugged_; }
    void SetVersion(std::uint16_t version);
    std::uint16_t Version() const { return version_; }
    void SetLatencyMs(std::int64_t ms) { latencyMs_ = ms; }

    // The buttons on the mouse itself: they change its settings and report the new status.
    void PressDpiButton();
    void PressReportRateButton();
    // A button whose function is "launch" or "send text" asks the PC through this report.
    void SendButtonAction(std::uint8_t code);
    // Presses and releases button `button` (0..15) and runs the function its record holds.
    // Returns a short account of what the mouse did, or nothing when it is unplugged or the
    // button does not exist.
    std::optional<std::string> PressButton(int button);
    const std::vector<HostEvent>& HostEvents() const { return hostEvents_; }
    void ClearHostEvents() { hostEvents_.clear(); }

    // Arms `fault` for `count` commands. With `skip`, that many matching commands pass first;
    // with `command` >= 0 only commands with that number match.
    void InjectFault(Fault fault, int count = 1, int skip = 0, int command = -1);
    void ClearFaults() { faults_.clear(); }

    std::array<std::uint8_t, kSettingsSize>& Settings() { return settings_; }
    std::array<std::uint8_t, kButtonMemorySize>& Buttons() { return buttons_; }
    // Writes the checksums of the settings and of every button block as the firmware would.
    void FixSums();
    void ResetMemory();

    const std::vector<SimCommand>& Traffic() const { return traffic_; }
    // How many received commands were garbled (see SimCommand::garbled).
    int GarbledCount() const;
    std::vector<int> TrafficCommands() const;
    int InputReportsSent() const { return inputReportsSent_; }
    void ClearTraffic() { traffic_.clear(); }
    bool InWriteSession() const { return session_; }

    // Where the firmware updater's hooks go: a string-descriptor request reaches this first
    // (a returned value answers it); by default the mouse answers its own three strings.
    void SetStringRequestHandler(std::function<std::optional<std::string>(int)> handler) {
        stringHandler_ = std::move(handler);
    }

    std::string VendorPath() const;

  private:
    class Interface;
    friend class Interface;

    struct ArmedFault {
        Fault fault;
        int count;
        int skip;
        int command;
    };

    int OnVendorOutput(std::span<const std::uint8_t> report);
    std::optional<std::string> OnString(int index);
    void Answer(std::vector<std::uint8_t> data, std::int64_t delayMs, SimAnswerShape shape = {});
    // A command's answer through the mouse's one report buffer: it replaces an answer that
    // still waits there.
    void AnswerCommand(std::vector<std::uint8_t> data, std::int64_t delayMs, SimAnswerShape shape);
    void SendNow(const std::vector<std::uint8_t>& data, SimAnswerShape shape = {});
    // Takes one armed `f` that matches `command`; `applies` false lets the command pass without
    // counting it (a bad sum needs an answer that carries a checksum byte).
    bool TakeFault(Fault f, std::uint8_t command, bool applies = true);
    void SendStatus();
    void CancelReplug();
    // Button functions (sim_mouse_buttons.cpp).
    void RunDeviceFunction(std::uint8_t code, std::string& account);
    void StepDpi(int direction);
    void StepReportRate(int direction);
    std::vector<std::uint8_t> ReadMemory(std::uint16_t address, std::uint8_t count);

    SimHidBus* bus_;
    Clock* clock_;
    int index_;
    std::uint16_t version_;
    bool plugged_ = false;
    std::int64_t latencyMs_ = 0;
    std::array<std::uint8_t, kSettingsSize> settings_{};
    std::array<std::uint8_t, kButtonMemorySize> buttons_{};
    bool session_ = false;
    int sessionClient_ = 0;
    std::optional<ClockTimerId> bufferedAnswer_;
    int currentBlock_ = -1;
    std::vector<ArmedFault> faults_;
    std::optional<ClockTimerId> replugTimer_;
    std::vector<SimCommand> traffic_;
    std::vector<HostEvent> hostEvents_;
    int inputReportsSent_ = 0;
    std::vector<ClockTimerId> pendingAnswers_;
    std::function<std::optional<std::string>(int)> stringHandler_;
    std::vector<std::unique_ptr<Interface>> interfaces_;
};

}  // namespace zk::sim
