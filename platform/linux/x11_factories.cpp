// The X11 implementations of the desktop interfaces.
#include "platform/linux/x11_key_capture.h"
#include "platform/linux/x11_text_typer.h"
#include "platform/linux/x11_window_watcher.h"

namespace zk {

// Opens no X connection yet; that happens when the hook is switched on.
std::unique_ptr<KeyCapture> CreateKeyCapture() {
    return std::make_unique<X11KeyCapture>();
}

// The typer connects at its first TypeText and uses the constructor's default restore delay.
std::unique_ptr<TextTyper> CreateTextTyper() {
    return std::make_unique<X11TextTyper>();
}

std::unique_ptr<WindowWatcher> CreateWindowWatcher() {
    return std::make_unique<X11WindowWatcher>();
}

}  // namespace zk
