// The single-instance gate: a per-user lock that marks the running instance (and ends with its
// process, so a crash never blocks the next start), the running instance's message endpoint, and
// the two messages a second instance sends it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/process_control.h"

namespace zk {

// The name that both the lock and the endpoint are named from.
inline constexpr char kInstanceName[] = "HK-QX74R-VB58LNW Gaming Device Semaphore";

inline constexpr uint32_t kWmUser = 0x400;
inline constexpr uint32_t kQuitInstanceMessage = kWmUser + 111;
inline constexpr uint32_t kShowInstanceMessage = kWmUser + 113;
// Carried by every instance message; a message without it is ignored.
inline constexpr uint32_t InstanceGuard = 0x5A4B3431;
inline constexpr uint16_t CodeExit = 0x51E1;
inline constexpr uint16_t CodeExitDelete = 0x51ED;

struct InstanceMessage {
    InstanceMessage() = default;
    InstanceMessage(uint32_t messageKind, uint16_t messageCode, uint32_t messageGuard,
                    std::string token = {})
        : kind(messageKind),
          code(messageCode),
          guard(messageGuard),
          activationToken(std::move(token)) {}

    uint32_t kind = 0;   // kQuitInstanceMessage or kShowInstanceMessage
    uint16_t code = 0;   // CodeExit or CodeExitDelete
    uint32_t guard = 0;  // InstanceGuard
    // The desktop's token for bringing a window forward, which the second instance was started
    // with (window managers that prevent focus stealing want it); empty when there is none.
    std::string activationToken;

    bool operator==(const InstanceMessage&) const = default;
};

// Wire form: kind (u32), code (u16), guard (u32), little-endian.
inline constexpr size_t kInstanceMessageSize = 10;
std::array<uint8_t, kInstanceMessageSize> EncodeInstanceMessage(const InstanceMessage& message);
std::optional<InstanceMessage> DecodeInstanceMessage(std::span<const uint8_t> bytes);

// The whole message as the endpoint takes it: the 10 message bytes, the token's length (u16,
// little-endian) and the token. A token that is not usable travels as an empty one.
inline constexpr size_t kMaxActivationTokenLength = 255;
std::vector<uint8_t> EncodeInstanceEnvelope(const InstanceMessage& message);
// A token as desktops make them: 1 to 255 printable ASCII characters without blanks.
bool IsUsableActivationToken(std::string_view token);
// The token this process was started with: XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID; empty
// when neither holds a usable one.
std::string ActivationTokenFromEnvironment();

// Whether the running instance acts on the message: the guard must match, and the code must be
// one that the message takes (quit: CodeExit or CodeExitDelete; show: CodeExit).
bool IsAcceptedInstanceMessage(const InstanceMessage& message);

class InstanceGate {
  public:
    virtual ~InstanceGate() = default;

    // Takes the per-user lock; true when this is the only instance. Kept until the process ends
    // or the gate is destroyed.
    virtual bool TryLock() = 0;

    // Opens this instance's endpoint (only after start-up succeeded, so a starting or failed
    // instance is never found). Accepted messages reach `handler` on the GUI thread.
    virtual bool OpenEndpoint(std::function<void(const InstanceMessage&)> handler) = 0;

    // Sends a message to the running instance's endpoint and waits briefly for its receipt.
    // Returns the running instance's process, opened before the message goes out (learned from
    // the endpoint itself, so it cannot be mistaken for another process); the handle is not valid
    // when the process could not be opened. Nothing when no instance of this user listens.
    virtual std::optional<ProcessHandle> SendToRunningInstance(const InstanceMessage& message) = 0;

    // The running instance marks that it is busy with work it must not be ended by force in (a
    // firmware update that would leave the mouse in its loader); the mark goes with the process.
    virtual void SetBusy(bool /*busy*/) {}
    // Whether the running instance has that mark set.
    virtual bool RunningInstanceBusy() { return false; }
};

// The gate of this user's session (on Linux a lock file and a local socket in the user's runtime
// folder). `name` replaces kInstanceName in tests.
std::unique_ptr<InstanceGate> CreateInstanceGate(const std::string& name = kInstanceName);

// How long a second instance gives a running instance marked busy to end by itself.
inline constexpr int kBusyInstanceWaitMs = 180000;

// What a second instance does: with `exitRequest`, tells the running instance to quit
// (CodeExitDelete when `deleteFiles`), waits up to `waitMs` for its process to end and ends it by
// force when it does not (while the instance is marked busy, it is given up to `busyWaitMs` more
// to end by itself first); otherwise asks it to show its window, passing on the activation token
// this process was started with. Returns whether an instance was found.
bool NotifyRunningInstance(InstanceGate& gate, bool exitRequest, bool deleteFiles,
                           int waitMs = 5000, int busyWaitMs = kBusyInstanceWaitMs);

}  // namespace zk
