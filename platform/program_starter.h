// Starting programs and opening files for the user: a program starts as itself (its path and
// arguments as separate words, never a command line that a shell would read), detached from this
// program; any other file opens in the desktop's default application; a program that must run
// with administrator rights starts through the desktop's elevation helper.
#pragma once

#include "platform/process_control.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zk {

class EventWait;

enum class StartVerb {
    Open,   // as the user
    RunAs,  // with administrator rights (Linux: through pkexec)
};

struct StartOutcome {
    bool started = false;
    std::string error;      // for the log and the user when not started
    ProcessHandle process;  // the started process (StartProgram only)
};

class ProgramStarter {
  public:
    virtual ~ProgramStarter() = default;

    // Opens `path` as a double click would: an executable file is started detached (no
    // arguments); anything else opens in the default application for its type.
    virtual StartOutcome OpenPath(const std::string& path) = 0;

    // Starts the program `path` with `arguments` and keeps its process, to wait for it.
    virtual StartOutcome StartProgram(const std::string& path,
                                      const std::vector<std::string>& arguments,
                                      StartVerb verb) = 0;
};

std::unique_ptr<ProgramStarter> CreateProgramStarter();

// Waits until the process has ended (true) or `timeoutMs` passed or the application is closing
// down (false), while events keep flowing; uses no CPU while waiting. A process that this program
// started is reaped. An invalid handle gives false at once.
bool WaitForProcessEnd(const ProcessHandle& process, std::int64_t timeoutMs, const EventWait& wait);

}  // namespace zk
