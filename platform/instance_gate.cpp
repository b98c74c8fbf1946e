#include "platform/instance_gate.h"

#include "platform/process_control.h"
#include "qorlib/byte_order.h"

namespace zk {

std::array<uint8_t, kInstanceMessageSize> EncodeInstanceMessage(const InstanceMessage& message) {
    std::array<uint8_t, kInstanceMessageSize> bytes{};
    PutU32LE(bytes, 0, message.message);
    PutU16LE(bytes, 4, message.code);
    PutU32LE(bytes, 6, message.guard);
    return bytes;
}

std::optional<InstanceMessage> DecodeInstanceMessage(std::span<const uint8_t> bytes) {
    if (bytes.size() != kInstanceMessageSize)
        return std::nullopt;
    return InstanceMessage{GetU32LE(bytes, 0), GetU16LE(bytes, 4), GetU32LE(bytes, 6)};
}

bool IsAcceptedInstanceMessage(const InstanceMessage& message) {
    if (message.guard != InstanceGuard)
        return false;
    if (message.message == UM_QUIT_INSTANCE) {
        return message.code == CodeExit || message.code == CodeExitDelete;
    }
    if (message.message == UM_SHOW_INSTANCE)
        return message.code == CodeExit;
    return false;
}

bool NotifyRunningInstance(InstanceGate& gate, bool exitRequest, bool deleteFiles, int waitMs) {
    if (!exitRequest) {
        return gate.SendToRunningInstance({UM_SHOW_INSTANCE, CodeExit, InstanceGuard}).has_value();
    }
    const InstanceMessage quit{UM_QUIT_INSTANCE, deleteFiles ? CodeExitDelete : CodeExit,
                               InstanceGuard};
    const std::optional<ProcessHandle> process = gate.SendToRunningInstance(quit);
    if (!process)
        return false;
    // An instance that cannot be opened still got the message; nothing waits for it then.
    if (QorWindow_IsProcessExist(*process, waitMs))
        TerminateProcess(*process);
    return true;
}

}  // namespace zk
