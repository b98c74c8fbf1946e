// Handles on running processes: open one by id or by one of its windows, wait for its end with
// a timeout, end it by force.
#pragma once

#include <cstdint>

namespace zk {

// An open process (on Linux a process file descriptor, which stays tied to that very process even
// if its id is reused). Move-only; closes itself.
class ProcessHandle {
  public:
    ProcessHandle() = default;
    ProcessHandle(int64_t processId, int nativeHandle);
    ~ProcessHandle();
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    bool IsValid() const { return native_ >= 0; }
    int64_t ProcessId() const { return processId_; }
    // The descriptor that becomes readable when the process ends (-1 when not valid).
    int NativeHandle() const { return native_; }
    void Close();

  private:
    int64_t processId_ = 0;
    int native_ = -1;
};

// Opens the process with the given id; not valid when it does not exist or cannot be opened.
ProcessHandle OpenProcessById(int64_t processId);

// Opens the process that owns the given top-level window (the desktop's window id); not valid
// when the owner cannot be found.
ProcessHandle OpenWindowProcess(uint64_t window);

// Waits at most `timeoutMs` for the process to end. True when the wait timed out (the process
// still runs), false when it ended, the wait failed or the handle is not valid (then without
// waiting). The outcome is written to the debug log.
bool QorWindow_IsProcessExist(const ProcessHandle& process, int timeoutMs);

// Ends the process by force. False when it could not be signalled.
bool TerminateProcess(const ProcessHandle& process);

}  // namespace zk
