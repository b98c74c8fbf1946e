/*
 * Builds the 37-byte requests that the loader device understands and runs a whole flash with them
 * over a Kind2Link. FlashKind2 erases and programs through a WriteExchange, which tolerates single
 * missing replies and remembers why the flash had to stop. It then reads the area back through the
 * link itself, where a missing reply ends the flash because the reply carries the data. Success
 * rests on the final sum comparison, not on the write replies. The image is indexed by device
 * address, so the bytes for 0xC000 lie at offset 0xC000.
 */
#include "update/kind2_protocol.h"

#include <algorithm>

#include "qorlib/checksum.h"
#include "qorlib/text_ids.h"

namespace zk {
namespace {

using namespace loader;

constexpr uint32_t kProgressStep = 1024;

// Byte 4 counts the value bytes that follow, here two, low byte first; byte 0 stays 0 as the
// report id. A timing of 1875 (0x0753) goes out as F0 CC 18 02 53 07 after it.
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

// The high byte's sum is cut to eight bits, so 0xC000 goes out as 00 00 and 0xF7E0 as E0 37.
// Kind2Read sends its address without this offset.
Kind2Report Kind2Address(uint16_t address) {
    return Register(kKind2SetAddress, static_cast<uint8_t>(address & 0xFF),
                    static_cast<uint8_t>((address >> 8) + kKind2AddressHighOffset));
}

Kind2Report Kind2Erase() {
    Kind2Report r{};
    r[1] = kKind2Erase;
    return r;
}

// The 32 data bytes start at byte 5 and end exactly at the report's last byte, 5 + 32 = 37; the
// fixed-extent span rules out a longer chunk that would overrun it.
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

namespace {

// Sends the erase and program requests and watches the loader's replies: a departed loader, or
// kKind2SilentLimit missing replies in a row that one read confirms, ends the flash.
class WriteExchange {
  public:
    explicit WriteExchange(Kind2Link& link) : link_(link) {}

    // False once the flash has to stop; `failure` then says why.
    bool Send(const Kind2Report& request) {
        // A recorded failure is final: later calls send nothing, so the first reason cannot be
        // overwritten.
        if (failure_) {
            return false;
        }
        const bool answered = link_.Request(request).has_value();
        if (!link_.Present()) {
            failure_ = Kind2FlashResult::kLoaderGone;
            return false;
        }
        if (answered) {
            missing_ = 0;
            return true;
        }
        // With a limit of 3, the first two misses in a row pass as success; the third triggers one
        // read, whose answer sets the count back to 0.
        if (++missing_ < kKind2SilentLimit) {
            return true;
        }
        const bool confirmed = !link_.Request(Kind2Read(kKind2FlashStart)).has_value();
        if (confirmed) {
            failure_ =
                link_.Present() ? Kind2FlashResult::kLoaderSilent : Kind2FlashResult::kLoaderGone;
            return false;
        }
        missing_ = 0;
        return true;
    }
    std::optional<Kind2FlashResult> failure() const { return failure_; }

  private:
    Kind2Link& link_;
    int missing_ = 0;
    std::optional<Kind2FlashResult> failure_;
};

}  // namespace

Kind2FlashResult FlashKind2(Kind2Link& link, const FirmwareImage& image, UpdateProgress& progress) {
    progress.ShowUpdateState(kTextDataWrittenIn);
    progress.SetProgressRange(0, 2 * kKind2ReadBackBytes);
    WriteExchange write(link);

    // Erase, page by page, each between unlock and lock.
    uint32_t done = 0;
    // kKind2FlashEnd is the last address, not one past it, yet `<` still covers the last page: it
    // starts at 0xF600, and the next step, 0xF800, ends the loop.
    for (uint32_t a = kKind2FlashStart; a < kKind2FlashEnd; a += kKind2PageSize) {
        if (!(write.Send(Kind2Unlock()) && write.Send(Kind2Timing(kKind2EraseTiming)) &&
              write.Send(Kind2Address(static_cast<uint16_t>(a))) && write.Send(Kind2Erase()) &&
              write.Send(Kind2Lock()))) {
            // Send returns false only with a reason recorded, so the optional holds a value here.
            return *write.failure();
        }
        done += kKind2PageSize;
        if (done % kProgressStep == 0) {
            progress.StepProgress(kProgressStep);
        }
    }

    // Program, chunk by chunk, in one unlocked stretch.
    if (!(write.Send(Kind2Unlock()) && write.Send(Kind2Timing(kKind2ProgramTiming)))) {
        return *write.failure();
    }
    done = 0;
    for (uint32_t a = kKind2FlashStart; a < kKind2FlashEnd; a += kKind2ChunkSize) {
        if (!(write.Send(Kind2Address(static_cast<uint16_t>(a))) &&
              write.Send(Kind2Program(std::span<const uint8_t, kKind2ChunkSize>(
                  image.bytes.data() + a, kKind2ChunkSize))))) {
            return *write.failure();
        }
        done += kKind2ChunkSize;
        if (done % kProgressStep == 0) {
            progress.StepProgress(kProgressStep);
        }
    }
    if (!write.Send(Kind2Lock())) {
        return *write.failure();
    }
    progress.FinishProgress();
    progress.ShowUpdateState(kTextDataVerification);

    const uint16_t sum = AdditiveSum16(image.bytes, kFirmwareSumSeed);

    // Read back into an erased 64 KiB buffer.
    FirmwareImage readBack;
    readBack.Fill(0xFF);
    progress.SetProgressRange(0, kKind2ReadBackBytes);
    for (uint32_t offset = 0; offset < kKind2ReadBackBytes; offset += kKind2ChunkSize) {
        const uint32_t a = kKind2FlashStart + offset;
        const std::optional<Kind2Reply> reply = link.Request(Kind2Read(static_cast<uint16_t>(a)));
        if (!reply) {
            progress.FinishProgress();
            return link.Present() ? Kind2FlashResult::kReadBackFailed
                                  : Kind2FlashResult::kLoaderGone;
        }
        // The data follow four leading bytes and fill the rest of the 36-byte reply. They are
        // placed at their device address, so that the sum covers the same 64 KiB layout as the
        // image's.
        std::copy(reply->begin() + 4, reply->begin() + 4 + kKind2ChunkSize,
                  readBack.bytes.begin() + a);
        if ((offset + kKind2ChunkSize) % kProgressStep == 0) {
            progress.StepProgress(kProgressStep);
        }
    }
    progress.FinishProgress();
    readBack.ComputeSum();
    return readBack.sum == sum ? Kind2FlashResult::kVerified : Kind2FlashResult::kSumMismatch;
}

}  // namespace zk
