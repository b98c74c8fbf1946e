/*
 * Updates a device through the loader inside it, using 135-byte feature packets that are written
 * and, except for the reboot, answered through a read. RunLoaderKind3 unlocks and starts the
 * loader, erases, runs a write and a verify pass, and reboots. These steps go through Exchange,
 * which builds a packet, and LoaderExchange, which delivers it and judges the reply. Before the
 * reboot, a step succeeds only with result 0, and a failed one leads to a new attempt while tries
 * remain.
 */
#include "update/loader_kind3.h"

#include <algorithm>

#include "firmware/kind3_image.h"
#include "qorlib/byte_order.h"
#include "qorlib/text_ids.h"

namespace zk {
namespace {

constexpr size_t kDataOffset = 6;
constexpr size_t kMaxData = 128;
constexpr uint8_t kRebootMark = 0x32;
constexpr int kProgressStep = 1024;

uint8_t PacketSum(const Kind3Packet& packet) {
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < packet.size(); ++i) {
        sum = static_cast<uint8_t>(sum + packet[i]);
    }
    return sum;
}

}  // namespace

Kind3Loader::Kind3Loader(Kind3Environment env, const FirmwareImage& image)
    : env_(std::move(env)), image_(image) {}

bool Kind3Loader::Alive() {
    return !(env_.terminating && env_.terminating()) && env_.device.Usable();
}

// Returns -1 when the packet was not delivered, no matching reply came or the reply fails its
// checks, 3 when verified data differ from the image, and otherwise byte 2 of the reply. A reboot
// gives 0 once it is sent.
int Kind3Loader::LoaderExchange(Kind3Packet& packet) {
    if (!env_.device.Usable()) {
        return -1;
    }
    const uint8_t command = packet[1];
    if (command == kKind3RebootCommand) {
        packet[2] = kRebootMark;
    }
    const uint8_t reportId = env_.device.LoaderReportId();
    packet[0] = reportId;
    // Comes last, since the sum covers the report id and the reboot mark set above.
    packet[134] = PacketSum(packet);

    bool sent = false;
    for (int attempt = 0; attempt < kKind3Attempts && !sent; ++attempt) {
        if (!Alive()) {
            return -1;
        }
        sent = env_.device.SetFeature(packet);
        if (!sent) {
            env_.wait.Wait(1);
        }
    }
    if (!sent) {
        return -1;
    }
    if (command == kKind3RebootCommand) {
        if (env_.releaseHold) {
            env_.releaseHold();
        }
        return 0;
    }

    Kind3Packet reply{};
    bool accepted = false;
    for (int attempt = 0; attempt < kKind3Attempts && !accepted; ++attempt) {
        if (!Alive()) {
            return -1;
        }
        reply.fill(0);
        reply[0] = reportId;
        // Preset to the command's complement, which can never equal the command, so a read that
        // leaves the buffer untouched is not taken for a reply.
        reply[1] = static_cast<uint8_t>(command ^ 0xFF);
        accepted = env_.device.GetFeature(reply) && reply[0] == reportId && reply[1] == command;
        if (!accepted) {
            env_.wait.Wait(1);
        }
    }
    if (!accepted) {
        return -1;
    }
    // The reply must repeat the address and length of the request, so an answer about another
    // chunk is rejected.
    if (reply[134] != PacketSum(reply) || reply[3] != packet[3] || reply[4] != packet[4] ||
        reply[5] != packet[5]) {
        return -1;
    }
    const uint32_t address = GetU16LE(reply, 3);
    const uint32_t length = reply[5];
    if (command == kKind3Verify && length <= kMaxData && address + length <= kFirmwareImageSize) {
        if (!std::equal(reply.begin() + kDataOffset, reply.begin() + kDataOffset + length,
                        image_.bytes.begin() + address)) {
            return 3;
        }
    }
    return reply[2];
}

// More than 128 data bytes are cut to 128, and the length byte tells the cut size; RunPass
// therefore splits the image itself.
int Kind3Loader::Exchange(uint8_t command, uint16_t address, std::span<const uint8_t> data) {
    Kind3Packet packet{};
    packet[1] = command;
    PutU16LE(packet, 3, address);
    const size_t length = std::min(data.size(), kMaxData);
    packet[5] = static_cast<uint8_t>(length);
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length),
              packet.begin() + kDataOffset);
    return LoaderExchange(packet);
}

// Returns 2 when a report after the first is refused. A refusal of the first returns 0, which
// leaves the verdict to the kKind3Start exchange that follows.
int Kind3Loader::SendGuardSequence() {
    std::array<uint8_t, loader::kKind3GuardLength> report{};
    report[0] = env_.device.GuardReportId();
    for (size_t i = 0; i < loader::kKind3GuardValues.size(); ++i) {
        std::copy(loader::kKind3GuardValues[i].begin(), loader::kKind3GuardValues[i].end(),
                  report.begin() + 1);
        if (!env_.device.SetFeature(report)) {
            return i == 0 ? 0 : 2;
        }
    }
    return 0;
}

// Sends the image chunk with both commands; for kKind3Verify, LoaderExchange also compares the
// data coming back. A length of 300 goes as 128, 128 and 44 bytes.
bool Kind3Loader::RunPass(uint8_t command, uint32_t length) {
    UpdateProgress& progress = env_.progress;
    progress.SetProgressRange(0, static_cast<int>(length));
    uint32_t sinceStep = 0;
    for (uint32_t offset = 0; offset < length; offset += kMaxData) {
        const uint32_t count = std::min<uint32_t>(kMaxData, length - offset);
        const uint32_t address = kKind3ProgramStart + offset;
        if (Exchange(command, static_cast<uint16_t>(address),
                     std::span(image_.bytes.data() + address, count)) != 0) {
            return false;
        }
        sinceStep += count;
        if (sinceStep >= kProgressStep) {
            sinceStep -= kProgressStep;
            progress.StepProgress(kProgressStep);
        }
    }
    progress.FinishProgress();
    return true;
}

bool Kind3Loader::RunLoaderKind3() {
    UpdateProgress& progress = env_.progress;
    if (!env_.device.Usable() || env_.device.FeatureReportLength() < loader::kKind3PacketLength) {
        progress.ShowUpdateState(kTextDeviceInitialFailed);
        return false;
    }
    // The end address is inclusive, hence the + 1 in the length: an end 1023 past the start gives
    // 1024 bytes, or eight chunks.
    const uint16_t end = Kind3EndAddress(image_);
    // The image check keeps the end inside 0x8001..0xF3FF; a smaller end still sends nothing
    // past it.
    const uint32_t length = end > kKind3ProgramStart ? end - kKind3ProgramStart + 1u : 0u;

    bool started = false;
    bool flashed = false;
    // `started` outlives a failed pass, so a retry begins again at the erase without unlocking; a
    // failure before that repeats the guard sequence. Both kinds of retry use up the same
    // kKind3UpdateAttempts tries.
    for (int attempt = 0; attempt < kKind3UpdateAttempts && !flashed && Alive(); ++attempt) {
        if (!started) {
            progress.ShowUpdateState(kTextDeviceInitial);
            const int guard = SendGuardSequence();
            if (guard != 0 || Exchange(kKind3Start, 0, {}) != 0) {
                progress.ShowUpdateState(kTextDeviceInitialFailed);
                continue;
            }
            started = true;
        }
        progress.ShowUpdateState(kTextDataWrittenIn);
        const uint8_t blocks = static_cast<uint8_t>(length / kMaxData);
        if (Exchange(kKind3EraseCommand, kKind3ProgramStart, std::span(&blocks, 1)) != 0 ||
            !RunPass(kKind3Write, length)) {
            progress.ShowUpdateState(kTextDataWriteFailed);
            continue;
        }
        progress.ShowUpdateState(kTextDataVerification);
        if (!RunPass(kKind3Verify, length)) {
            progress.ShowUpdateState(kTextDataValidationFailed);
            continue;
        }
        flashed = true;
    }
    if (!flashed) {
        return false;
    }

    progress.ShowUpdateState(kTextDeviceReboot);
    // Taken before the reboot, as the returned device is recognised by a different identity.
    const uint64_t identity = env_.device.Identity();
    // A negative result means the packet did not go out, so up to five tries are made. Even if all
    // fail, the waits below decide the outcome.
    for (int attempt = 0; attempt < 5; ++attempt) {
        env_.wait.Wait(10);
        if (Exchange(kKind3RebootCommand, 0, {}) >= 0) {
            break;
        }
    }
    Kind3Device& device = env_.device;
    // A changed identity also counts as having left, in case the device restarts between two
    // checks.
    const bool left = env_.wait.WaitUntil(
        [&] { return !device.Usable() || device.Identity() != identity; }, kKind3RebootWaitMs);
    const bool back = left && env_.wait.WaitUntil(
                                  [&] {
                                      return device.Usable() && device.Identity() != 0 &&
                                             device.Identity() != identity;
                                  },
                                  kKind3RebootWaitMs);
    progress.ShowUpdateState(back ? kTextFirmwareUpdateIsSuccessful
                                  : kTextDeviceRestartFailedPlease);
    return back;
}

}  // namespace zk
