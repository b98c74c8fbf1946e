/*
 * Turns instance messages into bytes and back, decides which are acted on, and carries out a
 * second instance's request. The envelope appends the activation token to the fixed bytes, while
 * decoding covers the fixed part alone. A quit request is sent through the gate first; the process
 * handle that returns then drives the waiting and, if needed, the forced end.
 */
#include "platform/instance_gate.h"

#include "platform/process_control.h"
#include "qorlib/byte_order.h"

#include <algorithm>
#include <cstdlib>

namespace zk {

std::array<uint8_t, kInstanceMessageSize> EncodeInstanceMessage(const InstanceMessage& message) {
    std::array<uint8_t, kInstanceMessageSize> bytes{};
    PutU32LE(bytes, 0, message.kind);
    PutU16LE(bytes, 4, message.code);
    PutU32LE(bytes, 6, message.guard);
    return bytes;
}

std::optional<InstanceMessage> DecodeInstanceMessage(std::span<const uint8_t> bytes) {
    // An envelope is at least 12 bytes, so it must be cut to its fixed part first; the decoded
    // token stays empty.
    if (bytes.size() != kInstanceMessageSize)
        return std::nullopt;
    return InstanceMessage{GetU32LE(bytes, 0), GetU16LE(bytes, 4), GetU32LE(bytes, 6)};
}

std::vector<uint8_t> EncodeInstanceEnvelope(const InstanceMessage& message) {
    const auto fixed = EncodeInstanceMessage(message);
    std::string_view token = message.activationToken;
    if (!IsUsableActivationToken(token))
        token = {};
    std::array<uint8_t, 2> length{};
    // The check above caps the token at 255, so the cast loses nothing; 20 characters make 10 + 2
    // + 20 = 32 bytes.
    PutU16LE(length, 0, static_cast<uint16_t>(token.size()));
    std::vector<uint8_t> bytes;
    bytes.reserve(fixed.size() + length.size() + token.size());
    for (const uint8_t b : fixed)
        bytes.push_back(b);
    for (const uint8_t b : length)
        bytes.push_back(b);
    for (const char c : token)
        bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
}

bool IsUsableActivationToken(std::string_view token) {
    if (token.empty() || token.size() > kMaxActivationTokenLength)
        return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

std::string ActivationTokenFromEnvironment() {
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const char* value = std::getenv(name);
        // A variable that is set but unusable does not end the search; the next name is still
        // tried.
        if (value != nullptr && IsUsableActivationToken(value))
            return value;
    }
    return {};
}

bool IsAcceptedInstanceMessage(const InstanceMessage& message) {
    if (message.guard != InstanceGuard)
        return false;
    if (message.kind == kQuitInstanceMessage) {
        return message.code == CodeExit || message.code == CodeExitDelete;
    }
    if (message.kind == kShowInstanceMessage)
        return message.code == CodeExit;
    return false;
}

bool NotifyRunningInstance(InstanceGate& gate, bool exitRequest, bool deleteFiles, int waitMs,
                           int busyWaitMs) {
    if (!exitRequest) {
        return gate
            .SendToRunningInstance(
                {kShowInstanceMessage, CodeExit, InstanceGuard, ActivationTokenFromEnvironment()})
            .has_value();
    }
    const InstanceMessage quit{kQuitInstanceMessage, deleteFiles ? CodeExitDelete : CodeExit,
                               InstanceGuard};
    const std::optional<ProcessHandle> process = gate.SendToRunningInstance(quit);
    if (!process)
        return false;
    // An instance that cannot be opened still got the message; nothing waits for it then.
    if (!QorWindow_IsProcessExist(*process, waitMs))
        return true;
    // Ended by force in the middle of a firmware update, the mouse would stay in its loader: a
    // busy instance ends by itself once its work is done.
    constexpr int kStepMs = 100;
    bool waitedForBusy = false;
    // The mark is read again before each step, so clearing it ends the loop early; 180000 ms
    // allows at most 1800 steps.
    for (int waited = 0; waited < busyWaitMs && gate.RunningInstanceBusy(); waited += kStepMs) {
        waitedForBusy = true;
        if (!QorWindow_IsProcessExist(*process, kStepMs))
            return true;
    }
    // Without a busy phase the first wait has already run out, so force follows at once; after
    // one, the process gets a fresh waitMs to exit.
    if (!waitedForBusy || QorWindow_IsProcessExist(*process, waitMs))
        TerminateProcess(*process);
    return true;
}

}  // namespace zk
