// Fuzzes the instance message that a second start sends to the running instance: decoding must
// refuse anything but the exact size, a decoded message must encode back to the same bytes, and
// only a message with the guard may be accepted. The bytes after the first ten are taken as an
// activation token: only a usable one (1 to 255 printable characters, no blanks) travels in the
// envelope, behind its length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/instance_gate.h"
#include "qorlib/byte_order.h"

namespace {

void CheckToken(const uint8_t* data, size_t size) {
    if (size < zk::kInstanceMessageSize) {
        return;
    }
    const std::string_view token(reinterpret_cast<const char*>(data) + zk::kInstanceMessageSize,
                                 size - zk::kInstanceMessageSize);
    const bool usable = zk::IsUsableActivationToken(token);
    if (usable) {
        if (token.empty() || token.size() > zk::kMaxActivationTokenLength) {
            __builtin_trap();
        }
        for (char c : token) {
            if (c <= ' ' || c > '~') {
                __builtin_trap();
            }
        }
    }
    auto message =
        zk::DecodeInstanceMessage(std::span<const uint8_t>(data, zk::kInstanceMessageSize));
    if (!message) {
        __builtin_trap();  // ten bytes always decode
    }
    message->activationToken = std::string(token);
    const std::vector<uint8_t> envelope = zk::EncodeInstanceEnvelope(*message);
    const size_t carried = usable ? token.size() : 0;
    if (envelope.size() != zk::kInstanceMessageSize + 2 + carried ||
        zk::GetU16LE(envelope, zk::kInstanceMessageSize) != carried ||
        !std::equal(envelope.begin(), envelope.begin() + zk::kInstanceMessageSize, data) ||
        (usable && !std::equal(token.begin(), token.end(),
                               envelope.begin() + zk::kInstanceMessageSize + 2))) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckToken(data, size);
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
