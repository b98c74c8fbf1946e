/*
 * Applies swatch clicks, typed components and appends to private copies of the request and the
 * colour table, then works out the chosen swatch and the append button's state. The caller's
 * originals stay untouched until it takes the results back through the accessors. With a spectrum
 * slot in the request, the last swatch stands for the spectrum and its table entry is left alone
 * by clicks and appends.
 */
#include "editors/colour_choice.h"

#include <algorithm>
#include <cstdio>

namespace zk {

ColourChoice::ColourChoice(const ColorRequest& request, const CustomColors& custom)
    : request_(request), custom_(custom) {}

void ColourChoice::ChooseSwatchForColour() {
    chosen_ = -1;
    // With a spectrum slot the search covers the first eight swatches. The first of several equal
    // colours wins, and no match leaves -1.
    const int last = SpectrumSlot() ? kSpectrumSwatch : kSwatches;
    for (int i = 0; i < last; ++i) {
        if (custom_[static_cast<size_t>(i)] == Colour()) {
            chosen_ = i;
            break;
        }
    }
    if (request_.bytes[ColorRequest::kSpectrumChosen] != 0)
        chosen_ = kSpectrumSwatch;
    UpdateAppend();
}

void ColourChoice::SetColour(uint32_t colour) {
    request_.SetColor(colour & 0xFFFFFF);
}

void ColourChoice::SetComponent(int component, int value) {
    if (component < 0 || component > 2)
        return;
    value = std::clamp(value, 0, 255);
    const int shift = 8 * component;
    // Clears one byte and puts the new one in: component 1 set to 0x80 turns 0x112233 into
    // 0x118033.
    SetColour((Colour() & ~(0xFFu << shift)) | (static_cast<uint32_t>(value) << shift));
}

void ColourChoice::SetStandardIndex(int index) {
    if (index >= 0 && index < kStandardColours)
        request_.bytes[ColorRequest::kStandardIndex] = static_cast<uint8_t>(index);
}

bool ColourChoice::ClickSwatch(int swatch, bool ctrl) {
    if (swatch < 0 || swatch >= kSwatches)
        return false;
    const bool spectrum = SpectrumSlot() && swatch == kSpectrumSwatch;
    bool stored = false;
    if (ctrl && !spectrum) {
        custom_[static_cast<size_t>(swatch)] = Colour();
        stored = true;
    } else if (!spectrum) {
        SetColour(custom_[static_cast<size_t>(swatch)]);
    }
    chosen_ = swatch;
    if (SpectrumSlot())
        request_.bytes[ColorRequest::kSpectrumChosen] = spectrum ? 1 : 0;
    UpdateAppend();
    return !stored;
}

void ColourChoice::AppendToUser() {
    if (chosen_ < 0) {
        const int last = SpectrumSlot() ? kSpectrumSwatch : kSwatches;
        for (int i = 0; i < last; ++i) {
            // Zero marks a free swatch, so one that holds black counts as free too.
            if (custom_[static_cast<size_t>(i)] == 0) {
                chosen_ = i;
                break;
            }
        }
        if (chosen_ < 0) {
            appendEnabled_ = false;
            return;
        }
    }
    if (SpectrumSlot() && chosen_ == kSpectrumSwatch)
        return;
    custom_[static_cast<size_t>(chosen_)] = Colour();
    UpdateAppend();
}

void ColourChoice::SetSwatchColours(const uint32_t (&colours)[kSwatches]) {
    for (int i = 0; i < kSwatches; ++i)
        custom_[static_cast<size_t>(i)] = colours[i];
}

std::string RgbHexText(uint32_t colour) {
    // Six digits and the terminator need seven bytes. 0x00BFFF gives "FFBF00".
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour & 0xFF, colour >> 8 & 0xFF,
                  colour >> 16 & 0xFF);
    return text;
}

}  // namespace zk
