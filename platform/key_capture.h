// The desktop-wide keyboard capture: while installed, every key press and release of the desktop
// reaches the callback as a HookKey, on the GUI thread. The callback's answer decides whether the
// key is taken away from the desktop: on X11 the keyboard is grabbed for this program's active
// window while the answers say so, so that Alt+Tab or the Windows key reach the key field
// instead of the window manager.
#pragma once

#include "platform/hook_key.h"

#include <memory>

namespace zk {

class KeyCapture {
  public:
    virtual ~KeyCapture() = default;

    // The receiver of the keys (replaces the previous one; an empty callback takes nothing).
    virtual void SetCallback(HookKeyCallback callback) = 0;

    // Installs (on) or removes (off) the capture. Installing twice keeps the one capture.
    // Returns whether the capture is installed afterwards as asked.
    virtual bool SetKeyboardHook(bool on) = 0;
    virtual bool IsHookInstalled() const = 0;

    // Takes the keyboard for this program's active window now (hold true), before any key was
    // seen, so that a quick Alt+Tab or a window manager's shortcut cannot pass between the start
    // of a recording (or a key field taking the focus) and the first key; keeps it whatever the
    // callback answers until hold false, the window losing the focus or the hook's removal.
    // Returns whether the keyboard is held afterwards (false without an active window of ours).
    virtual bool HoldKeyboard(bool hold) = 0;
    virtual bool IsKeyboardHeld() const = 0;
};

// The desktop's capture (X11: the RECORD extension), or nullptr when the desktop offers none.
std::unique_ptr<KeyCapture> CreateKeyCapture();

}  // namespace zk
