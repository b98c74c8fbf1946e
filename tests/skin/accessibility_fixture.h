// The fixture page of the keyboard and accessibility tests: one control of every kind, with
// labels (controls that look the same in every state), a disabled and a hidden control, a title
// caption and a track bar with a thumb picture.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "skin/skin_page.h"

class QWidget;

namespace zk::test {

// Thumb of the track bar "Speed TrackBar": 10 x 20, white, drawn at x = 10 + value * 11.
inline constexpr uint32_t kThumbRgb = 0xFFFFFF;
int ThumbLeftFor(int value);

// Writes the page "access.ini" (300 x 120) and its pictures into the folder.
void WriteAccessibilityFixture(const std::filesystem::path& folder);

// Loads the fixture page on the owner and gives its controls their kinds, captions and states.
// Every event the page reports is appended to `events` as the control's name.
std::unique_ptr<SkinPage> LoadAccessibilityFixture(const std::filesystem::path& folder,
                                                   QWidget* owner,
                                                   std::vector<std::string>& events);

}  // namespace zk::test
