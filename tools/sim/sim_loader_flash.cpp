/*
 * Decodes one loader request at a time into a change of lock, timing, address or memory, and
 * builds its answer in the same call. Lock, timing and address stay set between requests, so a
 * program or erase works only after earlier requests have prepared all three. A refused request
 * leaves the memory as it was and is counted, while the last event still names a refused program
 * or erase.
 */
#include "tools/sim/sim_loader_flash.h"

#include <algorithm>

namespace zk::sim {
namespace {

constexpr std::uint8_t kStatusDone = 0;
constexpr std::uint8_t kStatusRefused = 1;
constexpr std::uint32_t kPage = 512;
constexpr std::uint32_t kChunk = 32;

}  // namespace

SimLoaderFlash::SimLoaderFlash() {
    Reset();
}

void SimLoaderFlash::Reset() {
    flash_.fill(0xFF);
    // The old firmware: something other than the erased state, so that programming without
    // erasing first shows.
    for (std::uint32_t a = kLoaderFlashFirst; a <= kLoaderFlashLast; ++a) {
        flash_[a] = static_cast<std::uint8_t>((a * 29) ^ (a >> 8));
    }
    locked_ = true;
    timing_ = 0;
    address_ = 0;
    programCount_ = eraseCount_ = refusedCount_ = 0;
    lastEvent_ = Event::None;
}

bool SimLoaderFlash::InFlashArea(std::uint32_t first, std::uint32_t count) const {
    // Both ends count as inside: 32 bytes at 0xF7E0 end at 0xF7FF and fit, at 0xF7E1 they do not.
    return first >= kLoaderFlashFirst && first + count - 1 <= kLoaderFlashLast;
}

LoaderAnswer SimLoaderFlash::Handle(std::span<const std::uint8_t> report) {
    std::array<std::uint8_t, kLoaderReportLength> r{};
    // A short report is padded with zeros and a long one cut, so the fixed indexes below stay in
    // range.
    std::copy_n(report.begin(), std::min(report.size(), r.size()), r.begin());
    LoaderAnswer answer{};
    std::copy_n(r.begin() + 1, 4, answer.begin());
    std::uint8_t status = kStatusDone;
    lastEvent_ = Event::None;

    const std::uint8_t command = r[1];
    if (command == 0xF0 && r[2] != 0xCA && r[3] == 0x18) {
        const std::uint16_t value = static_cast<std::uint16_t>(r[5] | (r[6] << 8));
        switch (r[2]) {
            case 0xCE:  // lock register
                locked_ = !(r[4] == 0x02 && r[5] == kLoaderUnlockValue[0] &&
                            r[6] == kLoaderUnlockValue[1]);
                break;
            case 0xCC:  // flash timing
                timing_ = value;
                break;
            case 0xC8:  // address; the high byte arrives plus 0x40
                // The mask undoes the wrap of the added 0x40 in one byte: 0x00 gives 0xC0 and 0x37
                // gives 0xF7.
                address_ = static_cast<std::uint32_t>(r[5] | ((r[6] - 0x40) & 0xFF) << 8);
                break;
            default:
                status = kStatusRefused;
                break;
        }
    } else if (command == 0xF0 && r[2] == 0xCA && r[3] == 0x18 && r[4] == kChunk) {
        lastEvent_ = Event::Program;
        if (locked_ || timing_ != kLoaderProgramTiming || !InFlashArea(address_, kChunk)) {
            status = kStatusRefused;
        } else {
            for (std::uint32_t i = 0; i < kChunk; ++i) {
                // AND can only clear bits: 0xF0 written over 0x3C leaves 0x30.
                flash_[address_ + i] &= r[5 + i];
            }
            ++programCount_;
        }
    } else if (command == 0xEF) {
        lastEvent_ = Event::Erase;
        // Rounds down to the page start: address 0xC234 erases 0xC200..0xC3FF.
        const std::uint32_t page = address_ & ~(kPage - 1);
        if (locked_ || timing_ != kLoaderEraseTiming || !InFlashArea(page, kPage)) {
            status = kStatusRefused;
        } else {
            std::fill_n(flash_.begin() + page, kPage, 0xFF);
            ++eraseCount_;
        }
    } else if (command == 0xF1) {
        lastEvent_ = Event::Read;
        const std::uint32_t at = static_cast<std::uint32_t>(r[2] | (r[3] << 8));
        const std::uint32_t count = std::min<std::uint32_t>(r[4], kChunk);
        for (std::uint32_t i = 0; i < count; ++i) {
            answer[4 + i] = flash_[(at + i) & 0xFFFF];
        }
        // Leaves before the status is stored, because byte 4 belongs to the data here.
        return answer;
    } else if (command == 0xBB) {
        lastEvent_ = Event::Reboot;
    } else {
        status = kStatusRefused;
    }
    if (status == kStatusRefused) {
        ++refusedCount_;
    }
    answer[4] = status;
    return answer;
}

}  // namespace zk::sim
