// Starting programs on Linux with posix_spawn (the path and arguments go to the program as they
// are; no shell ever reads them). Detached programs are started through an intermediate child
// that exits at once, so they are not this program's children. Other files open with xdg-open;
// elevation goes through pkexec.
#pragma once

#include "platform/program_starter.h"

namespace zk {

class PosixProgramStarter : public ProgramStarter {
  public:
    // `opener` opens non-executable files ("xdg-open"), `elevator` starts elevated programs
    // ("pkexec"); each is looked up in PATH when it has no slash.
    explicit PosixProgramStarter(std::string opener = "xdg-open", std::string elevator = "pkexec");

    StartOutcome OpenPath(const std::string& path) override;
    StartOutcome StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                              StartVerb verb) override;

  private:
    std::string opener_;
    std::string elevator_;
};

// The full path of `program`: itself when it holds a slash, else the first executable file of
// that name in PATH; empty when none.
std::string FindProgram(const std::string& program);

}  // namespace zk
