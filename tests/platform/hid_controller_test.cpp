#include "platform/hid/hid_controller.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/hid/sim_hid_bus.h"
#include "support/posted_events.h"

namespace zk {
namespace {

// A device described as data: it records what the host sent.
class FakeEndpoint : public SimHidEndpoint {
  public:
    FakeEndpoint(std::string path, std::uint16_t pid) : path_(std::move(path)), pid_(pid) {}
    HidDeviceInfo Info() const override {
        // The capability checks in the first test (report id 2, lengths of 8, one output value
        // cap) rest on these bytes, so change them together.
        return {path_, {0x1234, pid_, 0x0102}, "Fake", {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,
                                                        0x85, 0x02, 0x75, 0x08, 0x95, 0x07, 0x09,
                                                        0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02,
                                                        0x09, 0x01, 0xB1, 0x02, 0xC0}};
    }
    bool IsPlugged() const override { return plugged; }
    int OnOutputReport(std::span<const std::uint8_t> r) override {
        writes.emplace_back(r.begin(), r.end());
        return static_cast<int>(r.size());
    }
    bool OnSetFeature(std::span<const std::uint8_t> r) override {
        feature.assign(r.begin(), r.end());
        return true;
    }
    // Answers with what OnSetFeature stored last, id byte included. With nothing stored it copies
    // nothing and returns 0.
    int OnGetFeature(std::span<std::uint8_t> r) override {
        std::copy(feature.begin(), feature.begin() + std::min(feature.size(), r.size()), r.begin());
        return static_cast<int>(feature.size());
    }
    std::optional<std::string> OnIndexedString(int i) override {
        return i == 2 ? std::optional<std::string>("two") : std::nullopt;
    }

    // The tests follow each flip with NotifyChange, which makes the controller compare its list
    // with the bus again.
    bool plugged = true;
    std::vector<std::vector<std::uint8_t>> writes;
    std::vector<std::uint8_t> feature;

  private:
    std::string path_;
    std::uint16_t pid_;
};

TEST(HidControllerTest, CheckOutIoAndCheckInAcrossUnplug) {
    SimHidBus bus;
    // Both endpoints share product id 1, so the predicate below matches either and only the path
    // tells them apart. The bus gets plain pointers to them; ctl is declared later and so is
    // destroyed first.
    FakeEndpoint a("a", 1), b("b", 1);
    bus.Attach(&a);
    bus.Attach(&b);
    HidController ctl(bus.CreateBackend());
    QSignalSpy changes(&ctl, &HidController::DeviceChange);
    QSignalSpy data(&ctl, &HidController::DeviceData);

    ASSERT_EQ(ctl.Devices().size(), 2u);
    auto any = [](HidDevice& d) { return d.Attributes().productId == 1; };
    HidDevice* first = ctl.CheckOutByCallback(any);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Path(), "a");
    EXPECT_EQ(first->Caps().inputReportByteLength, 8);
    EXPECT_EQ(first->Caps().featureReportByteLength, 8);
    EXPECT_TRUE(HidHasInputReport(first, 2));
    EXPECT_FALSE(HidHasInputReport(first, 4));
    EXPECT_EQ(HidValueCapCount(first, HidReportType::Output), 1);
    // A held device is not offered again: the next check-out takes the other one.
    HidDevice* second = ctl.CheckOutByCallback(any);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Path(), "b");
    EXPECT_EQ(ctl.CheckOutByCallback(any), nullptr);

    const std::uint8_t out[] = {2, 9, 8};
    // The count includes the id byte: one id and two data bytes give 3.
    EXPECT_EQ(first->WriteOutputReport(out), 3);
    ASSERT_EQ(a.writes.size(), 1u);
    const std::uint8_t feat[] = {2, 5, 5, 5};
    EXPECT_TRUE(first->SetFeature(feat));
    // The first byte names the report to fetch. The rest start at zero, so a 5 in got[3] must come
    // from the feature stored above.
    std::uint8_t got[4] = {2};
    EXPECT_EQ(first->GetFeature(got), 4);
    EXPECT_EQ(got[3], 5);
    EXPECT_EQ(first->IndexedString(2), "two");
    EXPECT_EQ(first->IndexedString(3), std::nullopt);

    // Input reports reach only checked-out devices, without the id byte.
    const std::uint8_t in[] = {2, 0xAA, 0xBB};
    bus.SendInput(a, in);
    test::DeliverPostedEvents();
    ASSERT_EQ(data.size(), 1);
    EXPECT_EQ(data[0][1].value<quint8>(), 2);
    EXPECT_EQ(data[0][2].toByteArray(), QByteArray("\xAA\xBB"));
    ctl.CheckIn(second);
    // The count stays at 1 because b was checked in before it sent this report.
    bus.SendInput(b, in);
    test::DeliverPostedEvents();
    EXPECT_EQ(data.size(), 1);

    // Unplugged while held: listed as unplugged, I/O fails, gone after check-in.
    a.plugged = false;
    bus.NotifyChange();
    test::DeliverPostedEvents();
    EXPECT_EQ(changes.size(), 1);
    EXPECT_FALSE(first->IsPluggedIn());
    EXPECT_TRUE(first->IsCheckedOut());
    EXPECT_FALSE(HidIsUsable(first));
    EXPECT_EQ(first->WriteOutputReport(out), -1);
    // The two entries are b and the unplugged a, which stays listed because it is still held.
    EXPECT_EQ(ctl.Devices().size(), 2u);
    ctl.CheckIn(first);
    EXPECT_EQ(ctl.Devices().size(), 1u);

    // Plugged in again: a new device object that can be checked out.
    a.plugged = true;
    bus.NotifyChange();
    // Posted events need not run first: the list is already up to date, only the signal is queued.
    HidDevice* again = ctl.CheckOutByCallback([](HidDevice& d) { return d.Path() == "a"; });
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(HidIsUsable(again));
}

TEST(HidControllerTest, ChangesAndReportsArriveFromTheEventLoopInOrder) {
    SimHidBus bus;
    FakeEndpoint a("a", 1);
    bus.Attach(&a);
    HidController ctl(bus.CreateBackend());
    auto byPath = [](HidDevice& d) { return d.Path() == "a"; };
    HidDevice* held = ctl.CheckOutByCallback(byPath);
    ASSERT_NE(held, nullptr);
    // One log for both signals, so their order relative to each other can be checked.
    std::vector<std::string> seen;
    QObject::connect(&ctl, &HidController::DeviceChange, [&] { seen.push_back("change"); });
    QObject::connect(
        &ctl, &HidController::DeviceData, [&](HidDevice* d, quint8, const QByteArray& bytes) {
            // Compares object identity, not path. Report {2, 0x01} from the held device is logged
            // as "held 01", its id left out.
            seen.push_back((d == held ? "held " : "other ") + bytes.toHex().toStdString());
        });

    const std::uint8_t x[] = {2, 0x01};
    const std::uint8_t y[] = {2, 0x02};
    bus.SendInput(a, x);
    bus.NotifyChange();
    bus.SendInput(a, y);
    EXPECT_TRUE(seen.empty());  // nothing runs inside the backend's call
    test::DeliverPostedEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"held 01", "change", "held 02"}));

    // A report read before a quick replug belongs to the old connection: the device object of
    // the new one never gets it, even under the same path.
    seen.clear();
    bus.SendInput(a, x);
    a.plugged = false;
    bus.NotifyChange();
    EXPECT_FALSE(held->IsPluggedIn());  // the list follows the backend at once
    a.plugged = true;
    bus.NotifyChange();
    ctl.CheckIn(held);
    // The handler captured held by reference, so from here "held" in the log means the new object.
    held = ctl.CheckOutByCallback(byPath);
    ASSERT_NE(held, nullptr);
    bus.SendInput(a, y);
    test::DeliverPostedEvents();
    // The first report leaves no entry, not even as "other 01", and the two notices are not merged
    // into one.
    EXPECT_EQ(seen, (std::vector<std::string>{"change", "change", "held 02"}));
}

// Two programs on one bus: the device is one program's alone while it has it checked out; the
// other is told it is held and offered it again by a device change once it is free.
TEST(HidControllerTest, ADeviceCheckedOutByOneProgramIsHeldForTheOther) {
    SimHidBus bus;
    FakeEndpoint a("a", 1);
    bus.Attach(&a);
    HidController first(bus.CreateBackend());
    HidController second(bus.CreateBackend());
    auto any = [](HidDevice&) { return true; };
    HidDevice* mine = first.CheckOutByCallback(any);
    ASSERT_NE(mine, nullptr);

    QSignalSpy changes(&second, &HidController::DeviceChange);
    EXPECT_EQ(second.CheckOutByCallback(any), nullptr);
    ASSERT_EQ(second.Devices().size(), 1u);
    EXPECT_TRUE(second.Devices()[0]->HeldElsewhere());
    EXPECT_FALSE(second.Devices()[0]->AccessRefused());
    // Nothing reached the device from the program that does not hold it.
    EXPECT_TRUE(a.writes.empty());

    first.CheckIn(mine);
    ASSERT_TRUE(changes.wait(5 * HidController::kHeldRetryMs));
    HidDevice* theirs = second.CheckOutByCallback(any);
    ASSERT_NE(theirs, nullptr);
    EXPECT_FALSE(theirs->HeldElsewhere());
    EXPECT_EQ(first.CheckOutByCallback(any), nullptr);
    EXPECT_TRUE(first.Devices()[0]->HeldElsewhere());
}

}  // namespace
}  // namespace zk
