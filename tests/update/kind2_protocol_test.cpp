/*
 * Checks the loader requests byte by byte, then runs FlashKind2 against a simulated flash with no
 * HID layer or clock between them. DirectLink stands in for the connection: it counts requests,
 * can lose chosen replies and can leave after a set number. A full run has a fixed course of 140
 * requests to erase, 899 to program and 448 to read back, and the failure tests use these sums to
 * place a fault in a chosen phase.
 */
#include "update/kind2_protocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "firmware/builtin_firmware.h"
#include "recording_progress.h"
#include "tools/sim/sim_loader_flash.h"

namespace zk {
namespace {

// Cuts a report to its first n bytes, so that a test can spell out the meaningful start. n must
// not exceed the report's size.
std::vector<uint8_t> Head(const Kind2Report& r, size_t n) {
    return {r.begin(), r.begin() + n};
}

TEST(Kind2Requests, EncodeCommandAndParameters) {
    using V = std::vector<uint8_t>;
    EXPECT_EQ((V{0, 0xF0, 0xCE, 0x18, 0x02, 0xA5, 0x3C, 0}), Head(Kind2Unlock(), 8));
    EXPECT_EQ((V{0, 0xF0, 0xCE, 0x18, 0x02, 0x00, 0x00, 0}), Head(Kind2Lock(), 8));
    // 1875 is 0x0753 and goes out low byte first, as 53 07.
    EXPECT_EQ((V{0, 0xF0, 0xCC, 0x18, 0x02, 0x53, 0x07}), Head(Kind2Timing(1875), 7));
    // The high byte goes out plus 0x40, kept to 8 bits.
    EXPECT_EQ((V{0, 0xF0, 0xC8, 0x18, 0x02, 0x00, 0x00}), Head(Kind2Address(0xC000), 7));
    // 0xF7E0 is the last 32-byte chunk before 0xF800. Its high byte becomes 0xF7 + 0x40 = 0x137,
    // kept as 0x37.
    EXPECT_EQ((V{0, 0xF0, 0xC8, 0x18, 0x02, 0xE0, 0x37}), Head(Kind2Address(0xF7E0), 7));
    EXPECT_EQ((V{0, 0xEF, 0}), Head(Kind2Erase(), 3));
    // Unlike Kind2Address, the read request carries the address unchanged, low byte first.
    EXPECT_EQ((V{0, 0xF1, 0x20, 0xC0, 0x20, 0}), Head(Kind2Read(0xC020), 6));
    EXPECT_EQ((V{0, 0xBB, 0}), Head(Kind2Reboot(), 3));
    std::array<uint8_t, 32> data{};
    data[0] = 0x11;
    data[31] = 0x99;
    const Kind2Report program = Kind2Program(data);
    EXPECT_EQ((V{0, 0xF0, 0xCA, 0x18, 0x20, 0x11}), Head(program, 6));
    // The data starts at index 5, after the command bytes and the count 0x20, so its last byte
    // lands at 5 + 31 = 36.
    EXPECT_EQ(0x99, program[36]);
}

// Carries requests straight to the simulated loader flash; `drop` decides which replies are lost;
// the loader leaves after `leaveAfter` requests.
struct DirectLink final : Kind2Link {
    sim::SimLoaderFlash flash;
    std::function<bool(const Kind2Report&)> drop;
    int requests = 0;
    int reads = 0;
    int leaveAfter = -1;

    // With leaveAfter at 7, seven requests are handled and the eighth finds the loader gone. A
    // negative value keeps it present for good.
    bool Present() const override { return leaveAfter < 0 || requests < leaveAfter; }
    std::optional<Kind2Reply> Request(const Kind2Report& request) override {
        if (!Present()) {
            return std::nullopt;
        }
        ++requests;
        reads += request[1] == 0xF1;
        // The flash carries out the request before drop is asked, so a lost reply still leaves the
        // page erased or the chunk written.
        const sim::LoaderAnswer answer = flash.Handle(request);
        if (drop && drop(request)) {
            return std::nullopt;
        }
        Kind2Reply reply;
        std::copy(answer.begin(), answer.end(), reply.begin());
        return reply;
    }
};

FirmwareImage BuiltIn() {
    FirmwareImage image;
    image.Fill(0xFF);
    const auto bytes = BuiltInFirmwareImage();
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
    // The sum has to be computed after the last change to the bytes, including the 0xFF filling
    // behind the firmware.
    image.ComputeSum();
    return image;
}

TEST(FlashKind2, ErasesProgramsAndVerifiesTheFlashArea) {
    DirectLink link;
    test::RecordingProgress target;
    UpdateProgress progress;
    progress.SetProgressTarget(&target);
    const FirmwareImage image = BuiltIn();

    EXPECT_EQ(Kind2FlashResult::kVerified, FlashKind2(link, image, progress));
    EXPECT_TRUE(std::equal(image.bytes.begin() + 0xC000, image.bytes.begin() + 0xF800,
                           link.flash.Flash().begin() + 0xC000));
    // The area of 0x3800 bytes is 28 pages of 512 bytes, or 448 chunks of 32.
    EXPECT_EQ(28, link.flash.EraseCount());
    EXPECT_EQ(448, link.flash.ProgramCount());
    EXPECT_EQ(0, link.flash.RefusedCount());
    EXPECT_TRUE(link.flash.Locked());
    EXPECT_EQ(448, link.reads);
    // 28 pages x 5 requests, unlock + timing + 448 x 2 + lock, 448 reads.
    EXPECT_EQ(140 + 899 + 448, link.requests);

    EXPECT_EQ((std::vector<int>{224, 226}), target.states);
    // 0..0x7000 in 28 steps of 1024, finished; then 0..0x3800 in 14 steps, finished.
    std::vector<int> positions;
    for (const auto& bar : target.bars) {
        positions.push_back(bar.position);
    }
    // Index 0 opens the first bar, 1 to 28 are its steps and 29 its end. Index 30 opens the second
    // bar, 31 to 44 are its steps and 45 its end.
    ASSERT_EQ(1u + 28 + 1 + 1 + 14 + 1, positions.size());
    EXPECT_EQ(0x7000, target.bars[0].maximum);
    EXPECT_EQ(1024, positions[1]);
    EXPECT_EQ(0x3800, positions[14]);
    EXPECT_EQ(0x7000, positions[28]);
    EXPECT_EQ(0x3800, target.bars[30].maximum);
    EXPECT_EQ(0x3800, positions.back());
}

TEST(FlashKind2, ImageWithBytesOutsideTheFlashAreaFailsTheSums) {
    DirectLink link;
    UpdateProgress progress;
    FirmwareImage image = BuiltIn();
    // 0x1000 lies below the flash area, so this byte is not written, yet it counts in the image's
    // sum.
    image.bytes[0x1000] = 0x00;
    image.ComputeSum();
    EXPECT_EQ(Kind2FlashResult::kSumMismatch, FlashKind2(link, image, progress));
    // The flash itself was written correctly.
    EXPECT_TRUE(std::equal(image.bytes.begin() + 0xC000, image.bytes.begin() + 0xF800,
                           link.flash.Flash().begin() + 0xC000));
}

TEST(FlashKind2, MissingReadReplyFailsTheReadBackWhileLostWriteRepliesAreConfirmedByARead) {
    const FirmwareImage image = BuiltIn();
    UpdateProgress progress;
    DirectLink lostWrites;
    lostWrites.drop = [](const Kind2Report& r) { return r[1] != 0xF1; };
    EXPECT_EQ(Kind2FlashResult::kVerified, FlashKind2(lostWrites, image, progress));
    // Every third missing reply costs one confirming read; the read-back reads 448 chunks.
    EXPECT_EQ((140 + 899) / kKind2SilentLimit + 448, lostWrites.reads);

    DirectLink lostRead;
    // Byte 3 of a read request is the high address byte, so the first reply lost is that for
    // 0xD000. The 128 chunks before it are read normally, which makes 129 reads.
    lostRead.drop = [](const Kind2Report& r) { return r[1] == 0xF1 && r[3] == 0xD0; };
    EXPECT_EQ(Kind2FlashResult::kReadBackFailed, FlashKind2(lostRead, image, progress));
    // The read-back stops at the first missing reply.
    EXPECT_EQ((0xD000 - 0xC000) / 32 + 1, lostRead.reads);
}

TEST(FlashKind2, SilentOrDepartedLoaderEndsTheFlashAtOnce) {
    const FirmwareImage image = BuiltIn();
    struct Case {
        const char* what;
        int silentFrom;  // requests answered before the loader falls silent; -1: never
        int leaveAfter;  // requests before the loader leaves; -1: never
        Kind2FlashResult result;
        int maxRequests;
    };
    // Requests 1 to 140 erase and 141 to 1039 program, which decides the phase each start value
    // falls in. A silent loader is allowed four more requests while erasing or programming, but
    // one while reading back, where a lost reply is final.
    const Case cases[] = {
        {"silent while erasing", 20, -1, Kind2FlashResult::kLoaderSilent, 20 + 4},
        {"silent while programming", 600, -1, Kind2FlashResult::kLoaderSilent, 600 + 4},
        {"silent while reading back", 140 + 899 + 5, -1, Kind2FlashResult::kReadBackFailed,
         140 + 899 + 6},
        {"gone while erasing", -1, 7, Kind2FlashResult::kLoaderGone, 7},
        {"gone while programming", -1, 500, Kind2FlashResult::kLoaderGone, 500},
        {"gone while reading back", -1, 140 + 899 + 10, Kind2FlashResult::kLoaderGone,
         140 + 899 + 10},
    };
    for (const Case& c : cases) {
        // A fresh link for each case starts the counters at zero and the flash unprogrammed.
        DirectLink link;
        link.leaveAfter = c.leaveAfter;
        link.drop = [&link, &c](const Kind2Report&) {
            // The count already includes the current request, so with silentFrom at 20 the 21st
            // reply is the first one lost.
            return c.silentFrom >= 0 && link.requests > c.silentFrom;
        };
        UpdateProgress progress;
        EXPECT_EQ(c.result, FlashKind2(link, image, progress)) << c.what;
        EXPECT_LE(link.requests, c.maxRequests) << c.what;
    }
}

}  // namespace
}  // namespace zk
