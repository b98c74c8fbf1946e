/*
 * Carries the names and program paths of the profiles through one flat byte record, so that they
 * can be edited apart from the ProfileModel. FillGameProfileSet copies the raw fields out, the
 * accessors read or change them in place, and ApplyGameProfileSet copies them back and hands the
 * selected index to its caller, leaving the model's shown profile as it was.
 */
#include "device/game_profile_set.h"

#include <algorithm>

#include "device/profile_model.h"
#include "device/utf16_field.h"
#include "qorlib/byte_order.h"

namespace zk {

int GameProfileSet::Selected() const {
    // The index is stored unsigned and cast back, so a -1 kept as 0xFFFFFFFF reads as -1 again.
    return static_cast<int>(GetU32LE(bytes, kSelected));
}

void GameProfileSet::SetSelected(int index) {
    PutU32LE(bytes, kSelected, static_cast<uint32_t>(index));
}

std::span<uint8_t> GameProfileSet::NameField(int i) {
    return std::span(bytes).subspan(kNames + ProfileImage::kNameBytes * i,
                                    ProfileImage::kNameBytes);
}
std::span<const uint8_t> GameProfileSet::NameField(int i) const {
    return std::span(bytes).subspan(kNames + ProfileImage::kNameBytes * i,
                                    ProfileImage::kNameBytes);
}
std::span<uint8_t> GameProfileSet::PathField(int i) {
    return std::span(bytes).subspan(kPaths + ProfileImage::kTextBytes * i,
                                    ProfileImage::kTextBytes);
}
std::span<const uint8_t> GameProfileSet::PathField(int i) const {
    // `i` must be 0..4 and is not checked here: profile 4 starts at 214 + 4 * 1042 = 4382 and ends
    // at 5424, the size of the record.
    return std::span(bytes).subspan(kPaths + ProfileImage::kTextBytes * i,
                                    ProfileImage::kTextBytes);
}

std::u16string GameProfileSet::Name(int i) const {
    return ReadUtf16Field(NameField(i));
}
std::u16string GameProfileSet::Path(int i) const {
    return ReadUtf16Field(PathField(i));
}

void GameProfileSet::SetName(int i, std::u16string_view text) {
    WriteUtf16Field(NameField(i), text, ProfileImage::kMaxNameUnits);
}

void GameProfileSet::SetPath(int i, std::u16string_view text) {
    WriteUtf16Field(PathField(i), text, ProfileImage::kMaxTextUnits);
}

GameProfileSet FillGameProfileSet(const ProfileModel& model) {
    GameProfileSet set;
    set.SetSelected(model.shownProfile);
    for (int i = 0; i < kProfileCount; ++i) {
        const ProfileImage& p = model.profiles[i];
        std::copy(p.name.begin(), p.name.end(), set.NameField(i).begin());
        std::copy(p.programPath.begin(), p.programPath.end(), set.PathField(i).begin());
    }
    return set;
}

int ApplyGameProfileSet(ProfileModel& model, const GameProfileSet& set) {
    for (int i = 0; i < kProfileCount; ++i) {
        ProfileImage& p = model.profiles[i];
        auto name = set.NameField(i);
        auto path = set.PathField(i);
        std::copy(name.begin(), name.end(), p.name.begin());
        // Offset 40 is the 21st unit, the last two of the 42 bytes: the name ends there even if
        // the set's field was filled to the brim.
        PutU16LE(p.name, 2 * ProfileImage::kMaxNameUnits, 0);
        std::copy(path.begin(), path.end(), p.programPath.begin());
        PutU16LE(p.programPath, 2 * ProfileImage::kMaxTextUnits, 0);
    }
    const int selected = set.Selected();
    // The names and paths have been applied by now, even when the index is out of range.
    return selected >= 0 && selected < kProfileCount ? selected : -1;
}

}  // namespace zk
