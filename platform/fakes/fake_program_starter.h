// A program starter that records what it was asked to open or start and answers as the test
// says. Started processes have no handle (waiting for them fails at once).
#pragma once

#include "platform/program_starter.h"

#include <string>
#include <vector>

namespace zk {

class FakeProgramStarter : public ProgramStarter {
  public:
    struct Start {
        std::string path;
        std::vector<std::string> arguments;
        StartVerb verb;
        bool operator==(const Start&) const = default;
    };

    StartOutcome OpenPath(const std::string& path) override {
        opened.push_back(path);
        return Outcome();
    }
    StartOutcome StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                              StartVerb verb) override {
        started.push_back({path, arguments, verb});
        return Outcome();
    }

    // Empty: every start succeeds; otherwise every start fails with this text.
    std::string failure;
    std::vector<std::string> opened;
    std::vector<Start> started;

  private:
    StartOutcome Outcome() const {
        StartOutcome outcome;
        outcome.started = failure.empty();
        outcome.error = failure;
        return outcome;
    }
};

}  // namespace zk
