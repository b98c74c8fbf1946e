#include "platform/linux/x11_window_watcher.h"

#include "platform/linux/desktop_log.h"
#include "platform/linux/proc_program_identity.h"
#include "platform/linux/x11_errors.h"
#include "platform/linux/x11_window_process.h"

#include <unistd.h>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zk {

struct X11WindowWatcher::State {
    Display* display = nullptr;
    Window root = 0;
    Atom clientListAtom = None;
    std::string unavailable;
    WindowChangeCallback callback;
    std::unique_ptr<QSocketNotifier> notifier;
    QMetaObject::Connection blockConnection;
    std::map<Window, TopLevelWindow> known;  // reported (or listed at start) windows
    // The ancestors of processes with known windows: a program that opens many windows has its
    // process tree read once.
    std::map<int64_t, std::vector<ProgramIdentity>> ancestorsOf;
    int wakeups = 0;
    bool handling = false;

    bool Open();
    std::optional<std::vector<Window>> ClientList();
    std::vector<Window> MappedRootChildren();
    std::vector<Window> TopLevels();
    std::optional<TopLevelWindow> Describe(Window window);
    void Rescan();
    void Added(Window window);
    void Removed(Window window);
    void ReadEvents();
    void Handle(const XEvent& event);
};

// Connects on first use and keeps the connection for later calls. A failed attempt leaves
// `display` null, so the next call tries again.
bool X11WindowWatcher::State::Open() {
    if (display != nullptr)
        return true;
    display = OpenQuietDisplay();
    if (display == nullptr) {
        unavailable = "no X11 display: window watching is not available on this desktop";
        return false;
    }
    unavailable.clear();
    root = DefaultRootWindow(display);
    clientListAtom = XInternAtom(display, "_NET_CLIENT_LIST", False);
    return true;
}

// An empty optional means that the root carries no usable list, so there is no window manager to
// rely on. An empty vector is a different answer: a managed desktop without windows. TopLevels and
// Handle depend on that difference.
std::optional<std::vector<Window>> X11WindowWatcher::State::ClientList() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so 1 << 16 allows up to 65536 windows.
    if (XGetWindowProperty(display, root, clientListAtom, 0, 1 << 16, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) != Success ||
        type != XA_WINDOW || format != 32) {
        if (data != nullptr)
            XFree(data);
        return std::nullopt;
    }
    // Format-32 items arrive as longs, the same size as Window, so the buffer can be copied as it
    // is.
    std::vector<Window> windows(reinterpret_cast<Window*>(data),
                                reinterpret_cast<Window*>(data) + count);
    XFree(data);
    return windows;
}

std::vector<Window> X11WindowWatcher::State::MappedRootChildren() {
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0)
        return result;
    for (unsigned int i = 0; i < count; ++i) {
        // A child can vanish between the tree query and this request; the call then returns 0 and
        // the child is skipped.
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && !attributes.override_redirect) {
            result.push_back(children[i]);
        }
    }
    if (children != nullptr)
        XFree(children);
    return result;
}

std::vector<Window> X11WindowWatcher::State::TopLevels() {
    if (auto clients = ClientList())
        return *clients;
    return MappedRootChildren();
}

std::optional<TopLevelWindow> X11WindowWatcher::State::Describe(Window window) {
    const auto pid = ProcessIdOfWindow(display, window);
    if (!pid || *pid == static_cast<int>(getpid()))
        return std::nullopt;
    TopLevelWindow info;
    info.window = window;
    info.processId = *pid;
    info.programPath = ExecutablePathOfProcess(*pid);
    // A program whose file cannot be read (another user's) is not reported.
    if (info.programPath.size() < 2)
        return std::nullopt;
    if (auto program = ReadProgramIdentity(*pid))
        info.program = std::move(*program);
    Window owner = None;
    info.transient = XGetTransientForHint(display, window, &owner) != 0;
    const auto cached = ancestorsOf.find(*pid);
    if (cached != ancestorsOf.end()) {
        info.ancestors = cached->second;
    } else {
        info.ancestors = ReadAncestorIdentities(*pid);
        if (notifier)
            ancestorsOf[*pid] = info.ancestors;
    }
    return info;
}

// Reports a window once, however often it is mapped or listed. A window that cannot be described
// is not remembered, so a later rescan tries it again.
void X11WindowWatcher::State::Added(Window window) {
    if (known.count(window) != 0)
        return;
    const auto info = Describe(window);
    if (!info)
        return;
    known[window] = *info;
    qCDebug(lcX11) << "window created" << Qt::hex << window << Qt::dec << info->programPath.c_str();
    if (callback)
        callback(WindowChange::Created, *info);
}

void X11WindowWatcher::State::Removed(Window window) {
    auto it = known.find(window);
    if (it == known.end())
        return;
    const TopLevelWindow info = it->second;
    known.erase(it);
    const bool processHasWindows = std::any_of(known.begin(), known.end(), [&](const auto& entry) {
        return entry.second.processId == info.processId;
    });
    if (!processHasWindows)
        ancestorsOf.erase(info.processId);
    qCDebug(lcX11) << "window destroyed" << Qt::hex << window << Qt::dec
                   << info.programPath.c_str();
    if (callback)
        callback(WindowChange::Destroyed, info);
}

// Compares the current list with `known`. If `known` holds A and B and the list now has B and C, A
// is reported destroyed, B is left alone and C goes to Added.
void X11WindowWatcher::State::Rescan() {
    const std::vector<Window> now = TopLevels();
    const std::set<Window> present(now.begin(), now.end());
    // Collected first, because Removed erases from `known` and would invalidate the iterator of a
    // loop running over it.
    std::vector<Window> gone;
    for (const auto& [window, info] : known) {
        if (present.count(window) == 0)
            gone.push_back(window);
    }
    for (Window window : gone)
        Removed(window);
    for (Window window : now)
        Added(window);
}

void X11WindowWatcher::State::Handle(const XEvent& event) {
    // Asked anew for each event, so a window manager that starts or exits while watching is
    // noticed.
    const bool managed = ClientList().has_value();
    switch (event.type) {
        case PropertyNotify:
            if (event.xproperty.window == root && event.xproperty.atom == clientListAtom) {
                Rescan();
            }
            break;
        case MapNotify:
            // With a window manager the list change reports new windows, so map events count only
            // without one.
            if (!managed && event.xmap.event == root && !event.xmap.override_redirect) {
                Added(event.xmap.window);
            }
            break;
        case DestroyNotify:
            // A window manager's list may still hold it for a moment; a destroyed window is gone
            // either way.
            if (event.xdestroywindow.event == root || managed)
                Removed(event.xdestroywindow.window);
            break;
        default:
            break;
    }
}

void X11WindowWatcher::State::ReadEvents() {
    if (handling || display == nullptr)
        return;
    handling = true;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // Without a callback events are still taken off the queue, but dropped.
        if (callback)
            Handle(event);
    }
    handling = false;
}

X11WindowWatcher::X11WindowWatcher() : state_(std::make_unique<State>()) {}

// Stop still needs the display, so it must come before the close.
X11WindowWatcher::~X11WindowWatcher() {
    Stop();
    CloseQuietDisplay(state_->display);
}

bool X11WindowWatcher::Start(WindowChangeCallback callback) {
    State& s = *state_;
    if (!s.Open())
        return false;
    s.callback = std::move(callback);
    // Already watching: only the callback is replaced, while `known` and the notifier stay.
    if (s.notifier)
        return true;
    // Selected before the windows are listed, so that one appearing in between is not missed. If
    // it is in both, Added finds it in `known` and stays silent.
    XSelectInput(s.display, s.root, SubstructureNotifyMask | PropertyChangeMask);
    s.known.clear();
    // Fills `known` without calling the callback: windows that were there before are not reported
    // as created, but their end is.
    for (Window window : s.TopLevels()) {
        if (auto info = s.Describe(window))
            s.known[window] = *info;
    }
    s.notifier =
        std::make_unique<QSocketNotifier>(ConnectionNumber(s.display), QSocketNotifier::Read);
    QObject::connect(s.notifier.get(), &QSocketNotifier::activated, [&s] {
        // Counts only wakeups by the socket, not reads from the hook below.
        ++s.wakeups;
        s.ReadEvents();
    });
    // Xlib may have read events into its queue during a request of ours; the socket is then
    // quiet, so look at the queue (without a system call) before the event loop sleeps.
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        s.blockConnection =
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&s] {
                if (s.display != nullptr && s.notifier &&
                    XEventsQueued(s.display, QueuedAlready) > 0) {
                    s.ReadEvents();
                }
            });
    }
    XFlush(s.display);
    s.ReadEvents();
    return true;
}

void X11WindowWatcher::Stop() {
    State& s = *state_;
    if (s.blockConnection)
        QObject::disconnect(s.blockConnection);
    if (s.notifier) {
        s.notifier->setEnabled(false);
        s.notifier.release()->deleteLater();
    }
    if (s.display != nullptr) {
        XSelectInput(s.display, s.root, NoEventMask);
        XSync(s.display, True);
    }
    s.callback = nullptr;
    s.known.clear();
    s.ancestorsOf.clear();
}

bool X11WindowWatcher::IsActive() const {
    return state_->notifier != nullptr;
}

// Lists afresh from the server and neither reads nor changes `known`.
std::vector<TopLevelWindow> X11WindowWatcher::CurrentWindows() {
    std::vector<TopLevelWindow> result;
    if (!state_->Open())
        return result;
    for (Window window : state_->TopLevels()) {
        if (auto info = state_->Describe(window))
            result.push_back(*info);
    }
    return result;
}

std::string X11WindowWatcher::UnavailableReason() const {
    if (state_->display == nullptr && state_->unavailable.empty()) {
        // Not opened yet: find out now.
        state_->Open();
    }
    return state_->unavailable;
}

int X11WindowWatcher::WakeupCount() const {
    return state_->wakeups;
}

}  // namespace zk
