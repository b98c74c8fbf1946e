// Paints the state pictures of one page from its source: the page surface and window shape, the
// decorations, the leader lines of the device page, and every control in the look of the state.
#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "tools/skingen/page_source.h"
#include "tools/skingen/theme.h"

namespace zk::skingen {

enum class PageState { Normal, Over, Down, Disable, Hide };

inline constexpr PageState kAllStates[] = {PageState::Normal, PageState::Over, PageState::Down,
                                           PageState::Disable, PageState::Hide};

// "normal", "over", ...: the suffix of the picture files and the INI key in lower case.
const char* StateSuffix(PageState state);
const char* StateKey(PageState state);

// Problems of a page source that the parser cannot see: unknown looks, glyphs, decorations or
// colours, a leader line without a drawn mouse, a hideable decoration not covered by controls.
std::vector<std::string> CheckPage(const PageSpec& page, const Theme& theme);

// The whole page in one state (RGB888).
QImage PaintPage(const PageSpec& page, const Theme& theme, PageState state);

// The window shape: black inside, white outside (RGB888). Only for window pages.
QImage PaintMask(const PageSpec& page);

// The text rectangle the page file gives the control (x, y, w, h in page pixels), or nothing
// when the caption uses the whole control.
std::optional<Box> TextRect(const ControlSpec& control);

}  // namespace zk::skingen
