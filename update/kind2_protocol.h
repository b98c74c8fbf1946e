// The request side of the loader device (kind 2): the 37-byte output reports (report id 0, then
// the command and its parameters, zero padded) and the erase, program and read-back passes over
// the flash area 0xC000..0xF7FF. How a request reaches the device and how its reply is awaited is
// the link's business (Kind2Loader waits up to 3000 ms through the event-wait service).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "firmware/firmware_image.h"
#include "update/loader_constants.h"
#include "update/progress_target.h"

namespace zk {

using Kind2Report = std::array<uint8_t, loader::kKind2ReportLength>;
using Kind2Reply = std::array<uint8_t, loader::kKind2ReplyLength>;

Kind2Report Kind2Unlock();
Kind2Report Kind2Lock();
Kind2Report Kind2Timing(uint16_t value);
Kind2Report Kind2Address(uint16_t address);  // the high byte goes out plus 0x40
Kind2Report Kind2Erase();
Kind2Report Kind2Program(std::span<const uint8_t, loader::kKind2ChunkSize> data);
Kind2Report Kind2Read(uint16_t address);
Kind2Report Kind2Reboot();

class Kind2Link {
  public:
    virtual ~Kind2Link() = default;
    // Sends one request and waits for the loader's reply; the reply when one arrived in time.
    // The wait ends at once when the loader device leaves.
    virtual std::optional<Kind2Reply> Request(const Kind2Report& request) = 0;
    // The loader device is still there.
    virtual bool Present() const = 0;
};

enum class Kind2FlashResult {
    kVerified,        // erased, programmed, read back, and the sums agree
    kReadBackFailed,  // a read got no reply in time
    kSumMismatch,     // the flash reads back to another sum than the image's
    kLoaderGone,      // the loader device left (the mouse was unplugged)
    kLoaderSilent,    // the loader stays but stopped answering
};

// A loader that misses this many replies in a row during erase and program is asked for one read;
// when that goes unanswered too, the flash gives up instead of waiting out every request.
inline constexpr int kKind2SilentLimit = 3;

// Erases the 28 pages, programs the 448 chunks, reads the area back and compares the 64 KiB sums
// (the read-back buffer holds 0xFF outside the flash area, so an image must too). Progress: range
// 0..0x7000 for erase and program, then 0..0x3800 for the read-back, in steps of 1024 bytes;
// state texts 224 and 226. A single missing reply during erase and program is left to the
// read-back to catch; a silent or departed loader ends the flash at once.
Kind2FlashResult FlashKind2(Kind2Link& link, const FirmwareImage& image, UpdateProgress& progress);

}  // namespace zk
