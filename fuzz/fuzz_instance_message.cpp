// Fuzzes the instance message that a second start sends to the running instance: decoding must
// refuse anything but the exact size, a decoded message must encode back to the same bytes, and
// only a message with the guard may be accepted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/instance_gate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto message = zk::DecodeInstanceMessage(std::span<const uint8_t>(data, size));
    if (!message) {
        return 0;
    }
    if (size != zk::kInstanceMessageSize) {
        __builtin_trap();
    }
    const auto again = zk::EncodeInstanceMessage(*message);
    if (!std::equal(again.begin(), again.end(), data, data + size)) {
        __builtin_trap();
    }
    if (zk::IsAcceptedInstanceMessage(*message) && message->guard != zk::InstanceGuard) {
        __builtin_trap();
    }
    return 0;
}
