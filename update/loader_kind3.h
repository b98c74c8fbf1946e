// The feature-report loader inside the device (kind 3): 135-byte packets sent as feature reports
// and read back, unlocked by a guard sequence, with start, erase, write, verify and reboot
// commands over the program area 0x8000..end (the image carries the end address, see
// kind3_image.h).
//
// Packet: byte 0 report id, 1 command, 2 status (0x32 in a reboot request), 3..4 address
// (little-endian), 5 data length (<= 128), 6..133 data, 134 the low 8 bits of the sum of 0..133.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "firmware/firmware_image.h"
#include "platform/event_wait.h"
#include "update/loader_constants.h"
#include "update/progress_target.h"

namespace zk {

using Kind3Packet = std::array<uint8_t, loader::kKind3PacketLength>;

enum Kind3Command : uint8_t {
    kKind3Start = 0x80,
    kKind3EraseCommand = 0x81,
    kKind3Write = 0x82,
    kKind3Verify = 0x83,
    kKind3RebootCommand = 0x84,
};

// The device being updated, as the kind 3 loader sees it.
class Kind3Device {
  public:
    virtual ~Kind3Device() = default;
    virtual bool Usable() = 0;
    virtual int FeatureReportLength() = 0;  // including the report id
    virtual uint8_t GuardReportId() = 0;
    virtual uint8_t LoaderReportId() = 0;
    // One feature report, byte 0 the report id; true when the device took or gave it.
    virtual bool SetFeature(std::span<const uint8_t> report) = 0;
    virtual bool GetFeature(std::span<uint8_t> report) = 0;
    // Its plug-and-play identity; it changes when the device is enumerated anew, 0 while gone.
    virtual uint64_t Identity() = 0;
};

struct Kind3Environment {
    Kind3Device& device;
    const EventWait& wait;
    UpdateProgress& progress;
    std::function<void()> releaseHold;  // clears the loader-hold flag at the reboot command
    std::function<bool()> terminating;  // the application is closing down
};

inline constexpr int kKind3Attempts = 101;        // per exchange, 1 ms apart
inline constexpr int kKind3UpdateAttempts = 5;    // erase-write-verify passes
inline constexpr int kKind3RebootWaitMs = 30000;  // for the device to leave, then to return

class Kind3Loader {
  public:
    // `image` is copied: a new load during the update does not change what is sent.
    Kind3Loader(Kind3Environment env, const FirmwareImage& image);

    // One exchange: -1 on a transport failure, 3 when a verify reply carries other data than
    // the image, else the device's status (0 is success).
    int LoaderExchange(Kind3Packet& packet);
    // The nine guard reports: 0 when sent (or the first was refused and the rest skipped), 2
    // when one of the eight following was refused.
    int SendGuardSequence();
    // The whole update; true when the device came back after a verified flash.
    bool RunLoaderKind3();

  private:
    bool Alive();
    bool RunPass(uint8_t command, uint32_t length);
    int Exchange(uint8_t command, uint16_t address, std::span<const uint8_t> data);

    Kind3Environment env_;
    FirmwareImage image_;
};

}  // namespace zk
