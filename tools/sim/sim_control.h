// The simulator's world (a bus, the mice on it) and its control commands, shared by the
// in-process tests and the zarkemo-sim program:
//   plug | unplug | version HEX | dpi-button | report-rate-button | button-action CODE |
//   press N (button 1..16) | fault KIND [COUNT] [skip N] [command C] | clear-faults |
//   clear-traffic | latency MS | add-mouse [HEX] | dump | loader-version HEX |
//   loader-fault KIND [COUNT]
// Fault kinds: lose-echo, late-echo, wrong-echo, bad-sum, unplug, short-write, write-error,
// wrong-id, wrong-length, replug, status-during-read; "skip N" lets N matching commands pass
// first, "command C" matches only command number C.
// Commands act on the first mouse. `dump` answers one JSON object with "version", "plugged",
// "settings" (hex), "buttons" (hex), "traffic" (the command numbers received, in order),
// "trafficLog" (per command: "command", "address" and "length" as numbers, "data" as hex),
// "hostEvents" (what pressed buttons sent the PC: "button", "event", and "code" or "ms"), "flash"
// (the loader's 64 KiB, hex) and "loaderPresent".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/hid/sim_hid_bus.h"
#include "tools/sim/sim_loader.h"
#include "tools/sim/sim_mouse.h"

namespace zk::sim {

struct ControlResult {
    bool ok = false;
    std::string text;  // the answer, or why the command was refused
};

class SimWorld {
  public:
    explicit SimWorld(Clock& clock) : clock_(&clock) {}

    SimHidBus& Bus() { return bus_; }
    Clock& WorldClock() { return *clock_; }
    // Adds a mouse (not yet plugged in) and returns it.
    SimMouse& AddMouse(std::uint16_t version = 0x0100);
    SimMouse& Mouse(std::size_t i = 0) { return *mice_.at(i); }
    std::size_t MouseCount() const { return mice_.size(); }
    // The loader device that mouse i turns into for a firmware update.
    SimLoader& Loader(std::size_t i = 0) { return *loaders_.at(i); }

    ControlResult Control(const std::vector<std::string>& args);

  private:
    Clock* clock_;
    SimHidBus bus_;
    std::vector<std::unique_ptr<SimMouse>> mice_;
    std::vector<std::unique_ptr<SimLoader>> loaders_;  // one per mouse, destroyed first
};

std::string DumpJson(const SimMouse& mouse);

}  // namespace zk::sim
