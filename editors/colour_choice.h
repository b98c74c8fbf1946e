// The colour dialog's state without pixels: the working request, the custom colour table (whose
// first nine entries are the swatches "UserDef1".."UserDef9"), the chosen swatch, and what each
// click does to them. The light-sync editor uses the same state with its own nine colours.
#pragma once

#include "device/color_request.h"
#include "device/custom_colors.h"

namespace zk {

class ColourChoice {
  public:
    static constexpr int kSwatches = kShownCustomColors;
    static constexpr int kSpectrumSwatch = kSwatches - 1;
    static constexpr int kStandardColours = 29;

    ColourChoice(const ColorRequest& request, const CustomColors& custom);

    const ColorRequest& Request() const { return request_; }
    ColorRequest& Request() { return request_; }
    const CustomColors& Custom() const { return custom_; }
    uint32_t Colour() const { return request_.Color(); }
    int Component(int i) const { return static_cast<int>(Colour() >> (8 * i) & 0xFF); }
    int ChosenSwatch() const { return chosen_; }

    // The ninth swatch stands for the whole spectrum and is the chosen colour.
    bool SpectrumSlot() const { return request_.bytes[ColorRequest::kSpectrumSlot] != 0; }
    bool SpectrumShown() const {
        return SpectrumSlot() && request_.bytes[ColorRequest::kSpectrumChosen] != 0;
    }
    bool AppendEnabled() const { return appendEnabled_; }

    // Chooses the swatch that holds the current colour (the ninth when the spectrum is chosen).
    void ChooseSwatchForColour();
    void SetColour(uint32_t colour);
    // Component 0 red, 1 green, 2 blue; the value is clamped to 0..255.
    void SetComponent(int component, int value);
    void SetCustomTab(bool custom) { request_.bytes[ColorRequest::kCustom] = custom ? 1 : 0; }
    void SetStandardIndex(int index);
    // A swatch click; true when the colour should be previewed (not after Ctrl stored it).
    bool ClickSwatch(int swatch, bool ctrl);
    // "AppendToUser": the colour into the chosen swatch, or the first empty one (which becomes
    // chosen); with none free the button is disabled.
    void AppendToUser();
    // The light-sync editor's nine colours take the swatches' place.
    void SetSwatchColours(const uint32_t (&colours)[kSwatches]);

  private:
    void UpdateAppend() { appendEnabled_ = !(SpectrumSlot() && chosen_ == kSpectrumSwatch); }

    ColorRequest request_;
    CustomColors custom_;
    int chosen_ = -1;
    bool appendEnabled_ = true;
};

// "RRGGBB" of a 0x00BBGGRR colour (red first, as the colour's hex text shows it).
std::string RgbHexText(uint32_t colour);

}  // namespace zk
