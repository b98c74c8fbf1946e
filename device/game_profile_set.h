// `GameProfileSet` (5424 bytes): the profile names and game program paths that the game profile
// manager edits, with the selected profile, copied to and from the five profiles.
//
// Layout: selected index (int32) | 5 names (42 bytes each, UTF-16, at most 20 units) | 5 program
// paths (1042 bytes each, UTF-16, at most 520 units).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "device/profile_image.h"

namespace zk {

class ProfileModel;

struct GameProfileSet {
    static constexpr size_t kSize = 5424;
    static constexpr size_t kSelected = 0;
    static constexpr size_t kNames = 4;
    static constexpr size_t kPaths = kNames + kProfileCount * ProfileImage::kNameBytes;
    static_assert(kPaths == 214);
    static_assert(kPaths + kProfileCount * ProfileImage::kTextBytes == kSize);

    std::array<uint8_t, kSize> bytes{};

    int Selected() const;
    void SetSelected(int index);

    // Profile i (0..4).
    std::span<uint8_t> NameField(int i);
    std::span<const uint8_t> NameField(int i) const;
    std::span<uint8_t> PathField(int i);
    std::span<const uint8_t> PathField(int i) const;
    std::u16string Name(int i) const;
    std::u16string Path(int i) const;
    // Cut to 20 units (name) or 520 units (path), always terminated.
    void SetName(int i, std::u16string_view text);
    void SetPath(int i, std::u16string_view text);

    bool operator==(const GameProfileSet&) const = default;
};
static_assert(sizeof(GameProfileSet::bytes) == GameProfileSet::kSize);

// The names and paths of the five profiles, with the shown profile selected.
GameProfileSet FillGameProfileSet(const ProfileModel& model);

// Writes the set's names and paths into the five profiles (each name's 21st unit forced to 0).
// Returns the set's selected profile (0..4, or -1 when it is out of range), which the caller then
// selects on the device.
int ApplyGameProfileSet(ProfileModel& model, const GameProfileSet& set);

}  // namespace zk
