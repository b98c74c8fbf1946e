/*
 * Stands between a platform key capture, which may be absent, and one replaceable receiver: keys
 * come up through OnKey, install and hold requests go down. The capture's callback is set once, in
 * the constructor, so a new receiver leaves the capture untouched.
 */
#include "app/keyboard_hook.h"

namespace zk {

KeyboardHook::KeyboardHook(std::unique_ptr<KeyCapture> capture) : capture_(std::move(capture)) {
    if (capture_) {
        capture_->SetCallback([this](const HookKey& key) { return OnKey(key); });
    }
}

KeyboardHook::~KeyboardHook() {
    if (capture_) {
        // The callback holds `this`, so the hook and then the callback are removed before the
        // object goes.
        capture_->SetKeyboardHook(false);
        capture_->SetCallback(nullptr);
    }
}

void KeyboardHook::SetCallback(HookKeyCallback callback) {
    receiver_ = std::move(callback);
}

bool KeyboardHook::SetKeyboardHook(bool on) {
    if (!capture_) {
        // Without a capture, off already holds and succeeds, while on fails.
        return !on;
    }
    if (on == capture_->IsHookInstalled()) {
        return true;
    }
    return capture_->SetKeyboardHook(on);
}

bool KeyboardHook::IsHookInstalled() const {
    return capture_ && capture_->IsHookInstalled();
}

bool KeyboardHook::HoldKeyboard(bool hold) {
    return capture_ && capture_->HoldKeyboard(hold);
}

bool KeyboardHook::IsKeyboardHeld() const {
    return capture_ && capture_->IsKeyboardHeld();
}

bool KeyboardHook::OnKey(const HookKey& key) {
    if (key.scanCode < 0 || key.scanCode >= 256 || !receiver_) {
        return false;
    }
    // A copy: the receiver may replace itself (the recorder stops on a key).
    const HookKeyCallback receiver = receiver_;
    return receiver(key);
}

}  // namespace zk
