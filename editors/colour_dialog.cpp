// The colour controls that the colour dialog and the light-sync editor share, and the colour
// dialog itself.
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>

#include "editors/colour_choice.h"
#include "editors/colour_panel.h"
#include "editors/editor_host.h"
#include "editors/editor_window.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/skin_overlay.h"
#include "skin/skin_page.h"

namespace zk {
namespace {

// These three tables are indexed by colour component, in the order ColourChoice uses: 0 red, 1
// green, 2 blue.
constexpr const char* kTracks[3] = {"red", "green", "blue"};
constexpr const char* kValueBoxes[3] = {"red_caption", "green_caption", "blue_caption"};
constexpr const char* kEdits[3] = {"red_edit", "green_edit", "blue_edit"};
constexpr uint32_t kEmptySwatch = 0x808080;  // grey: a swatch that shows no colour

// The 29 standard colours, in the order of the cells "[0][0]" .. "[3][4]" (0x00BBGGRR).
constexpr uint32_t kStandardColours[ColourChoice::kStandardColours] = {
    0x0000FF, 0x0040FF, 0x007FFF, 0x00BFFF, 0x00FFFF, 0x00FFBF, 0x00FF7F, 0x00FF40,
    0x00FF00, 0x40FF00, 0x7FFF00, 0xBFFF00, 0xFFFF00, 0xFFBF00, 0xFF7F00, 0xFF4000,
    0xFF0000, 0xFF0040, 0xFF007F, 0xFF00BF, 0xFF00FF, 0xBF00FF, 0x7F00FF, 0x4000FF,
    0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};

// Eight cells make a row, so the last index, 28, gives row 28 / 8 = 3 and column 28 % 8 = 4:
// "[3][4]".
std::string CellName(int index) {
    return "[" + std::to_string(index / 8) + "][" + std::to_string(index % 8) + "]";
}

std::string SwatchName(int i) {
    return "UserDef" + std::to_string(i + 1);
}

// Red sits in the low byte, the reverse of Qt's own packed RGB, so the bytes are taken apart one
// by one.
QColor ToQColor(uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                  static_cast<int>(c >> 16 & 0xFF));
}

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

}  // namespace

// Needs `page_` and `colour_` in place, since the tracks and spins start from the current
// components. The swatches get their colours later, from ShowColourState.
void EditorWindow::BuildColourControls() {
    SkinPage& page = *page_;
    for (int i = 0; i < 3; ++i) {
        page.MakeTrackBar(kTracks[i], 0, 255, colour_->Component(i), false, true, false, 0, 0, 0, 0,
                          false);
        page.MakeSpin(kValueBoxes[i], 0, 255, colour_->Component(i), true, QString());
        // A skin may lack the edits, the panel or the bar; what it lacks is not placed.
        if (page.FindButton(kEdits[i]) != nullptr)
            PlaceField(componentFields_[static_cast<size_t>(i)], kEdits[i]);
    }
    if (page.FindButton("color_select") != nullptr)
        PlaceOverSkin(panel_, &page, "color_select");
    if (page.FindButton("color_select_bar") != nullptr)
        PlaceOverSkin(bar_, &page, "color_select_bar");
    page.MakeSwatch("current color", false);
    for (int i = 0; i < ColourChoice::kSwatches; ++i)
        page.MakeSwatch(SwatchName(i), false);
    for (int i = 0; i < ColourChoice::kStandardColours; ++i) {
        page.MakeSwatch(CellName(i), false);
        // The standard colours are fixed, so they are painted once here; ShowColourState later
        // changes just the cells' enabled and checked states.
        page.SetSwatchColor(CellName(i), kStandardColours[i], -1, false);
    }
    const std::string_view tabs[] = {"standard color", "custom color"};
    page.MakeRadio(tabs, 1, false);
    colourControlsOn_ = true;
}

// Switches the controls without repainting the swatches: their grey or real colours follow at the
// next ShowColourState, which reads `colourControlsOn_`. That call also turns the panel, bar and
// fields off again when the spectrum is chosen.
void EditorWindow::SetColourControlsEnabled(bool enabled) {
    colourControlsOn_ = enabled;
    SkinPage& page = *page_;
    for (int i = 0; i < 3; ++i) {
        page.SetEnabled(kTracks[i], enabled);
        page.SetEnabled(kValueBoxes[i], enabled);
        componentFields_[static_cast<size_t>(i)]->setEnabled(enabled);
    }
    for (int i = 0; i < ColourChoice::kSwatches; ++i)
        page.SetEnabled(SwatchName(i), enabled);
    page.SetEnabled("current color", enabled);
    page.SetEnabled("AppendToUser", enabled && colour_->AppendEnabled());
    panel_->setEnabled(enabled);
    bar_->setEnabled(enabled);
}

// Copies the state from `colour_` to the controls. A `full` refresh also sets the tabs, the
// standard cells and the marks of the panel and bar; callers pass false when those marks should
// stay where they are.
void EditorWindow::ShowColourState(bool full) {
    if (!page_ || !colour_)
        return;
    // Setting the controls below may report changes back; ComponentTyped and PanelMoved return at
    // once while this flag is set, so a refresh cannot start another one.
    refreshing_ = true;
    SkinPage& page = *page_;
    const ColourChoice& c = *colour_;
    const bool shown = colourControlsOn_;
    for (int i = 0; i < 3; ++i) {
        const int value = c.Component(i);
        page.SetTrackValue(kTracks[i], value);
        page.SetSpinValue(kValueBoxes[i], value, QString());
        DigitEdit* field = componentFields_[static_cast<size_t>(i)];
        // A field that already shows the value is left alone, which spares the text being typed.
        // The second test fills an empty field even when its Value() happens to equal the
        // component.
        if (field->Value() != value || field->text().isEmpty())
            field->SetValue(value);
    }
    page.SetText("rgb_edit", QString::fromStdString(RgbHexText(c.Colour())));
    if (!shown)
        page.SetSwatchColor("current color", kEmptySwatch, -1, false);
    else if (c.SpectrumShown())
        page.SetSwatchSpectrum("current color", true);
    else
        page.SetSwatchColor("current color", c.Colour(), -1, false);
    const bool spectrum = c.SpectrumShown();
    // With the controls switched off this step is skipped, because it would enable the panel, bar
    // and fields again whenever the spectrum is not chosen.
    if (shown) {
        panel_->setEnabled(!spectrum);
        bar_->setEnabled(!spectrum);
        for (DigitEdit* field : componentFields_)
            field->setEnabled(!spectrum);
    }
    for (int i = 0; i < ColourChoice::kSwatches; ++i) {
        const std::string name = SwatchName(i);
        if (!shown)
            page.SetSwatchColor(name, kEmptySwatch, -1, false);
        else if (c.SpectrumSlot() && i == ColourChoice::kSpectrumSwatch)
            page.SetSwatchSpectrum(name, true);
        else
            page.SetSwatchColor(name, c.Custom()[static_cast<size_t>(i)], -1, false);
        // With no chosen swatch the index is -1, so all nine end up unchecked.
        page.SetChecked(name, i == c.ChosenSwatch());
    }
    page.SetEnabled("AppendToUser", shown && c.AppendEnabled());
    if (full) {
        const bool custom = c.Request().Custom();
        page.SetChecked("custom color", custom);
        page.SetChecked("standard color", !custom);
        const int standard = c.Request().bytes[ColorRequest::kStandardIndex];
        for (int i = 0; i < ColourChoice::kStandardColours; ++i) {
            page.SetEnabled(CellName(i), !custom);
            page.SetChecked(CellName(i), i == standard);
        }
        panel_->SetColour(ToQColor(c.Colour()));
        const QColor hsv = ToQColor(c.Colour()).toHsv();
        // Qt gives hue -1 for greys, black and white, which have no hue; the bar gets 0 (red)
        // instead.
        bar_->SetHueSaturation(std::max(hsv.hsvHue(), 0), hsv.hsvSaturation());
        bar_->SetValue(hsv.value());
    }
    page.Flush(false);
    refreshing_ = false;
}

// The colour dialog sends the whole request to the host, while the light-sync editor refreshes its
// own display. In other modes nothing happens.
void EditorWindow::PreviewColour() {
    if (mode_ == Mode::Colour)
        host_.PreviewColor(colour_->Request());
    else if (mode_ == Mode::LightSync)
        ShowLightSyncState();
}

// Takes a typed component value. SetComponent clamps it, and the full refresh brings the tracks,
// swatches, panel and bar in line with it.
void EditorWindow::ComponentTyped(int component, int value) {
    if (refreshing_ || !colour_ || !page_)
        return;
    colour_->SetComponent(component, value);
    ShowColourState(true);
    PreviewColour();
    // Without a track bar the colour is also rebuilt from the edits once typing rests.
    if (page_->FindButton(kTracks[component]) == nullptr)
        debounce_->start();
}

void EditorWindow::PanelMoved(const QColor& colour) {
    // Besides refreshes, panel moves are ignored while the standard tab is selected.
    if (refreshing_ || !colour_ || !colour_->Request().Custom())
        return;
    const QColor rgb = colour.toRgb();
    // Packs red into the low byte: red 255, green 128, blue 0 becomes 0x0080FF.
    colour_->SetColour(static_cast<uint32_t>(rgb.red()) | static_cast<uint32_t>(rgb.green()) << 8 |
                       static_cast<uint32_t>(rgb.blue()) << 16);
    // A full refresh would set the panel's marks from the rounded RGB colour, and a grey has lost
    // its hue there, so the mark could jump during a drag.
    ShowColourState(false);
    // Hue and saturation come straight from the panel for the same reason. The preview is left to
    // DebounceFired, so a drag does not send one for each move.
    bar_->SetHueSaturation(panel_->Hue(), panel_->Saturation());
    debounce_->start();
}

void EditorWindow::DebounceFired() {
    if (!colour_)
        return;
    // Rebuilds the colour from the three fields. After a panel move they already hold the new
    // components, because ShowColourState wrote them there.
    for (int i = 0; i < 3; ++i)
        colour_->SetComponent(i, componentFields_[static_cast<size_t>(i)]->Value());
    ShowColourState(false);
    PreviewColour();
}

// Handles the controls shared by both editors, matching by name and returning after the first
// match. `colour_` and `page_` must exist; a name that matches nothing is ignored.
void EditorWindow::ColourClick(const std::string& name) {
    ColourChoice& c = *colour_;
    SkinControl* button = page_->FindButton(name);
    if (name == "standard color" || name == "custom color") {
        c.SetCustomTab(name == "custom color");
        ShowColourState(true);
        return;
    }
    for (int i = 0; i < ColourChoice::kStandardColours; ++i) {
        if (name == CellName(i)) {
            c.SetStandardIndex(i);
            ShowColourState(true);
            return;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (name == kTracks[i] || name == kValueBoxes[i]) {
            // The track bar and the spin box of a component keep their values in different
            // members, so the name decides which one is read.
            c.SetComponent(i, name == kTracks[i] ? button->trackValue : button->spinValue);
            ShowColourState(true);
            PreviewColour();
            return;
        }
    }
    for (int i = 0; i < ColourChoice::kSwatches; ++i) {
        if (name == SwatchName(i)) {
            const bool ctrl =
                (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
            // After a Ctrl click the swatch has changed but the working colour has not, so there
            // is nothing new to preview.
            const bool preview = c.ClickSwatch(i, ctrl);
            ShowColourState(true);
            if (preview)
                PreviewColour();
            return;
        }
    }
    if (name == "AppendToUser") {
        // Appending leaves the working colour as it is, so a partial refresh without a preview is
        // enough.
        c.AppendToUser();
        ShowColourState(false);
    }
}

// Handles the lighting effect's own controls here and passes other names to ColourClick. That
// method previews where needed, hence the early return before the shared preview below.
void EditorWindow::ColourDialogClick(const std::string& name) {
    ColorRequest& r = colour_->Request();
    SkinControl* button = page_->FindButton(name);
    if (name == "Light Speed TrackBar") {
        r.SetRangeValue(ColorRequest::kSpeedMin, button->trackValue);
    } else if (name == "Light Bright TrackBar") {
        r.SetRangeValue(ColorRequest::kBrightMin, button->trackValue);
    } else if (name == "Play Time UpDownBox") {
        r.SetRangeValue(ColorRequest::kPlayTimeMin, button->spinValue);
        // The spin box and the edit field show the same play time, so a spin click is copied into
        // the field.
        playTimeField_->SetValue(button->spinValue);
    } else if (name == "Direction Right" || name == "Direction Left") {
        const bool left = name == "Direction Left";
        const bool pictures = r.bytes[ColorRequest::kDirectionPictures] != 0;
        // The pictures byte swaps the meaning of the two buttons: Left stores 1 without it and 0
        // with it, and Right the opposite.
        r.bytes[ColorRequest::kDirection] = (left != pictures) ? 1 : 0;
    } else {
        ColourClick(name);
        return;
    }
    PreviewColour();
}

// Edits a copy of `request` in a modal page and writes it back on result 1 only. Returns 2 when
// the page cannot be built, otherwise RunModal's result.
int EditorWindow::ChooseColor(const std::string& skin, ColorRequest& request,
                              const std::filesystem::path& customColorFile) {
    const CustomColors loaded = LoadCustomColors(customColorFile);
    if (!BuildPage(skin))
        return 2;
    mode_ = Mode::Colour;
    // Must come before BuildColourControls, which reads the components. `loaded` stays unchanged
    // for the comparison after the dialog.
    colour_ = std::make_unique<ColourChoice>(request, loaded);
    const ColorRequest& r = colour_->Request();
    SetCaption("Caption Title", Text(kTextColorControl));
    SetCaption("Ok", Text(kTextOk));
    SetCaption("Cancel", Text(kTextCancel));
    SetCaption("Light Speed Caption", Text(kTextSpeed));
    SetCaption("Light Bright Caption", Text(kTextBrightness));
    // One request byte decides whether the play time is labelled as a number of repeats or as
    // seconds.
    const bool times = r.bytes[ColorRequest::kPlayTimeUnit] != 0;
    SetCaption("Play Time Caption", Text(times ? kTextFrequency205 : kTextTime));
    SetCaption("Play Time Caption1", Text(times ? kTextTimes : kTextSecond));
    SetCaption("Direction Caption", Text(kTextDirection));
    BuildColourControls();

    // The extra controls of a lighting effect, each enabled by its request byte.
    SkinPage& page = *page_;
    page.MakeTrackBar("Light Speed TrackBar", r.RangeMin(ColorRequest::kSpeedMin),
                      r.RangeMax(ColorRequest::kSpeedMin), r.RangeValue(ColorRequest::kSpeedMin),
                      false, true, false, 0, 0, 0, 0, false);
    page.MakeTrackBar("Light Bright TrackBar", r.RangeMin(ColorRequest::kBrightMin),
                      r.RangeMax(ColorRequest::kBrightMin), r.RangeValue(ColorRequest::kBrightMin),
                      false, true, false, 0, 0, 0, 0, false);
    page.MakeSpin("Play Time UpDownBox", r.RangeMin(ColorRequest::kPlayTimeMin),
                  r.RangeMax(ColorRequest::kPlayTimeMin), r.RangeValue(ColorRequest::kPlayTimeMin),
                  true, QString());
    page.SetEnabled("Light Speed TrackBar", r.bytes[ColorRequest::kSpeedEnabled] != 0);
    page.SetEnabled("Light Bright TrackBar", r.bytes[ColorRequest::kBrightEnabled] != 0);
    const bool playTime = r.bytes[ColorRequest::kPlayTimeEnabled] != 0;
    page.SetEnabled("Play Time UpDownBox", playTime);
    if (page.FindButton("Play Time Edit") != nullptr) {
        playTimeField_->SetRange(r.RangeMin(ColorRequest::kPlayTimeMin),
                                 r.RangeMax(ColorRequest::kPlayTimeMin));
        playTimeField_->SetValue(r.RangeValue(ColorRequest::kPlayTimeMin));
        PlaceField(playTimeField_, "Play Time Edit");
        playTimeField_->setEnabled(playTime);
    }
    const bool direction = r.bytes[ColorRequest::kDirectionShown] != 0;
    for (const char* name :
         {"Direction Caption", "Direction Area", "Direction Right", "Direction Left"}) {
        page.SetVisible(name, direction);
        page.SetEnabled(name, direction);
    }

    // The swatch has to be chosen before the refresh that checks it. The preview then shows the
    // starting colour before the user touches anything.
    colour_->ChooseSwatchForColour();
    ShowColourState(true);
    PreviewColour();
    const int result = RunModal();
    if (result == 1) {
        // A damaged file stays as it is until a colour is stored in it.
        if (colour_->Custom() != loaded)
            SaveCustomColors(customColorFile, colour_->Custom());
        request = colour_->Request();
    } else {
        // On any other result the caller's request is still unchanged; previewing it again
        // replaces the colours tried out in the dialog.
        host_.PreviewColor(request);
    }
    // `r` refers into this object and must not be used from here on. With `colour_` empty, a late
    // debounce or field signal returns without touching the freed page.
    colour_.reset();
    FreePage();
    return result;
}

}  // namespace zk
