#include "update/kind2_protocol.h"

#include <algorithm>

#include "qorlib/checksum.h"

namespace zk {
namespace {

using namespace loader;

constexpr uint32_t kProgressStep = 1024;

Kind2Report Register(uint8_t which, uint8_t lo, uint8_t hi) {
    Kind2Report r{};
    r[1] = kKind2Prefix;
    r[2] = which;
    r[3] = kKind2Register;
    r[4] = 0x02;
    r[5] = lo;
    r[6] = hi;
    return r;
}

}  // namespace

Kind2Report Kind2Unlock() {
    return Register(kKind2SetLock, kKind2UnlockValue[0], kKind2UnlockValue[1]);
}

Kind2Report Kind2Lock() {
    return Register(kKind2SetLock, 0x00, 0x00);
}

Kind2Report Kind2Timing(uint16_t value) {
    return Register(kKind2SetTiming, static_cast<uint8_t>(value & 0xFF),
                    static_cast<uint8_t>(value >> 8));
}

Kind2Report Kind2Address(uint16_t address) {
    return Register(kKind2SetAddress, static_cast<uint8_t>(address & 0xFF),
                    static_cast<uint8_t>((address >> 8) + kKind2AddressHighOffset));
}

Kind2Report Kind2Erase() {
    Kind2Report r{};
    r[1] = kKind2Erase;
    return r;
}

Kind2Report Kind2Program(std::span<const uint8_t, kKind2ChunkSize> data) {
    Kind2Report r{};
    r[1] = kKind2Prefix;
    r[2] = kKind2Program;
    r[3] = kKind2Register;
    r[4] = static_cast<uint8_t>(kKind2ChunkSize);
    std::copy(data.begin(), data.end(), r.begin() + 5);
    return r;
}

Kind2Report Kind2Read(uint16_t address) {
    Kind2Report r{};
    r[1] = kKind2Read;
    r[2] = static_cast<uint8_t>(address & 0xFF);
    r[3] = static_cast<uint8_t>(address >> 8);
    r[4] = static_cast<uint8_t>(kKind2ChunkSize);
    return r;
}

Kind2Report Kind2Reboot() {
    Kind2Report r{};
    r[1] = kKind2Reboot;
    return r;
}

Kind2FlashResult FlashKind2(Kind2Link& link, const FirmwareImage& image, UpdateProgress& progress) {
    progress.ShowUpdateState(kTextDataWriting);
    progress.SetProgressRange(0, 2 * kKind2ReadBackBytes);

    // Erase, page by page, each between unlock and lock.
    uint32_t done = 0;
    for (uint32_t a = kKind2FlashStart; a < kKind2FlashEnd; a += kKind2PageSize) {
        link.Request(Kind2Unlock());
        link.Request(Kind2Timing(kKind2EraseTiming));
        link.Request(Kind2Address(static_cast<uint16_t>(a)));
        link.Request(Kind2Erase());
        link.Request(Kind2Lock());
        done += kKind2PageSize;
        if (done % kProgressStep == 0) {
            progress.StepProgress(kProgressStep);
        }
    }

    // Program, chunk by chunk, in one unlocked stretch.
    link.Request(Kind2Unlock());
    link.Request(Kind2Timing(kKind2ProgramTiming));
    done = 0;
    for (uint32_t a = kKind2FlashStart; a < kKind2FlashEnd; a += kKind2ChunkSize) {
        link.Request(Kind2Address(static_cast<uint16_t>(a)));
        link.Request(Kind2Program(
            std::span<const uint8_t, kKind2ChunkSize>(image.bytes.data() + a, kKind2ChunkSize)));
        done += kKind2ChunkSize;
        if (done % kProgressStep == 0) {
            progress.StepProgress(kProgressStep);
        }
    }
    link.Request(Kind2Lock());
    progress.FinishProgress();
    progress.ShowUpdateState(kTextDataVerifying);

    const uint16_t sum = AdditiveSum16(image.bytes, kFirmwareSumSeed);

    // Read back into an erased 64 KiB buffer.
    FirmwareImage readBack;
    readBack.Fill(0xFF);
    progress.SetProgressRange(0, kKind2ReadBackBytes);
    bool readFailed = false;
    for (uint32_t offset = 0; offset < kKind2ReadBackBytes; offset += kKind2ChunkSize) {
        const uint32_t a = kKind2FlashStart + offset;
        const std::optional<Kind2Reply> reply = link.Request(Kind2Read(static_cast<uint16_t>(a)));
        if (!reply) {
            readFailed = true;
            break;
        }
        std::copy(reply->begin() + 4, reply->begin() + 4 + kKind2ChunkSize,
                  readBack.bytes.begin() + a);
        if ((offset + kKind2ChunkSize) % kProgressStep == 0) {
            progress.StepProgress(kProgressStep);
        }
    }
    progress.FinishProgress();
    if (readFailed) {
        return Kind2FlashResult::kReadBackFailed;
    }
    readBack.ComputeSum();
    return readBack.sum == sum ? Kind2FlashResult::kVerified : Kind2FlashResult::kSumMismatch;
}

}  // namespace zk
