// One key event as the keyboard capture hands it on: the Windows-style virtual key, the PC set-1
// scan code and the hook flags, so that the key-name table and the recorder apply unchanged on
// every platform.
#pragma once

#include <cstdint>
#include <functional>

namespace zk {

// Hook flag bits.
inline constexpr uint32_t kHookFlagExtended = 0x01;  // the key carries the E0 prefix
inline constexpr uint32_t kHookFlagInjected = 0x10;  // generated, not typed (media keys)
inline constexpr uint32_t kHookFlagUp = 0x80;        // the key was released

struct HookKey {
    int virtualKey = 0;  // Windows virtual-key code (0 when the key has none)
    int scanCode = 0;    // PC set-1 scan code without the E0 prefix (0 when the key has none)
    uint32_t flags = 0;  // kHookFlag* bits
    uint32_t time = 0;   // milliseconds, from the desktop's event clock (wraps at 2^32)

    bool operator==(const HookKey&) const = default;
};

// Called for every key press and release while the hook is installed. Returns true to take the
// key away from the desktop (it then reaches only this program's active window).
using HookKeyCallback = std::function<bool(const HookKey&)>;

}  // namespace zk
