#include "platform/event_wait.h"

#include "platform/foreground.h"
#include "platform/instance_gate.h"
#include "platform/linux/desktop_log.h"
#include "platform/linux/evdev_scan_codes.h"
#include "platform/linux/x11_errors.h"
#include "platform/virtual_keys.h"

#include <QGuiApplication>
#include <QWindow>
#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace zk {
namespace {

// How long the desktop may take to activate the window.
constexpr int kActivationWaitMs = 500;

bool KeycodeDown(const char keys[32], int keycode) {
    return keycode > 0 && keycode < 256 && (keys[keycode / 8] & (1 << (keycode % 8))) != 0;
}

std::vector<int> KeycodesOf(Display* display, int virtualKey) {
    std::vector<int> codes;
    auto addScan = [&](int scan, bool extended) {
        if (const auto key = LinuxKeyOfSet1(scan, extended)) {
            codes.push_back(*key + kEvdevKeycodeOffset);
        }
    };
    switch (virtualKey) {
        case kVkShift:
            addScan(0x2A, false);
            addScan(0x36, false);
            return codes;
        case kVkControl:
            addScan(0x1D, false);
            addScan(0x1D, true);
            return codes;
        case kVkMenu:
            addScan(0x38, false);
            addScan(0x38, true);
            return codes;
        default:
            break;
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // Letters are where the layout puts them.
        const KeyCode code = XKeysymToKeycode(display, XK_a + (virtualKey - 'A'));
        if (code != 0)
            codes.push_back(code);
        return codes;
    }
    if (const auto scan = ScanCodeOfVirtualKeyUs(virtualKey)) {
        addScan(scan->scanCode, scan->extended);
    }
    return codes;
}

// The connection the key-state questions and the activation requests go through: the waits that
// poll the keyboard ask often, and a connection of its own per question costs far more than the
// question. Opened at the first use, closed when the program ends.
Display* DesktopDisplay() {
    static const struct Connection {
        Display* display = OpenQuietDisplay();
        ~Connection() { CloseQuietDisplay(display); }
    } connection;
    return connection.display;
}

// The time of a startup id ("..._TIME<server time>"), or 0 (CurrentTime) when it names none.
unsigned long StartupTime(const std::string& token) {
    const size_t at = token.rfind("_TIME");
    if (at == std::string::npos)
        return 0;
    unsigned long time = 0;
    for (size_t i = at + 5; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9' || time > 0xFFFFFFFFul / 10)
            return 0;
        time = time * 10 + static_cast<unsigned long>(token[i] - '0');
    }
    return time <= 0xFFFFFFFFul ? time : 0;
}

void SetStartupId(QWindow* window, const std::string& token) {
    Display* display = DesktopDisplay();
    if (display == nullptr)
        return;
    const Window id = static_cast<Window>(window->winId());
    XChangeProperty(display, id, XInternAtom(display, "_NET_STARTUP_ID", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(token.data()),
                    static_cast<int>(token.size()));
    XFlush(display);
}

// The activation request an application sends for its window (source 1), with the time the
// token carries, so the window manager weighs it against the user's last input.
void RequestActivation(QWindow* window, const std::string& token) {
    Display* display = DesktopDisplay();
    if (display == nullptr)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window->winId());
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;
    event.xclient.data.l[1] = static_cast<long>(StartupTime(token));
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    qCDebug(lcX11) << "activation with the desktop's token" << token.c_str();
}

}  // namespace

bool ForceForeground(QWindow* window, const std::string& activationToken) {
    if (window == nullptr)
        return false;
    if (window->isActive())
        return true;
    const bool token = IsUsableActivationToken(activationToken);
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (token && x11)
        SetStartupId(window, activationToken);
    if (window->windowStates() & Qt::WindowMinimized) {
        window->showNormal();
    } else {
        window->show();
    }
    window->raise();
    if (token && x11) {
        RequestActivation(window, activationToken);
    } else if (token) {
        // Qt's Wayland client hands this token to the compositor with the next activation.
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activationToken));
    }
    window->requestActivate();
    return EventWait().WaitUntil([window] { return window->isActive(); }, kActivationWaitMs);
}

bool IsKeyDown(int virtualKey) {
    Display* display = DesktopDisplay();
    if (display == nullptr)
        return false;
    // The connection selects no events; what comes is the server's keyboard-mapping news. It is
    // read here so the queue of a connection that lives as long as the program stays empty, and
    // Xlib's key tables follow a layout switched meanwhile.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MappingNotify)
            XRefreshKeyboardMapping(&event.xmapping);
    }
    bool down = false;
    unsigned int buttonMask = 0;
    switch (virtualKey) {
        case kVkLButton:
            buttonMask = Button1Mask;
            break;
        case kVkMButton:
            buttonMask = Button2Mask;
            break;
        case kVkRButton:
            buttonMask = Button3Mask;
            break;
        default:
            break;
    }
    if (buttonMask != 0) {
        // The pointer state holds logical buttons: button 1 is the primary one, swapped or not.
        Window root = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        int wx = 0;
        int wy = 0;
        unsigned int mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);
        down = (mask & buttonMask) != 0;
    } else {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        for (int code : KeycodesOf(display, virtualKey))
            down = down || KeycodeDown(keys, code);
    }
    return down;
}

}  // namespace zk
