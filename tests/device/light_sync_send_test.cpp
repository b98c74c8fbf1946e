// Sending the light-sync record: which devices are addressed, which get the record and which
// are told to end the effect; the 48 record bytes as they reach a device that takes part.
#include "device/light_sync_send.h"

#include <gtest/gtest.h>

#include "device/device_wiring.h"
#include "device/mouse_driver.h"
#include "platform/fakes/fake_desktop_mouse_settings.h"
#include "support/light_sync_test_device.h"
#include "support/temp_dir.h"
#include "tools/sim/sim_control.h"

namespace zk {
namespace {

struct Rig {
    Rig() : mouse(world.AddMouse(0x0100)) {
        world.Bus().Attach(&keyboard);
        world.Bus().Attach(&mousePad);
        hid = std::make_unique<HidController>(world.Bus().CreateBackend());
        keyboardDevice = std::make_unique<test::LightSyncTestDevice>(0x1001, 1, hid.get(),
                                                                     EventWait(clock), &host);
        mousePadDevice = std::make_unique<test::LightSyncTestDevice>(0x1004, 4, hid.get(),
                                                                     EventWait(clock), &host);
        mouseDevice = std::make_unique<Qx740rDriver>(hid.get(), EventWait(clock), dir.path(),
                                                     &desktop, &host);
        wiring = ConnectDevice(*hid, *mouseDevice, [](int) {});
        mouse.Plug();
        for (DeviceDriver* d : Devices())
            d->CheckDevice();
    }
    ~Rig() {
        wiring.Disconnect();
        world.Bus().Detach(&keyboard);
        world.Bus().Detach(&mousePad);
    }
    std::vector<DeviceDriver*> Devices() {
        return {keyboardDevice.get(), mouseDevice.get(), mousePadDevice.get()};
    }
    size_t MouseTraffic() { return mouse.Traffic().size(); }

    FakeClock clock;
    test::TempDir dir;
    sim::SimWorld world{clock};
    sim::SimMouse& mouse;
    test::LightSyncEndpoint keyboard{0x1001, "sim/keyboard"};
    test::LightSyncEndpoint mousePad{0x1004, "sim/mousepad"};
    std::unique_ptr<HidController> hid;
    FakeDesktopMouseSettings desktop;
    DeviceHost host;
    std::unique_ptr<test::LightSyncTestDevice> keyboardDevice;
    std::unique_ptr<test::LightSyncTestDevice> mousePadDevice;
    std::unique_ptr<Qx740rDriver> mouseDevice;
    DeviceWiring wiring;
};

std::vector<uint8_t> Report(int final, int detail, const LightSyncData* record) {
    std::vector<uint8_t> r = {test::kLightSyncReportId, static_cast<uint8_t>(final),
                              static_cast<uint8_t>(detail),
                              static_cast<uint8_t>(record != nullptr)};
    r.resize(4 + LightSyncData::kSize);
    if (record != nullptr)
        std::copy(record->bytes.begin(), record->bytes.end(), r.begin() + 4);
    return r;
}

TEST(LightSyncSendTest, TheRecordReachesTheDevicesThatTakePart) {
    Rig rig;
    ASSERT_TRUE(rig.keyboardDevice->IsPlugged());
    ASSERT_TRUE(rig.mouseDevice->IsPlugged());
    const auto devices = rig.Devices();
    EXPECT_EQ(LightSyncDeviceTypes(devices), 1 | 4);  // the mouse does not take part

    LightSyncData record = LightSyncData::Defaults();
    record.SetDeviceMask(1);  // keyboards only
    rig.keyboard.features.clear();
    const size_t mouseTraffic = rig.MouseTraffic();
    SendLightSyncToDevices(devices, &record, 1, 0, -1);
    ASSERT_EQ(rig.keyboard.features.size(), 1u);
    EXPECT_EQ(rig.keyboard.features[0], Report(1, 0, &record));
    // Addressed but not in the record's mask: told to end the effect.
    ASSERT_EQ(rig.mousePad.features.size(), 1u);
    EXPECT_EQ(rig.mousePad.features[0], Report(0, 0, nullptr));
    EXPECT_EQ(rig.MouseTraffic(), mouseTraffic);

    // A preview for one device type addresses only that type's devices.
    SendLightSyncToDevices(devices, &record, 0, 1, 2);
    EXPECT_EQ(rig.keyboard.features.size(), 1u);
    ASSERT_EQ(rig.mousePad.features.size(), 2u);
    EXPECT_EQ(rig.mousePad.features[1], Report(0, 0, nullptr));
    SendLightSyncToDevices(devices, &record, 0, 1, 1);  // the mouse type: nobody that takes part
    EXPECT_EQ(rig.keyboard.features.size(), 1u);
    EXPECT_EQ(rig.mousePad.features.size(), 2u);

    // Cancelling a preview: every device drops it.
    SendLightSyncToDevices(devices, nullptr, 0, 0, -1);
    EXPECT_EQ(rig.keyboard.features.back(), Report(0, 0, nullptr));
    EXPECT_EQ(rig.mousePad.features.back(), Report(0, 0, nullptr));
    EXPECT_EQ(rig.MouseTraffic(), mouseTraffic);

    // A device that is gone is not sent to and no longer counts as present.
    rig.world.Bus().Detach(&rig.keyboard);
    rig.world.Bus().NotifyChange();
    rig.keyboardDevice->CheckDevice();
    EXPECT_EQ(LightSyncDeviceTypes(devices), 4);
}

}  // namespace
}  // namespace zk
