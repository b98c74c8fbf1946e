// The controller knows a device by its path together with its vendor, product and version, and
// by the removals the backend reports: a hidraw node that the system gives to the next device
// within one batch of changes must not keep the held device "plugged" on a stale handle.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/hid/hid_controller.h"

namespace zk {
namespace {

// A backend whose device list and removals the test sets before each change.
class ScriptedBackend : public HidBackend {
  public:
    struct State {
        std::vector<HidDeviceInfo> devices;
        std::vector<std::string> removed;
        std::vector<std::string> opened, closed;
        ChangeHandler onChange;
    };
    explicit ScriptedBackend(State& state) : s_(state) {}
    void Start(ChangeHandler onChange, InputHandler) override { s_.onChange = std::move(onChange); }
    std::vector<HidDeviceInfo> Enumerate() override { return s_.devices; }
    std::vector<std::string> TakeRemovedPaths() override { return std::exchange(s_.removed, {}); }
    HidOpenResult Open(const std::string& path) override {
        s_.opened.push_back(path);
        return HidOpenResult::kOpened;
    }
    void Close(const std::string& path) override { s_.closed.push_back(path); }
    int Write(const std::string&, std::span<const std::uint8_t> r) override {
        return static_cast<int>(r.size());
    }
    bool SetFeature(const std::string&, std::span<const std::uint8_t>) override { return true; }
    int GetFeature(const std::string&, std::span<std::uint8_t>) override { return -1; }
    HidStringResult IndexedString(const std::string&, int) override { return {}; }
    std::string Name() const override { return "scripted"; }

  private:
    State& s_;
};

HidDeviceInfo Info(std::string path, std::uint16_t product, std::uint16_t version) {
    // One vendor collection with an 8-byte input report.
    return {std::move(path),
            {0x3C5A, product, version},
            "",
            {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x08, 0x09, 0x01, 0x81,
             0x02, 0xC0}};
}

TEST(HidIdentityTest, AReusedPathIsANewDevice) {
    constexpr std::uint16_t kMouse = 0x2E47, kLoader = 0x2E48;
    struct Case {
        const char* what;
        HidDeviceInfo after;
        bool removalReported;
        bool heldStaysPlugged;
    };
    const Case cases[] = {
        {"the mouse leaves and its loader gets the node", Info("/dev/hidraw3", kLoader, 0x0100),
         false, false},
        {"the mouse comes back with another firmware version", Info("/dev/hidraw3", kMouse, 0x0105),
         false, false},
        {"a quick replug of the same mouse, removal reported", Info("/dev/hidraw3", kMouse, 0x0100),
         true, false},
        {"another device changed; the mouse stayed", Info("/dev/hidraw3", kMouse, 0x0100), false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedBackend::State state;
        state.devices = {Info("/dev/hidraw3", kMouse, 0x0100)};
        HidController ctl(std::make_unique<ScriptedBackend>(state));
        QSignalSpy changes(&ctl, &HidController::DeviceChange);
        HidDevice* held = ctl.CheckOutByCallback(
            [&](HidDevice& d) { return d.Attributes().productId == kMouse; });
        ASSERT_NE(held, nullptr);

        state.devices = {c.after};
        if (c.removalReported) {
            state.removed = {"/dev/hidraw3"};
        }
        state.onChange();
        if (changes.isEmpty()) {
            ASSERT_TRUE(changes.wait(10000));  // the notice may come as a queued event
        }
        EXPECT_EQ(c.heldStaysPlugged, HidIsUsable(held));
        if (c.heldStaysPlugged) {
            EXPECT_EQ(1u, ctl.Devices().size());
            EXPECT_TRUE(state.closed.empty());
            continue;
        }
        // The stale handle was closed; the device that holds the path now is listed and free.
        EXPECT_EQ(std::vector<std::string>{"/dev/hidraw3"}, state.closed);
        ASSERT_EQ(2u, ctl.Devices().size());
        const HidDevice* now = ctl.Devices()[1];
        EXPECT_TRUE(now->IsPluggedIn());
        EXPECT_FALSE(now->IsCheckedOut());
        EXPECT_EQ(c.after.attributes, now->Attributes());
        ctl.CheckIn(held);
        ASSERT_EQ(1u, ctl.Devices().size());
        EXPECT_EQ(std::vector<std::string>{"/dev/hidraw3"}, state.closed);  // not closed again
        HidDevice* next = ctl.CheckOutByCallback([](HidDevice&) { return true; });
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(c.after.attributes, next->Attributes());
    }
}

}  // namespace
}  // namespace zk
