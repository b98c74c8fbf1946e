#include "platform/window_lists.h"

#include "platform/linux/desktop_log.h"
#include "platform/linux/x11_errors.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zk {
namespace {

// The window's WM_CLIENT_LEADER, None when it has none.
Window ClientLeader(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window leader = None;
    if (XGetWindowProperty(display, window, XInternAtom(display, "WM_CLIENT_LEADER", False), 0, 1,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr) {
        leader = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr)
        XFree(data);
    return leader;
}

}  // namespace

void KeepHelperWindowsOutOfLists(QWindow* window) {
    if (window == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto id = static_cast<Window>(window->winId());
    Display* display = OpenQuietDisplay();
    if (display == nullptr)
        return;
    const Window leader = ClientLeader(display, id);
    if (leader != None && leader != id) {
        for (const char* name : {"WM_NAME", "_NET_WM_NAME", "WM_ICON_NAME", "_NET_WM_ICON_NAME"})
            XDeleteProperty(display, leader, XInternAtom(display, name, False));
        const Atom states[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                               XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};
        XChangeProperty(display, leader, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(states), 2);
        qCDebug(lcX11) << "helper window" << Qt::hex << leader << "kept out of window lists";
    }
    CloseQuietDisplay(display);
}

namespace {

// Waits for the first native window of the program, then lets go of the events.
class FirstWindowWatch : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto* window = qobject_cast<QWindow*>(watched)) {
                // After the event: the window's id exists once its surface is made.
                QMetaObject::invokeMethod(
                    qApp,
                    [window = QPointer<QWindow>(window)] { KeepHelperWindowsOutOfLists(window); },
                    Qt::QueuedConnection);
                qApp->removeEventFilter(this);
                deleteLater();
            }
        }
        return false;
    }
};

}  // namespace

void KeepHelperWindowsOutOfListsFromTheStart() {
    if (qApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    qApp->installEventFilter(new FirstWindowWatch(qApp));
}

}  // namespace zk
