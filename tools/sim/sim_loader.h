// The loader device of the simulated mouse, from the device's side. After the three string
// descriptor requests (in their order) the mouse leaves the bus and the loader device appears
// (VendorID 0x4B7D, ProductID 0x5E19, usage page 0xFF32, usage 0, 37-byte reports); it carries
// the flash of sim_loader_flash.h and answers `latencyMs` after each request; a reboot request
// makes it leave and the mouse return, with the version set by SetVersionAfterFlash when the
// flash was programmed. Shares no code with the program: the values below are the device's own.
//
// A loader that leaves without its reboot request after it erased the flash (the cable pulled
// during an update) leaves a mouse without firmware: plugged in again, it comes back as the
// loader device, until an update ends with the reboot request.
//
// Faults (each for the given number of times): unplug-programming (the cable is pulled at the
// next program request: the loader leaves and nothing returns until the mouse is plugged in
// again), lose-reply (a read gets no answer), late-reply (a read is answered 3500 ms late),
// flip-byte (a programmed byte flips one bit afterwards).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/hid/sim_hid_bus.h"
#include "tools/sim/sim_loader_flash.h"
#include "tools/sim/sim_mouse.h"

namespace zk::sim {

inline constexpr std::uint16_t kLoaderVendorId = 0x4B7D;
inline constexpr std::uint16_t kLoaderProductId = 0x5E19;
inline constexpr std::array<int, 3> kLoaderStringIndexes = {0xC5, 0x5A, 0xE7};
inline constexpr std::int64_t kRestartMs = 100;     // from the last request to the new device
inline constexpr std::int64_t kRebootLeaveMs = 10;  // after the reboot reply, until it leaves
inline constexpr std::int64_t kLateReplyMs = 3500;

enum class LoaderFault { UnplugWhileProgramming, LoseReply, LateReply, FlipByte };
std::optional<LoaderFault> LoaderFaultFromName(const std::string& name);

class SimLoader;

// The simulator's loader commands: "loader-version HEX" (the version the mouse reports after a
// flash), "loader-fault KIND [COUNT]" and "loader-silent-after N"; nothing for other commands.
std::optional<std::pair<bool, std::string>> LoaderControl(SimLoader& loader,
                                                          const std::vector<std::string>& args);
// The loader's fields of the simulator's dump: ',"flash":"<64 KiB as hex>","loaderPresent":B,
// "loaderRequests":N,"waitsInLoader":B' (the mouse has no firmware and starts as its loader).
std::string LoaderDumpFields(const SimLoader& loader);

class SimLoader {
  public:
    SimLoader(SimHidBus& bus, Clock& clock, SimMouse& mouse, int index = 0);
    ~SimLoader();
    SimLoader(const SimLoader&) = delete;
    SimLoader& operator=(const SimLoader&) = delete;

    // The version the mouse reports after a flash; by default it keeps its version.
    void SetVersionAfterFlash(std::uint16_t version) { versionAfterFlash_ = version; }
    void SetLatencyMs(std::int64_t ms) { latencyMs_ = ms; }
    void InjectFault(LoaderFault fault, int count = 1);
    // The loader answers `requests` more requests, then stays present but silent (ignoring even
    // the reboot request) until it is unplugged; negative: never.
    void SetSilentAfter(int requests) { silentAfter_ = requests; }
    void ClearFaults() { faults_.clear(); }

    // The cable: plugging in brings the mouse, or its loader when the mouse has no firmware;
    // unplugging pulls whichever of the two is there.
    void Plug();
    void Unplug();

    bool LoaderPresent() const { return present_; }
    bool WaitsInLoader() const { return waitsInLoader_; }
    SimLoaderFlash& Flash() { return flash_; }
    const SimLoaderFlash& Flash() const { return flash_; }
    int RequestCount() const { return requests_; }
    std::string Path() const;

  private:
    class Endpoint;

    std::optional<std::string> OnMouseString(int index);
    int OnOutput(std::span<const std::uint8_t> report);
    bool TakeFault(LoaderFault fault);
    void Appear();
    void Leave(bool mouseReturns);
    // Runs `action` after `delayMs` on the clock; cancelled when the loader is destroyed.
    void Schedule(std::int64_t delayMs, std::function<void()> action);

    SimHidBus* bus_;
    Clock* clock_;
    SimMouse* mouse_;
    int index_;
    std::unique_ptr<Endpoint> endpoint_;
    SimLoaderFlash flash_;
    bool present_ = false;
    bool switching_ = false;
    bool flashed_ = false;
    bool erased_ = false;         // since the loader appeared
    bool waitsInLoader_ = false;  // the flash was left half written
    std::size_t stringStep_ = 0;
    std::optional<std::uint16_t> versionAfterFlash_;
    std::int64_t latencyMs_ = 0;
    int requests_ = 0;
    int silentAfter_ = -1;
    std::map<LoaderFault, int> faults_;
    std::vector<ClockTimerId> pending_;
};

}  // namespace zk::sim
