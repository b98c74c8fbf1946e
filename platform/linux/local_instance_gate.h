// The instance gate on Linux: an advisory lock (flock) on a file in the user's private runtime
// folder, released by the kernel when the process ends however it ends, and a local socket beside
// it. Both ends check the other's user through the socket's peer credentials, and the socket lives
// in a folder that only the user can enter.
#pragma once

#include "platform/instance_gate.h"

#include <filesystem>
#include <memory>

namespace zk {

class LocalInstanceGate : public InstanceGate {
  public:
    // `folder`: where the lock and the socket live (empty: the user's runtime folder).
    explicit LocalInstanceGate(const std::string& name, std::filesystem::path folder = {});
    ~LocalInstanceGate() override;

    bool TryLock() override;
    bool OpenEndpoint(std::function<void(const InstanceMessage&)> handler) override;
    std::optional<ProcessHandle> SendToRunningInstance(const InstanceMessage& message) override;
    // A second lock file beside the first, held while busy.
    void SetBusy(bool busy) override;
    bool RunningInstanceBusy() override;

    std::filesystem::path SocketPath() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The user's private runtime folder: $XDG_RUNTIME_DIR when it is a folder of this user that
// nobody else may enter, else a folder "zarkemo-UID" in the temporary folder, created with the
// same rights (and refused when someone else owns it). Empty when neither can be had.
std::filesystem::path PrivateRuntimeFolder();

}  // namespace zk
