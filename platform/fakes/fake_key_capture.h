// Key capture driven by the test: Press/Release hand keys to the callback the way the desktop
// would, but only while the hook is installed, and return whether the callback swallowed them.
#pragma once

#include "platform/key_capture.h"

#include <optional>

namespace zk {

class FakeKeyCapture : public KeyCapture {
  public:
    void SetCallback(HookKeyCallback callback) override { callback_ = std::move(callback); }
    bool SetKeyboardHook(bool on) override {
        if (on != installed_)
            ++hookChanges;
        installed_ = on;
        return true;
    }
    bool IsHookInstalled() const override { return installed_; }

    // Sends one key event; empty when the hook is not installed (nobody saw the key).
    std::optional<bool> Send(const HookKey& key) {
        if (!installed_ || !callback_)
            return std::nullopt;
        const HookKeyCallback receiver = callback_;
        return receiver(key);
    }
    std::optional<bool> Press(int virtualKey, int scanCode, uint32_t flags, uint32_t time) {
        return Send({virtualKey, scanCode, flags & ~kHookFlagUp, time});
    }
    std::optional<bool> Release(int virtualKey, int scanCode, uint32_t flags, uint32_t time) {
        return Send({virtualKey, scanCode, flags | kHookFlagUp, time});
    }

    // How often the hook went on or off.
    int hookChanges = 0;

  private:
    HookKeyCallback callback_;
    bool installed_ = false;
};

}  // namespace zk
