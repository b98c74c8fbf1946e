// The mouse driver on the simulated mouse, in process, on a fake clock: the rig the driver tests
// share.
#pragma once

#include <memory>
#include <vector>

#include "device/device_wiring.h"
#include "device/mouse_driver.h"
#include "platform/fakes/fake_desktop_mouse_settings.h"
#include "support/posted_events.h"
#include "support/temp_dir.h"
#include "tools/sim/sim_control.h"

namespace zk::test {

inline std::vector<int> Repeat(int command, int times) {
    return std::vector<int>(times, command);
}

inline std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

class RecordingHost : public DeviceHost {
  public:
    void PostButtonAction(const ButtonActionRequest& request) override {
        actions.push_back(request);
    }
    bool IsHeldByLoader(const DeviceDriver&) const override {
        ++loaderAsked;
        return loaderHolds;
    }
    void ProfileSaveFailed(const std::string& path) override { unsaved.push_back(path); }
    std::vector<ButtonActionRequest> actions;
    std::vector<std::string> unsaved;
    bool loaderHolds = false;
    mutable int loaderAsked = 0;
};

struct MouseRig {
    explicit MouseRig(std::uint16_t version = 0x0100) : mouse(world.AddMouse(version)) {
        hid = std::make_unique<HidController>(world.Bus().CreateBackend());
        dev = std::make_unique<Qx740rDriver>(hid.get(), EventWait(clock), dir.path(), &desktop,
                                             &host);
        wiring = ConnectDevice(*hid, *dev, [this](int r) { checks.push_back(r); });
    }
    ~MouseRig() { wiring.Disconnect(); }

    std::vector<std::uint8_t> MouseSettings() {
        return {mouse.Settings().begin(), mouse.Settings().end()};
    }
    ProfileImage& Profile(int i) { return dev->Model().profiles[static_cast<std::size_t>(i)]; }
    // A new driver object on the same folder and bus, as after a restart of the program.
    void Restart() {
        wiring.Disconnect();
        dev.reset();
        dev = std::make_unique<Qx740rDriver>(hid.get(), EventWait(clock), dir.path(), &desktop,
                                             &host);
        wiring = ConnectDevice(*hid, *dev, [this](int r) { checks.push_back(r); });
    }
    // The mouse's memory equals profile i's device image and settings.
    bool MouseHolds(int i) {
        const ProfileImage& p = Profile(i);
        return std::equal(p.deviceImage.begin(), p.deviceImage.end(), mouse.Buttons().begin()) &&
               std::equal(p.settings.bytes.begin(), p.settings.bytes.end(),
                          mouse.Settings().begin());
    }
    // Runs the queued device changes and reports (arrival reads run inside).
    void Settle() { test::DeliverPostedEvents(); }
    // Sends a 63-byte report 4 as if the mouse had sent it.
    bool Inject(std::vector<std::uint8_t> data) {
        data.resize(63);
        return dev->DispatchInput(dev->Device(), 4, data);
    }

    FakeClock clock;
    test::TempDir dir;
    sim::SimWorld world{clock};
    sim::SimMouse& mouse;
    std::unique_ptr<HidController> hid;
    FakeDesktopMouseSettings desktop;
    RecordingHost host;
    std::unique_ptr<Qx740rDriver> dev;
    DeviceWiring wiring;
    std::vector<int> checks;
};

}  // namespace zk::test
