// The flash of the simulated mouse's loader device, from the device's side of the wire: it takes
// the 37-byte output reports of the loader protocol and answers with 36-byte input reports.
// Shares no code with the program's loader: the constants below are the device's own.
//
// Flash behaviour: changes are refused while locked (the unlock request must carry the right
// value, any other value locks); an erase clears the 512-byte page of the set address to 0xFF
// (with the erase timing set); a program clears bits of the 32 bytes at the set address (with the
// program timing set) the way flash does: it cannot set a bit back to 1; only 0xC000..0xF7FF
// can be erased or programmed. Reads answer 32 bytes of any address.
//
// Answer: bytes 0..3 repeat request bytes 1..4; a read carries its 32 bytes at 4..35; any other
// answer carries a status at byte 4 (0 done, 1 refused).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace zk::sim {

inline constexpr std::size_t kLoaderReportLength = 37;
inline constexpr std::size_t kLoaderAnswerLength = 36;
inline constexpr std::array<std::uint8_t, 2> kLoaderUnlockValue = {0xA5, 0x3C};
inline constexpr std::uint16_t kLoaderEraseTiming = 1875;
inline constexpr std::uint16_t kLoaderProgramTiming = 480;
inline constexpr std::uint32_t kLoaderFlashFirst = 0xC000;
inline constexpr std::uint32_t kLoaderFlashLast = 0xF7FF;

using LoaderAnswer = std::array<std::uint8_t, kLoaderAnswerLength>;

class SimLoaderFlash {
  public:
    SimLoaderFlash();

    // Carries out one request (report id first); the answer to send.
    LoaderAnswer Handle(std::span<const std::uint8_t> report);

    enum class Event { None, Reboot, Erase, Program, Read };
    // What the last handled request was, for the device around the flash.
    Event LastEvent() const { return lastEvent_; }
    // The address set by the last address request.
    std::uint32_t LastAddress() const { return address_; }

    std::array<std::uint8_t, 0x10000>& Flash() { return flash_; }
    const std::array<std::uint8_t, 0x10000>& Flash() const { return flash_; }
    bool Locked() const { return locked_; }
    int ProgramCount() const { return programCount_; }
    int EraseCount() const { return eraseCount_; }
    int RefusedCount() const { return refusedCount_; }
    // Puts back the flash of a mouse that was never updated.
    void Reset();

  private:
    bool InFlashArea(std::uint32_t first, std::uint32_t count) const;

    std::array<std::uint8_t, 0x10000> flash_{};
    bool locked_ = true;
    std::uint16_t timing_ = 0;
    std::uint32_t address_ = 0;
    int programCount_ = 0;
    int eraseCount_ = 0;
    int refusedCount_ = 0;
    Event lastEvent_ = Event::None;
};

}  // namespace zk::sim
