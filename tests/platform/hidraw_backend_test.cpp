// The hidraw backend's own code path with a socket pair standing in for each device node
// (FakeHidrawSystem): what the backend reads and writes is exactly what a node would see.
#include "platform/linux/hidraw_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "platform/fakes/fake_hidraw_system.h"
#include "platform/hid/hid_controller.h"

namespace zk {
namespace {

constexpr std::uint16_t kMouse = 0x2E47;
constexpr std::uint16_t kLoader = 0x2E48;

// Vendor collection, report id 4, 63 data bytes in and out (the mouse's shape).
const std::vector<std::uint8_t> kNumbered = {0x06, 0x32, 0xFF, 0x09, 0x32, 0xA1, 0x01, 0x85, 0x04,
                                             0x75, 0x08, 0x95, 0x3F, 0x09, 0x01, 0x81, 0x02, 0x09,
                                             0x01, 0x91, 0x02, 0x09, 0x01, 0xB1, 0x02, 0xC0};
// Vendor collection without report ids, 36 data bytes in and out (the loader's shape).
const std::vector<std::uint8_t> kBare = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,
                                         0x75, 0x08, 0x95, 0x24, 0x09, 0x01, 0x81,
                                         0x02, 0x09, 0x01, 0x91, 0x02, 0xC0};

using PairSystem = FakeHidrawSystem;

std::vector<std::uint8_t> Pattern(std::uint8_t first, size_t size) {
    std::vector<std::uint8_t> v(size);
    for (size_t i = 0; i < size; ++i) {
        v[i] = static_cast<std::uint8_t>(first + i);
    }
    return v;
}

std::vector<std::uint8_t> ReadAtDevice(int fd) {
    std::uint8_t buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    return n > 0 ? std::vector<std::uint8_t>(buffer, buffer + n) : std::vector<std::uint8_t>{};
}

struct Fixture {
    Fixture() {
        auto owned = std::make_unique<PairSystem>();
        system = owned.get();
        system->Add("/dev/hidraw1", kMouse, kNumbered);
        system->Add("/dev/hidraw2", kLoader, kBare);
        controller = std::make_unique<HidController>(CreateHidrawBackend(std::move(owned)));
    }
    HidDevice* CheckOut(std::uint16_t product) {
        return controller->CheckOutByCallback(
            [product](HidDevice& d) { return d.Attributes().productId == product; });
    }
    PairSystem* system;
    std::unique_ptr<HidController> controller;
};

TEST(HidrawBackendTest, ReportsOfDevicesWithAndWithoutIdsHaveOneShape) {
    Fixture f;
    QSignalSpy data(f.controller.get(), &HidController::DeviceData);
    HidDevice* mouse = f.CheckOut(kMouse);
    HidDevice* loader = f.CheckOut(kLoader);
    ASSERT_NE(mouse, nullptr);
    ASSERT_NE(loader, nullptr);
    const int mouseEnd = f.system->devices["/dev/hidraw1"].deviceEnd;
    const int loaderEnd = f.system->devices["/dev/hidraw2"].deviceEnd;

    // In: the mouse's reports carry id 4 in front, the loader's are bare data.
    std::vector<std::uint8_t> mouseReport = {4};
    const std::vector<std::uint8_t> mouseData = Pattern(0x10, 63);
    mouseReport.insert(mouseReport.end(), mouseData.begin(), mouseData.end());
    const std::vector<std::uint8_t> loaderData = Pattern(0x80, 36);
    ASSERT_EQ(64, ::write(mouseEnd, mouseReport.data(), mouseReport.size()));
    ASSERT_EQ(36, ::write(loaderEnd, loaderData.data(), loaderData.size()));
    while (data.size() < 2) {
        ASSERT_TRUE(data.wait(10000));
    }
    auto bytes = [](const QByteArray& a) { return std::vector<std::uint8_t>(a.begin(), a.end()); };
    EXPECT_EQ(mouse, data[0][0].value<HidDevice*>());
    EXPECT_EQ(4, data[0][1].value<quint8>());
    EXPECT_EQ(mouseData, bytes(data[0][2].toByteArray()));
    EXPECT_EQ(loader, data[1][0].value<HidDevice*>());
    EXPECT_EQ(0, data[1][1].value<quint8>());
    EXPECT_EQ(loaderData, bytes(data[1][2].toByteArray()));

    // Out: the buffer goes to the node as given, its first byte the id (0 for the loader).
    std::vector<std::uint8_t> loaderOut = {0};
    const std::vector<std::uint8_t> request = Pattern(0x40, 36);
    loaderOut.insert(loaderOut.end(), request.begin(), request.end());
    EXPECT_EQ(37, loader->WriteOutputReport(loaderOut));
    EXPECT_EQ(loaderOut, ReadAtDevice(loaderEnd));
    EXPECT_EQ(64, mouse->WriteOutputReport(mouseReport));
    EXPECT_EQ(mouseReport, ReadAtDevice(mouseEnd));

    // Features through the ioctls, id first both ways.
    const std::vector<std::uint8_t> feature = {4, 1, 2, 3};
    EXPECT_TRUE(mouse->SetFeature(feature));
    EXPECT_EQ(std::vector<std::vector<std::uint8_t>>{feature},
              f.system->devices["/dev/hidraw1"].featuresSet);
    f.system->devices["/dev/hidraw1"].featureAnswer = {4, 9, 9};
    std::uint8_t got[4] = {4};
    EXPECT_EQ(3, mouse->GetFeature(got));
    EXPECT_EQ(9, got[2]);
}

TEST(HidrawBackendTest, UnplugEndsReadingAndAReusedNodeIsNotOpened) {
    Fixture f;
    QSignalSpy changes(f.controller.get(), &HidController::DeviceChange);
    HidDevice* mouse = f.CheckOut(kMouse);
    ASSERT_NE(mouse, nullptr);

    // The node ends (unplugged) and udev reports its removal while the same path comes back
    // with the loader behind it: the held mouse is gone, the new device is listed.
    ::close(std::exchange(f.system->devices["/dev/hidraw1"].deviceEnd, -1));
    f.system->Add("/dev/hidraw1", kLoader, kBare);
    f.system->Announce({"remove", "/dev/hidraw1"});
    f.system->Announce({"add", "/dev/hidraw1"});
    ASSERT_TRUE(changes.wait(10000));
    EXPECT_FALSE(HidIsUsable(mouse));
    f.controller->CheckIn(mouse);

    // Enumerated as the loader, but the node already belongs to a mouse again: not opened.
    auto atNode1 = [](HidDevice& d) { return d.Path() == "/dev/hidraw1"; };
    f.system->devices["/dev/hidraw1"].rawProduct = kMouse;
    EXPECT_EQ(nullptr, f.controller->CheckOutByCallback(atNode1));
    f.system->devices["/dev/hidraw1"].rawProduct = kLoader;
    HidDevice* loader = f.controller->CheckOutByCallback(atNode1);
    ASSERT_NE(nullptr, loader);
    EXPECT_EQ(kLoader, loader->Attributes().productId);
}

// Runs the event loop until `done` holds or 10 s pass.
bool ProcessUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

TEST(HidrawBackendTest, StringRequestsWaitOffTheGuiThreadAndAnswerInOrder) {
    Fixture f;
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::vector<int> asked;
    std::set<std::thread::id> askedOn;
    f.system->onString = [&](int index) {
        std::unique_lock lock(m);
        asked.push_back(index);
        askedOn.insert(std::this_thread::get_id());
        // The first transfer hangs until the test lets it go, as a silent device does.
        cv.wait(lock, [&] { return release; });
        if (index == 0x5A) {
            return HidStringResult{HidStringResult::Status::kNoAccess, {}};
        }
        return HidStringResult{HidStringResult::Status::kOk, "s" + std::to_string(index)};
    };
    HidDevice* mouse = f.CheckOut(kMouse);
    ASSERT_NE(mouse, nullptr);
    std::vector<HidStringResult> answers;
    for (int index : {0xC5, 0x5A, 0xE7}) {
        mouse->RequestIndexedString(index, [&](const HidStringResult& r) { answers.push_back(r); });
    }

    // The calls returned while the transfer waits, and the event loop keeps running.
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    EXPECT_TRUE(ProcessUntil([&] { return ticked; }));
    EXPECT_TRUE(answers.empty());
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(ProcessUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ((std::vector<int>{0xC5, 0x5A, 0xE7}), asked);
    EXPECT_EQ(1u, askedOn.size());
    EXPECT_EQ(0u, askedOn.count(std::this_thread::get_id()));
    EXPECT_EQ(HidStringResult::Status::kOk, answers[0].status);
    EXPECT_EQ("s197", answers[0].text);
    EXPECT_EQ(HidStringResult::Status::kNoAccess, answers[1].status);
    EXPECT_EQ("s231", answers[2].text);

    // A device that is not checked out is not asked; the answer still comes from the event loop.
    f.controller->CheckIn(mouse);
    bool answered = false;
    mouse->RequestIndexedString(1, [&](const HidStringResult& r) {
        answered = r.status == HidStringResult::Status::kNone;
    });
    EXPECT_FALSE(answered);
    EXPECT_TRUE(ProcessUntil([&] { return answered; }));
    EXPECT_EQ(3u, asked.size());
}

TEST(HidrawBackendTest, AnOpenRefusedForAccessIsMarkedAndAnnouncedOnce) {
    Fixture f;
    QSignalSpy refused(f.controller.get(), &HidController::DeviceAccessRefused);
    auto listed = [&f](std::uint16_t product) {
        for (const HidDevice* d : f.controller->Devices()) {
            if (d->Attributes().productId == product) {
                return d;
            }
        }
        return static_cast<const HidDevice*>(nullptr);
    };

    f.system->openErrno = ENOENT;  // gone between the listing and the open: no refusal
    EXPECT_EQ(nullptr, f.CheckOut(kLoader));
    EXPECT_FALSE(listed(kLoader)->AccessRefused());
    f.system->openErrno = EACCES;
    EXPECT_EQ(nullptr, f.CheckOut(kMouse));
    EXPECT_EQ(nullptr, f.CheckOut(kMouse));  // every device change tries again
    EXPECT_TRUE(listed(kMouse)->AccessRefused());
    EXPECT_TRUE(f.controller->AnyAccessRefused());
    EXPECT_TRUE(ProcessUntil([&] { return refused.size() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, refused.size());

    // With the rule in effect the next try opens it.
    f.system->openErrno = 0;
    EXPECT_NE(nullptr, f.CheckOut(kMouse));
    EXPECT_FALSE(listed(kMouse)->AccessRefused());
    EXPECT_FALSE(f.controller->AnyAccessRefused());
}

}  // namespace
}  // namespace zk
