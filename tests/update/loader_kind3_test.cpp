/*
 * Drives Kind3Loader against a simulated device that receives feature reports and checks the
 * commands it saw, its flash and the texts shown. A run sends the guard sequence, then start,
 * erase, writes and verifies, and finally the reboot, after which the device must return under a
 * new identity. SimKind3Device checks order and checksums itself, so a wrong sequence shows up as
 * a status or a refused report. Its public fields set up failures before a run and are read after
 * it. The fake clock makes retries and waits exact.
 */
#include "update/loader_kind3.h"

#include <gtest/gtest.h>

#include <optional>

#include "firmware/kind3_image.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "qorlib/byte_order.h"
#include "qorlib/text_ids.h"
#include "recording_progress.h"

namespace zk {
namespace {

constexpr uint8_t kGuardId = 0x07;
constexpr uint8_t kLoaderId = 0x06;
constexpr const char* kTag = "ZK-K3";

// A device with the feature-report loader, from the device's side: it takes the guard reports in
// order, answers each packet at the next feature read, keeps a flash, and on reboot leaves for
// 20 ms and comes back enumerated anew.
class SimKind3Device final : public Kind3Device {
  public:
    // The flash starts as 0x00, not the 0xFF of an erase, so stale content can be told from erased
    // content.
    explicit SimKind3Device(Clock& clock) : clock_(clock) { flash.fill(0x00); }

    bool Usable() override { return present; }
    int FeatureReportLength() override { return featureLength; }
    uint8_t GuardReportId() override { return kGuardId; }
    uint8_t LoaderReportId() override { return kLoaderId; }
    // 0 stands for an absent device; the number changes with each return, so a device that came
    // back can be told from one that never left.
    uint64_t Identity() override { return present ? identity : 0; }

    // False means that the report did not get through. A command the device receives but rejects
    // returns true here and shows its failure in the status byte of the answer.
    bool SetFeature(std::span<const uint8_t> report) override {
        if (!present) {
            return false;
        }
        if (failSets > 0) {
            --failSets;
            return false;
        }
        if (report.size() == loader::kKind3GuardLength && report[0] == kGuardId) {
            ++guardReports;
            // The position counts from 1 and repeats every nine reports: report 11 gives (11 - 1)
            // % 9 + 1 = 2. The default 0 matches no position.
            if (refuseGuard == (guardReports - 1) % 9 + 1) {
                return false;
            }
            // Only an unbroken run of the expected values counts; a wrong one sets the count back
            // to 0. It is still acknowledged, so the host learns of it from the status of the
            // start command.
            const auto& expected = loader::kKind3GuardValues[guardsSeen % 9];
            guardsSeen = std::equal(expected.begin(), expected.end(), report.begin() + 1)
                             ? guardsSeen + 1
                             : 0;
            return true;
        }
        if (report.size() != loader::kKind3PacketLength || report[0] != kLoaderId) {
            return false;
        }
        Kind3Packet p;
        std::copy(report.begin(), report.end(), p.begin());
        uint8_t sum = 0;
        // The sum covers bytes 0 to 133, the report id included, modulo 256. A start packet with
        // nothing else set has 0x06 + 0x80 = 0x86 in byte 134.
        for (int i = 0; i < 134; ++i) {
            sum = static_cast<uint8_t>(sum + p[i]);
        }
        if (sum != p[134]) {
            return false;
        }
        // Recorded after the checks, so the list holds only well-formed packets that arrived;
        // failed transfers are not in it.
        commands.push_back(p[1]);
        Carry(p);
        return true;
    }

    // The caller must put the loader's report id into byte 0 and pass a full-length buffer.
    // Without an unread answer the read fails.
    bool GetFeature(std::span<uint8_t> report) override {
        if (!present || !pending || report.size() != loader::kKind3PacketLength ||
            report[0] != kLoaderId) {
            return false;
        }
        if (notReadyReads > 0) {
            --notReadyReads;
            return true;  // the answer is not ready: the complement the host wrote stays
        }
        std::copy(pending->begin(), pending->end(), report.begin());
        // An answer can be read once; a not-ready read above leaves it pending for the next try.
        pending.reset();
        return true;
    }

    std::array<uint8_t, 0x10000> flash{};
    bool present = true;
    int featureLength = loader::kKind3PacketLength;
    uint64_t identity = 41;
    bool returnsAfterReboot = true;
    int failSets = 0;
    int notReadyReads = 0;
    int refuseGuard = 0;  // the position (1..9) in the sequence of a guard report to refuse
    int guardReports = 0;
    // An address whose byte comes back changed in a verify answer; the flash itself keeps the
    // right value.
    std::optional<uint16_t> corruptVerifyAt;
    std::vector<uint8_t> commands;

  private:
    // Carries out the command and turns the packet into its own answer. Byte 1 is the command, 2
    // the status, 3 and 4 the address with the low byte first, 5 the length, 6 to 133 the data and
    // 134 the sum.
    void Carry(Kind3Packet& p) {
        const uint16_t address = GetU16LE(p, 3);
        const uint8_t length = p[5];
        uint8_t status = 0;
        switch (p[1]) {
            case 0x80:
                // Start succeeds only when the guard count is exactly nine; a failed start also
                // withdraws an earlier one, so erase and write are rejected after it.
                status = guardsSeen == 9 ? 0 : 1;
                started_ = status == 0;
                break;
            case 0x81:
                status = started_ ? 0 : 1;
                if (started_) {
                    // Erases 0x8000 to 0xF3FF; the rest of the flash stays as it was.
                    std::fill(flash.begin() + 0x8000, flash.begin() + 0xF400, 0xFF);
                }
                break;
            case 0x82:
                // 128 data bytes from byte 6 on end at byte 133, just before the sum.
                status = started_ && length <= 128 ? 0 : 1;
                if (status == 0) {
                    std::copy_n(p.begin() + 6, length, flash.begin() + address);
                }
                break;
            case 0x83:
                // The answer carries what the flash holds in place of the data sent, so the
                // comparison is left to the host.
                std::copy_n(flash.begin() + address, length, p.begin() + 6);
                if (corruptVerifyAt && *corruptVerifyAt >= address &&
                    *corruptVerifyAt < address + length) {
                    // With 0x8123 and a chunk at 0x8100, the changed byte is p[6 + 0x23], which is
                    // p[41].
                    p[6 + *corruptVerifyAt - address] ^= 0x10;
                }
                break;
            case 0x84:
                // Both delays count from the reboot command: the device is gone at 5 ms and back
                // at 20 ms.
                clock_.CallAfter(5, [this] { present = false; });
                if (returnsAfterReboot) {
                    clock_.CallAfter(20, [this] {
                        ++identity;
                        present = true;
                    });
                }
                // Reboot leaves without storing an answer, so a read after it finds nothing.
                return;
            default:
                status = 1;
        }
        p[2] = status;
        // Status and data have changed since the packet arrived, so the answer needs a new sum.
        uint8_t sum = 0;
        for (int i = 0; i < 134; ++i) {
            sum = static_cast<uint8_t>(sum + p[i]);
        }
        p[134] = sum;
        pending = p;
    }

    Clock& clock_;
    int guardsSeen = 0;
    bool started_ = false;
    std::optional<Kind3Packet> pending;
};

// Builds an image whose content runs from 0x8000 to `end` inclusive. The order counts: the marker
// overwrites part of the pattern, the end address at 0x8004 is inside the summed range, and the
// sum stored at 0x8000 lies before that range, so it does not change itself.
FirmwareImage Kind3Image(uint16_t end) {
    FirmwareImage image;
    image.Fill(0xFF);
    for (size_t a = 0x8006; a <= end; ++a) {
        // The pattern gives 256 different values in a row, so data written to a neighbouring chunk
        // would be noticed. The byte at 0x8006 is 6 * 11 + 3 = 69.
        image.bytes[a] = static_cast<uint8_t>(a * 11 + 3);
    }
    const std::vector<uint8_t> marker = Kind3Marker(kTag, 0x0100);
    std::copy(marker.begin(), marker.end(), image.bytes.begin() + kKind3MarkerAddress);
    PutU16LE(image.bytes, 0x8004, end);
    uint32_t sum = 0;
    for (size_t a = 0x8004; a <= end; ++a) {
        sum += image.bytes[a];
    }
    PutU32LE(image.bytes, 0x8000, sum);
    image.ComputeSum();
    return image;
}

struct Kind3Fixture : ::testing::Test {
    FakeClock clock;
    EventWait wait{clock};
    SimKind3Device device{clock};
    test::RecordingProgress target;
    UpdateProgress progress;
    int holdReleased = 0;

    Kind3Fixture() { progress.SetProgressTarget(&target); }

    Kind3Loader Loader(const FirmwareImage& image) {
        // The loader works on the fixture's device, wait and progress, so each loader made in a
        // test continues with the state the one before it left there.
        return Kind3Loader({device, wait, progress, [this] { ++holdReleased; }, nullptr}, image);
    }
};

TEST_F(Kind3Fixture, FlashesVerifiesAndWaitsForTheDeviceToReturn) {
    // 0x8000 to 0x9234 is 4661 bytes: 36 chunks of 128 and a last one of 53, so a short final
    // chunk is covered.
    const FirmwareImage image = Kind3Image(0x9234);
    ASSERT_TRUE(CheckKind3Image(image, kTag, 0x0100));
    Kind3Loader loader = Loader(image);
    EXPECT_TRUE(loader.RunLoaderKind3());
    EXPECT_TRUE(std::equal(image.bytes.begin() + 0x8000, image.bytes.begin() + 0x9235,
                           device.flash.begin() + 0x8000));
    EXPECT_EQ((std::vector<int>{kTextDeviceInitial, kTextDataWrittenIn, kTextDataVerification,
                                kTextDeviceReboot, kTextFirmwareUpdateIsSuccessful}),
              target.states);
    EXPECT_EQ(1, holdReleased);
    // The identity started at 41 and rose by one with the single reboot.
    EXPECT_EQ(42u, device.Identity());
    // Start, erase, 37 writes (4661 bytes), 37 verifies, reboot.
    ASSERT_EQ(1u + 1 + 37 + 37 + 1, device.commands.size());
    EXPECT_EQ(0x80, device.commands.front());
    EXPECT_EQ(0x84, device.commands.back());
}

TEST_F(Kind3Fixture, VerifyReplyWithOtherDataGivesThreeAndFailsEveryAttempt) {
    const FirmwareImage image = Kind3Image(0x8FFF);
    device.corruptVerifyAt = 0x8123;
    Kind3Loader loader = Loader(image);
    EXPECT_FALSE(loader.RunLoaderKind3());
    // One start, then five erase-write-verify attempts that each fail in the verify.
    EXPECT_EQ(5, std::count(device.commands.begin(), device.commands.end(), 0x81));
    // No reboot is sent after a failed verify: the device stays in its loader.
    EXPECT_EQ(0, std::count(device.commands.begin(), device.commands.end(), 0x84));
    EXPECT_EQ(kTextDataValidationFailed, target.states.back());
    // The initial text appears once, so the repeated attempts begin at the erase and not at the
    // start.
    EXPECT_EQ(1, std::count(target.states.begin(), target.states.end(), kTextDeviceInitial));

    // The exchange itself reports 3 for the chunk with the differing byte.
    Kind3Packet verify{};
    verify[1] = kKind3Verify;
    PutU16LE(verify, 3, 0x8100);
    verify[5] = 128;
    // 0x8123 lies in the chunk 0x8100 to 0x817F. The result 3 marks differing data, as opposed to
    // -1 for a transfer that failed.
    EXPECT_EQ(3, loader.LoaderExchange(verify));
    // Cleared so that nothing of the first exchange is left in the packet.
    verify.fill(0);
    verify[1] = kKind3Verify;
    PutU16LE(verify, 3, 0x8200);
    verify[5] = 128;
    // The packet's own data is zero while the flash holds the pattern, so a match shows that the
    // answer is not compared with the bytes in this packet.
    EXPECT_EQ(0, loader.LoaderExchange(verify));
}

TEST_F(Kind3Fixture, TransportFailuresAreRetried101TimesOneMillisecondApart) {
    const FirmwareImage image = Kind3Image(0x8FFF);
    Kind3Loader loader = Loader(image);
    // The device answers start with status 0 only after the nine guard reports, so they have to
    // come first.
    ASSERT_EQ(0, loader.SendGuardSequence());
    Kind3Packet start{};
    start[1] = kKind3Start;
    // 100 failed sends and 100 reads that are not ready, each followed by 1 ms, make the 200 ms
    // below; the 101st try of each kind succeeds.
    device.failSets = 100;
    device.notReadyReads = 100;
    const int64_t before = clock.NowMs();
    EXPECT_EQ(0, loader.LoaderExchange(start));
    EXPECT_EQ(200, clock.NowMs() - before);

    // One failure more uses up the last try, and the exchange gives up with -1.
    device.failSets = 101;
    EXPECT_EQ(-1, loader.LoaderExchange(start));
    device.failSets = 0;
    device.notReadyReads = 101;
    EXPECT_EQ(-1, loader.LoaderExchange(start));
}

TEST_F(Kind3Fixture, RefusedGuardOrShortFeatureReportFailsTheStart) {
    const FirmwareImage image = Kind3Image(0x8FFF);
    device.refuseGuard = 2;
    Kind3Loader loader = Loader(image);
    // The result is the position of the refused report, where 0 would mean that the sequence went
    // through.
    EXPECT_EQ(2, loader.SendGuardSequence());
    // Every attempt's guard sequence gets its second report refused.
    device.guardReports = 0;
    EXPECT_FALSE(Loader(image).RunLoaderKind3());
    EXPECT_EQ(kTextDeviceInitialFailed, target.states.back());
    // The run ends within the guard sequence; no start command reaches the device.
    EXPECT_EQ(0, std::count(device.commands.begin(), device.commands.end(), 0x80));

    target.states.clear();
    // 65 is shorter than the packet, so the run is given up before even the initial text is shown.
    device.featureLength = 65;
    EXPECT_FALSE(Loader(image).RunLoaderKind3());
    EXPECT_EQ(std::vector<int>{kTextDeviceInitialFailed}, target.states);
}

TEST_F(Kind3Fixture, DeviceThatDoesNotReturnGivesRestartFailedAfterThirtySeconds) {
    device.returnsAfterReboot = false;
    Kind3Loader loader = Loader(Kind3Image(0x8FFF));
    const int64_t before = clock.NowMs();
    EXPECT_FALSE(loader.RunLoaderKind3());
    EXPECT_EQ(kTextDeviceRestartFailedPlease, target.states.back());
    EXPECT_GE(clock.NowMs() - before, 30000);
    // The upper bound leaves less than a second for flashing and rebooting, so the 30 s wait can
    // have run only once.
    EXPECT_LT(clock.NowMs() - before, 31000);
}

}  // namespace
}  // namespace zk
