// An instance gate in memory: the test decides whether another instance holds the lock, records
// what a second instance sends, and delivers messages to the endpoint as a second instance would
// (with the receiver's check of guard and code).
#pragma once

#include "platform/instance_gate.h"

#include <vector>

namespace zk {

class FakeInstanceGate : public InstanceGate {
  public:
    bool TryLock() override {
        if (otherInstanceRuns)
            return false;
        locked = true;
        return true;
    }
    bool OpenEndpoint(std::function<void(const InstanceMessage&)> handler) override {
        handler_ = std::move(handler);
        endpointOpen = true;
        return true;
    }
    std::optional<ProcessHandle> SendToRunningInstance(const InstanceMessage& message) override {
        sent.push_back(message);
        if (!otherInstanceListens)
            return std::nullopt;
        return ProcessHandle();
    }

    // A second instance's message arriving; false when the endpoint is closed or the message
    // is refused.
    bool Deliver(const InstanceMessage& message) {
        if (!endpointOpen || !handler_ || !IsAcceptedInstanceMessage(message))
            return false;
        handler_(message);
        return true;
    }

    bool otherInstanceRuns = false;     // its lock is taken
    bool otherInstanceListens = false;  // its endpoint answers
    bool locked = false;
    bool endpointOpen = false;
    std::vector<InstanceMessage> sent;

  private:
    std::function<void(const InstanceMessage&)> handler_;
};

}  // namespace zk
