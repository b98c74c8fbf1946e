// The simulated loader device from the device's side: flash rules and the simulator's commands.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "tools/sim/sim_control.h"
#include "tools/sim/sim_loader_flash.h"

namespace zk::sim {
namespace {

// Raw loader reports go straight to the flash model, and text commands go to the whole simulated
// world. A request keeps byte 0 at zero and starts its payload at byte 1, while an answer has no
// such leading byte: its command sits at index 0 and its status or first data byte at index 4. The
// lock, the timing and the address persist from one request to the next, so the order of the
// Handle calls decides whether an erase or a program is accepted.
std::vector<std::uint8_t> Request(std::initializer_list<std::uint8_t> bytes) {
    std::vector<std::uint8_t> r(kLoaderReportLength, 0);
    std::copy(bytes.begin(), bytes.end(), r.begin() + 1);
    return r;
}
const auto kUnlock = Request({0xF0, 0xCE, 0x18, 0x02, 0xA5, 0x3C});
const auto kLock = Request({0xF0, 0xCE, 0x18, 0x02, 0x00, 0x00});
const auto kEraseTiming = Request({0xF0, 0xCC, 0x18, 0x02, 0x53, 0x07});
const auto kProgramTiming = Request({0xF0, 0xCC, 0x18, 0x02, 0xE0, 0x01});
const auto kAtD000 = Request({0xF0, 0xC8, 0x18, 0x02, 0x00, 0x10});  // 0xD0 + 0x40
const auto kErase = Request({0xEF});

std::vector<std::uint8_t> Program(std::uint8_t value) {
    auto r = Request({0xF0, 0xCA, 0x18, 0x20});
    // The zero byte and the four payload bytes fill indexes 0 to 4, so the data to program runs
    // from index 5 to the end.
    std::fill(r.begin() + 5, r.end(), value);
    return r;
}

TEST(SimLoaderFlash, RefusesChangesWhileLockedAndProgramsOnlyClearBits) {
    SimLoaderFlash flash;
    const std::uint8_t old = flash.Flash()[0xD000];
    // Locked: erase and program are refused.
    flash.Handle(kEraseTiming);
    flash.Handle(kAtD000);
    EXPECT_EQ(1, flash.Handle(kErase)[4]);
    EXPECT_EQ(old, flash.Flash()[0xD000]);
    // A wrong unlock value keeps it locked.
    flash.Handle(Request({0xF0, 0xCE, 0x18, 0x02, 0xA5, 0x3D}));
    EXPECT_TRUE(flash.Locked());

    flash.Handle(kUnlock);
    EXPECT_EQ(0, flash.Handle(kErase)[4]);
    for (std::uint32_t a = 0xD000; a < 0xD200; ++a) {
        ASSERT_EQ(0xFF, flash.Flash()[a]);
    }
    // Programming needs the program timing; then 0xF0 followed by 0x3C leaves 0x30.
    EXPECT_EQ(1, flash.Handle(Program(0xF0))[4]);
    flash.Handle(kProgramTiming);
    flash.Handle(kAtD000);
    EXPECT_EQ(0, flash.Handle(Program(0xF0))[4]);
    // No address request comes between these two programs, so both land on the same bytes: 0xF0 &
    // 0x3C = 0x30.
    EXPECT_EQ(0, flash.Handle(Program(0x3C))[4]);
    flash.Handle(kLock);
    EXPECT_EQ(1, flash.Handle(Program(0x00))[4]);
    const LoaderAnswer read = flash.Handle(Request({0xF1, 0x00, 0xD0, 0x20}));
    EXPECT_EQ(0x30, read[4]);
    EXPECT_EQ(0x30, read[35]);
    EXPECT_EQ(0xF1, read[0]);
    // Outside 0xC000..0xF7FF nothing is erased, even unlocked.
    flash.Handle(kUnlock);
    // The program timing was set last, so the erase timing is restored here; the refusal below
    // then comes from the address alone.
    flash.Handle(kEraseTiming);
    flash.Handle(Request({0xF0, 0xC8, 0x18, 0x02, 0x00, 0x38}));  // 0xF800
    EXPECT_EQ(1, flash.Handle(kErase)[4]);
}

TEST(SimWorldLoader, CommandsAndDumpFields) {
    FakeClock clock;
    SimWorld world(clock);
    world.AddMouse(0x0100).Plug();
    EXPECT_TRUE(world.Control({"loader-version", "0105"}).ok);
    EXPECT_FALSE(world.Control({"loader-version", "10000"}).ok);
    EXPECT_TRUE(world.Control({"loader-fault", "late-reply", "2"}).ok);
    EXPECT_FALSE(world.Control({"loader-fault", "melt"}).ok);
    const ControlResult dump = world.Control({"dump"});
    ASSERT_TRUE(dump.ok);
    const auto flashAt = dump.text.find("\"flash\":\"");
    ASSERT_NE(std::string::npos, flashAt);
    const auto flashEnd = dump.text.find('"', flashAt + 9);
    // Two characters per byte of the 0x10000-byte flash make 131072; 9 is the length of the
    // searched key with its opening quote.
    EXPECT_EQ(2u * 0x10000, flashEnd - (flashAt + 9));
    EXPECT_NE(
        std::string::npos,
        dump.text.find("\"loaderPresent\":false,\"loaderRequests\":0,\"waitsInLoader\":false}"));
}

}  // namespace
}  // namespace zk::sim
