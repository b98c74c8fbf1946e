/*
 * Keeps one process-wide Xlib error handler that sorts errors by connection: those on registered
 * displays are logged and dropped, the rest are passed on. The mutex guards the display list and
 * the handler's installation, while the count of opened connections is atomic and read without it.
 */
#include "platform/linux/x11_errors.h"

#include "platform/linux/desktop_log.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include <X11/Xlib.h>

namespace zk {
namespace {

std::mutex gMutex;
std::atomic<int> gOpened{0};
std::vector<Display*> gDisplays;
XErrorHandler gPrevious = nullptr;
bool gInstalled = false;

int OnError(Display* display, XErrorEvent* error) {
    bool ours = false;
    {
        // The lock covers just the lookup, so the previous handler runs without it.
        std::lock_guard lock(gMutex);
        ours = std::find(gDisplays.begin(), gDisplays.end(), display) != gDisplays.end();
    }
    if (ours) {
        qCDebug(lcX11) << "X error" << error->error_code << "for request" << error->request_code
                       << "on resource" << Qt::hex << error->resourceid
                       << "(the window went away; ignored)";
        return 0;
    }
    return gPrevious != nullptr ? gPrevious(display, error) : 0;
}

}  // namespace

void IgnoreX11ErrorsOn(Display* display) {
    std::lock_guard lock(gMutex);
    // Installed once: a second installation would save OnError as its own predecessor, and foreign
    // errors would recurse without end.
    if (!gInstalled) {
        gPrevious = XSetErrorHandler(&OnError);
        gInstalled = true;
    }
    gDisplays.push_back(display);
}

void ForgetX11Display(Display* display) {
    std::lock_guard lock(gMutex);
    std::erase(gDisplays, display);
}

Display* OpenQuietDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (display != nullptr) {
        IgnoreX11ErrorsOn(display);
        ++gOpened;
    }
    return display;
}

void CloseQuietDisplay(Display* display) {
    if (display == nullptr)
        return;
    // Closing still talks to the server and can raise errors, so the display stays registered
    // until that is done. The mutex must not be held here, because OnError takes it.
    XCloseDisplay(display);
    ForgetX11Display(display);
}

int QuietDisplaysOpened() {
    return gOpened.load();
}

}  // namespace zk
