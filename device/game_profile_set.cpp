/*
 * Copies profile names and program paths between the model and one flat record that can be edited
 * apart from it. Filling and applying move whole raw fields, while the name and path methods read
 * and write the same bytes as text. The selection is taken from the model when filling, but
 * applying only returns it and leaves the model's own indexes alone.
 */
#include "device/game_profile_set.h"

#include <algorithm>

#include "device/profile_model.h"
#include "device/utf16_field.h"
#include "qorlib/byte_order.h"

namespace zk {

int GameProfileSet::selected() const {
    return static_cast<int>(GetU32LE(bytes, kSelected));
}

void GameProfileSet::setSelected(int index) {
    PutU32LE(bytes, kSelected, static_cast<uint32_t>(index));
}

std::span<uint8_t> GameProfileSet::nameField(int i) {
    // The index is not checked and must be 0 to 4. Name 2, for example, starts at 4 + 42 * 2 = 88.
    return std::span(bytes).subspan(kNames + ProfileImage::kNameBytes * i,
                                    ProfileImage::kNameBytes);
}
std::span<const uint8_t> GameProfileSet::nameField(int i) const {
    return std::span(bytes).subspan(kNames + ProfileImage::kNameBytes * i,
                                    ProfileImage::kNameBytes);
}
std::span<uint8_t> GameProfileSet::pathField(int i) {
    // Paths follow the five names, so path 1 starts at 214 + 1042 = 1256.
    return std::span(bytes).subspan(kPaths + ProfileImage::kTextBytes * i,
                                    ProfileImage::kTextBytes);
}
std::span<const uint8_t> GameProfileSet::pathField(int i) const {
    return std::span(bytes).subspan(kPaths + ProfileImage::kTextBytes * i,
                                    ProfileImage::kTextBytes);
}

std::u16string GameProfileSet::name(int i) const {
    return ReadUtf16Field(nameField(i));
}
std::u16string GameProfileSet::path(int i) const {
    return ReadUtf16Field(pathField(i));
}

void GameProfileSet::setName(int i, std::u16string_view text) {
    WriteUtf16Field(nameField(i), text, ProfileImage::kMaxNameUnits);
}

void GameProfileSet::setPath(int i, std::u16string_view text) {
    WriteUtf16Field(pathField(i), text, ProfileImage::kMaxTextUnits);
}

GameProfileSet FillGameProfileSet(const ProfileModel& model) {
    GameProfileSet set;
    set.setSelected(model.shownProfile);
    for (int i = 0; i < kProfileCount; ++i) {
        const ProfileImage& p = model.profiles[i];
        // The whole field is copied, including whatever follows the terminator.
        std::copy(p.name.begin(), p.name.end(), set.nameField(i).begin());
        std::copy(p.programPath.begin(), p.programPath.end(), set.pathField(i).begin());
    }
    return set;
}

int ApplyGameProfileSet(ProfileModel& model, const GameProfileSet& set) {
    for (int i = 0; i < kProfileCount; ++i) {
        ProfileImage& p = model.profiles[i];
        auto name = set.nameField(i);
        auto path = set.pathField(i);
        std::copy(name.begin(), name.end(), p.name.begin());
        // The raw copy could fill the field to its end, so the last unit, at byte 2 * 20 = 40, is
        // zeroed to keep the text terminated. The path gets the same at byte 1040.
        PutU16LE(p.name, 2 * ProfileImage::kMaxNameUnits, 0);
        std::copy(path.begin(), path.end(), p.programPath.begin());
        PutU16LE(p.programPath, 2 * ProfileImage::kMaxTextUnits, 0);
    }
    const int selected = set.selected();
    // An index such as 5 gives -1, but the names and paths have already been written by then, so
    // -1 does not mean that nothing changed.
    return selected >= 0 && selected < kProfileCount ? selected : -1;
}

}  // namespace zk
