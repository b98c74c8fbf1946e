// Key capture on X11: the RECORD extension reports every key event of the server (typed or sent
// through XTEST) on a connection of its own, read on the GUI thread through a socket notifier.
// Keys are translated from evdev key codes to PC set-1 scan codes. Keys to be swallowed are taken
// by a keyboard grab that follows the server's input focus key by key (see UpdateGrab).
#pragma once

#include "platform/key_capture.h"

#include <memory>

namespace zk {

class X11KeyCapture : public KeyCapture {
  public:
    X11KeyCapture();
    ~X11KeyCapture() override;

    void SetCallback(HookKeyCallback callback) override;
    bool SetKeyboardHook(bool on) override;
    bool IsHookInstalled() const override;
    bool HoldKeyboard(bool hold) override;
    bool IsKeyboardHeld() const override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zk
