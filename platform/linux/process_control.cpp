/*
 * Refers to processes through pidfds, so waiting and killing act on the process that was opened
 * even if its number is reused later. A ProcessHandle owns its descriptor; the functions that take
 * one only borrow it. Failing to open gives an empty handle.
 */
#include "platform/process_control.h"

#include "platform/linux/desktop_log.h"
#include "platform/linux/x11_errors.h"
#include "platform/linux/x11_window_process.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace zk {

ProcessHandle::ProcessHandle(int64_t processId, int nativeHandle)
    : processId_(processId), native_(nativeHandle) {}

ProcessHandle::~ProcessHandle() {
    Close();
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : processId_(other.processId_), native_(other.native_) {
    // Without this the destructor of the moved-from handle would close the descriptor that now
    // belongs here.
    other.native_ = -1;
    other.processId_ = 0;
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    // Moving a handle onto itself would otherwise close its descriptor and lose it.
    if (this != &other) {
        Close();
        processId_ = other.processId_;
        native_ = other.native_;
        other.native_ = -1;
        other.processId_ = 0;
    }
    return *this;
}

void ProcessHandle::Close() {
    if (native_ >= 0)
        ::close(native_);
    // Makes a second Close do nothing.
    native_ = -1;
}

ProcessHandle OpenProcessById(int64_t processId) {
    if (processId <= 0)
        return {};
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0));
    if (fd < 0) {
        qCDebug(lcProcess) << "cannot open process" << processId << ":" << std::strerror(errno);
        return {};
    }
    return ProcessHandle(processId, fd);
}

ProcessHandle OpenWindowProcess(uint64_t window) {
    Display* display = OpenQuietDisplay();
    if (display == nullptr)
        return {};
    const auto pid = ProcessIdOfWindow(display, static_cast<unsigned long>(window));
    // The connection serves only the lookup and is closed on both outcomes, before the result is
    // checked.
    CloseQuietDisplay(display);
    if (!pid)
        return {};
    return OpenProcessById(*pid);
}

// A pidfd turns readable when its process ends, even before it is reaped, so a poll that times out
// means it still runs. False also covers an invalid handle and a failed poll.
bool QorWindow_IsProcessExist(const ProcessHandle& process, int timeoutMs) {
    if (!process.IsValid())
        return false;
    pollfd entry{process.NativeHandle(), POLLIN, 0};
    int result = 0;
    do {
        // A negative timeout becomes 0, so -1 asks for the present state instead of blocking
        // without limit.
        result = ::poll(&entry, 1, timeoutMs < 0 ? 0 : timeoutMs);
    } while (result < 0 && errno == EINTR);
    if (result == 0) {
        qCDebug(lcProcess) << "QorWindow_IsProcessExist---return WAIT_TIMEOUT";
        return true;
    }
    if (result > 0) {
        qCDebug(lcProcess) << "QorWindow_IsProcessExist---return WAIT_OBJECT_0";
        return false;
    }
    qCDebug(lcProcess) << "QorWindow_IsProcessExist---return WAIT_FAIL" << std::strerror(errno);
    return false;
}

bool TerminateProcess(const ProcessHandle& process) {
    if (!process.IsValid())
        return false;
    // True means that SIGKILL was sent; the process may take a moment longer to end, which the
    // same handle can be polled for.
    if (::syscall(SYS_pidfd_send_signal, process.NativeHandle(), SIGKILL, nullptr, 0) != 0) {
        qCWarning(lcProcess) << "cannot end process" << process.ProcessId() << ":"
                             << std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace zk
