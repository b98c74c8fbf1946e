// The look the program's skinned windows give their captions: labels in light grey, left aligned;
// controls that are clicked (buttons, switches) in bold white, centred, lighter while the pointer
// is over them and grey while pressed; all at 10 points in the window's font.
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>

namespace zk {

class SkinPage;

inline constexpr uint32_t kCaptionLabelColor = 0xE6E6E6;
inline constexpr uint32_t kCaptionButtonNormal = 0xFFFFFF;
inline constexpr uint32_t kCaptionButtonOver = 0xFFE0A0;
inline constexpr uint32_t kCaptionButtonDown = 0xC0C0C0;
inline constexpr int kCaptionSize = 10;

// A caption to read (a title, a field's name), broken into lines with `wordWrap`: does nothing
// when the page has no such control.
void SetLabelCaption(SkinPage& page, std::string_view control, const QString& text,
                     bool wordWrap = false);
// A caption of a control to click.
void SetButtonCaption(SkinPage& page, std::string_view control, const QString& text);

}  // namespace zk
