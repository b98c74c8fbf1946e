// The program's keyboard hook: the desktop-wide key capture, installed only while the macro
// recorder or a key dialog wants the keys. It hands every key with a scan code below 256 to the
// receiver (the recorder) and lets the receiver's answer decide whether the key is taken away from
// the desktop; with no receiver, or an answer of false, keys pass on unchanged. It is a
// KeyCapture itself, so the recorder and the key dialogs are given this one.
#pragma once

#include <memory>

#include "platform/key_capture.h"

namespace zk {

class KeyboardHook : public KeyCapture {
  public:
    // `capture` may be null (a desktop without key capture): the hook then never installs.
    explicit KeyboardHook(std::unique_ptr<KeyCapture> capture);
    ~KeyboardHook() override;

    void SetCallback(HookKeyCallback callback) override;
    // On installs the capture unless it is installed; off removes it if it is.
    bool SetKeyboardHook(bool on) override;
    bool IsHookInstalled() const override;
    bool HoldKeyboard(bool hold) override;
    bool IsKeyboardHeld() const override;

  private:
    bool OnKey(const HookKey& key);

    std::unique_ptr<KeyCapture> capture_;
    HookKeyCallback receiver_;
};

}  // namespace zk
