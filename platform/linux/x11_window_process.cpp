/*
 * Answers two questions about a window's owner: its process id and, from that id, its program
 * file. Each id lookup yields an empty optional when it learns nothing, so ProcessIdOfWindow can
 * try the server's answer first and then the window's property. The file keeps no state, and the
 * caller supplies the open display.
 */
#include "platform/linux/x11_window_process.h"

#include <filesystem>
#include <system_error>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

namespace zk {
namespace {

std::optional<int> NetWmPid(Display* display, Window window) {
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<int> pid;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1 && data != nullptr) {
        // Xlib hands over format-32 items as an array of long, 8 bytes each on 64-bit Linux, so
        // reading through an int or uint32_t pointer would be wrong.
        const long value = *reinterpret_cast<long*>(data);
        if (value > 0)
            pid = static_cast<int>(value);
    }
    // Data can also be returned when the type or count did not match, so it is freed outside the
    // check.
    if (data != nullptr)
        XFree(data);
    return pid;
}

std::optional<int> ClientPid(Display* display, Window window) {
    int event = 0;
    int error = 0;
    if (!XResQueryExtension(display, &event, &error))
        return std::nullopt;
    XResClientIdSpec clientId{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    if (XResQueryClientIds(display, 1, &clientId, &count, &values) != Success)
        return std::nullopt;
    std::optional<int> pid;
    // Stops at the first positive process id; entries of other id types are passed over.
    for (long i = 0; i < count && !pid; ++i) {
        if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID) {
            const pid_t value = XResGetClientPid(&values[i]);
            if (value > 0)
                pid = value;
        }
    }
    XResClientIdsDestroy(count, values);
    return pid;
}

}  // namespace

std::optional<int> ProcessIdOfWindow(Display* display, unsigned long window) {
    // The server knows which process its client is; the window's own claim is only a claim, and
    // names the wrong process across process-id namespaces (a Flatpak sandbox, a remote client).
    if (auto pid = ClientPid(display, window))
        return pid;
    return NetWmPid(display, window);
}

std::string ExecutablePathOfProcess(int processId) {
    std::error_code error;
    // The error_code overload does not throw, so a process that has just ended gives an empty
    // path.
    const auto path =
        std::filesystem::read_symlink("/proc/" + std::to_string(processId) + "/exe", error);
    if (error)
        return {};
    return path.string();
}

}  // namespace zk
