// Which process owns an X11 window: the X-Resource extension's answer for the window's client
// (the server's own knowledge), or, where the server cannot tell (a remote client, no
// X-Resource), the window's _NET_WM_PID property. And the program file of a process.
#pragma once

#include <optional>
#include <string>

using Display = struct _XDisplay;

namespace zk {

std::optional<int> ProcessIdOfWindow(Display* display, unsigned long window);

// Full path of the process's executable ("/proc/PID/exe"); empty when it cannot be read (the
// process ended or belongs to another user).
std::string ExecutablePathOfProcess(int processId);

}  // namespace zk
