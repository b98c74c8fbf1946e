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
        if (!on)
            held_ = false;
        return true;
    }
    bool IsHookInstalled() const override { return installed_; }
    bool HoldKeyboard(bool hold) override {
        held_ = hold && windowActive;
        if (hold)
            ++holdRequests;
        return held_;
    }
    bool IsKeyboardHeld() const override { return held_; }
    // Whether one of our windows is active (a hold needs one); losing it gives the hold back.
    void SetWindowActive(bool active) {
        windowActive = active;
        if (!active)
            held_ = false;
    }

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

    // How often the hook went on or off; how often the keyboard was asked to be held.
    int hookChanges = 0;
    int holdRequests = 0;
    bool windowActive = true;

  private:
    HookKeyCallback callback_;
    bool installed_ = false;
    bool held_ = false;
};

}  // namespace zk
