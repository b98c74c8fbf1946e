// The light-sync editor: which device types take part, the effect, multicolour or single colour,
// brightness, speed, the colour and nine user colours, each change previewed on the devices.
#include <QMenu>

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

// The index is the device type's bit number in both lightSyncTypes_ and the device mask, and the
// type passed to SendLightSync, so the order must not change. "Device Icon MousePad" is index 2,
// mask value 4.
constexpr const char* kDeviceSwitches[8] = {
    "Device Icon Keyboard", "Device Icon Mouse",   "Device Icon MousePad", "Device Icon Headset",
    "Device Icon Speaker",  "Device Icon Chassis", "Device Icon Fan",      "Device Icon Hub"};
// Effect names by effect number.
constexpr int kEffectTexts[4] = {kTextAllLight, kTextBreathe, kTextColorfulCycle, kTextLightTrails};
// Index of this effect in kEffectTexts; the colour controls are switched off for it.
constexpr int kColourfulCycle = 2;

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

}  // namespace

// Brings the page in line with lightSync_ and sends the record to the devices. The handlers here
// change a value first and then call this, so page and devices follow the same record. A type from
// 0 to 7 names the device switch just clicked, -1 none.
void EditorWindow::ShowLightSyncState(int type) {
    if (!page_ || mode_ != Mode::LightSync)
        return;
    // The colour lives in colour_ while the editor runs, so it is copied into the record before
    // the record is sent.
    lightSync_.SetColor(colour_->Colour());
    SkinPage& page = *page_;
    const uint32_t mask = lightSync_.DeviceMask();
    for (int k = 0; k < 8; ++k) {
        // Types 5 (binary 101) enable switches 0 and 2. An absent type is shown unchecked even
        // when its mask bit is set; the bit itself stays in the record.
        const bool present = (lightSyncTypes_ >> k & 1) != 0;
        page.SetEnabled(kDeviceSwitches[k], present);
        page.SetChecked(kDeviceSwitches[k], present && (mask >> k & 1u) != 0);
    }
    const int effect = lightSync_.Effect();
    // The effect comes from the caller's record and may lie beyond the table's four entries; such
    // a number shows an empty caption.
    page.SetText("Light Effect Select", effect < 4 ? Text(kEffectTexts[effect]) : QString());
    page.SetTrackValue("Light Bright TrackBar", lightSync_.Brightness());
    page.SetTrackValue("Light Speed TrackBar", lightSync_.Speed());
    // Speed is disabled in just one case: single colour with effect 0.
    page.SetEnabled("Light Speed TrackBar", lightSync_.RgbMode() != 0 || effect != 0);
    page.SetChecked("Led RGB Mode", lightSync_.RgbMode() != 0);
    page.SetChecked("Led Single Mode", lightSync_.RgbMode() == 0);
    // A colour can be picked only in single-colour mode, and not with the colourful cycle.
    SetColourControlsEnabled(lightSync_.RgbMode() == 0 && effect != kColourfulCycle);
    ShowColourState(false);
    host_.SendLightSync(&lightSync_, 0, 1, type);
}

void EditorWindow::ChooseLightEffect(int effect) {
    // The number is written into the record as a raw byte, so it is limited to the four known
    // effects first.
    if (mode_ != Mode::LightSync || effect < 0 || effect > 3)
        return;
    lightSync_.bytes[LightSyncData::kEffect] = static_cast<uint8_t>(effect);
    ShowLightSyncState();
}

void EditorWindow::LightSyncClick(const std::string& name) {
    SkinControl* button = page_->FindButton(name);
    for (int k = 0; k < 8; ++k) {
        if (name == kDeviceSwitches[k]) {
            // XOR flips just this device: mask 5 with k = 0 becomes 4, and a second click makes it
            // 5 again.
            lightSync_.SetDeviceMask(lightSync_.DeviceMask() ^ (1u << k));
            ShowLightSyncState(k);
            return;
        }
    }
    if (name == "Light Effect Select") {
        // The menu is held in a member, so it outlives this method; opening it again replaces the
        // earlier one.
        effectMenu_ = std::make_unique<QMenu>();
        for (int effect = 0; effect < 4; ++effect)
            effectMenu_->addAction(Text(kEffectTexts[effect]))->setData(effect);
        ShowSkinPopupMenu(effectMenu_.get(), page_.get(), name, false,
                          [this](int effect) { ChooseLightEffect(effect); });
        // Nothing is refreshed here, since ChooseLightEffect does that once an effect is picked.
        return;
    }
    if (name == "Led RGB Mode" || name == "Led Single Mode") {
        lightSync_.bytes[LightSyncData::kRgbMode] = name == "Led RGB Mode" ? 1 : 0;
    } else if (name == "Light Speed TrackBar") {
        lightSync_.bytes[LightSyncData::kSpeed] = static_cast<uint8_t>(button->trackValue);
    } else if (name == "Light Bright TrackBar") {
        lightSync_.bytes[LightSyncData::kBrightness] = static_cast<uint8_t>(button->trackValue);
    } else {
        // Names not matched above belong to the colour controls shared with the colour dialog.
        ColourClick(name);
        return;
    }
    ShowLightSyncState();
}

// Works on the copy lightSync_ and writes data only when the result is 1. Profile switching is
// paused first, and each way out restores it.
int EditorWindow::EditLightSync(const std::string& skin, LightSyncData& data) {
    host_.PauseProfileSwitching(true);
    if (!BuildPage(skin)) {
        host_.SendLightSync(nullptr, 0, 0, -1);
        host_.PauseProfileSwitching(false);
        return 2;
    }
    mode_ = Mode::LightSync;
    lightSync_ = data;
    lightSyncTypes_ = host_.LightSyncDeviceTypes();
    ColorRequest request;
    request.bytes[ColorRequest::kCustom] = 1;
    request.SetColor(data.Color());
    // colour_ has to exist before the first ShowLightSyncState, which reads its colour without a
    // test.
    colour_ = std::make_unique<ColourChoice>(request, DefaultCustomColors());
    uint32_t user[ColourChoice::kSwatches];
    // The record's own user colours replace the default swatches the colour choice was created
    // with.
    for (int i = 0; i < ColourChoice::kSwatches; ++i)
        user[i] = data.UserColor(i);
    colour_->SetSwatchColours(user);

    SetCaption("Caption Title", Text(kTextLightingSynchronization));
    SetCaption("Ok", Text(kTextSave83));
    SetCaption("Cancel", Text(kTextCancel));
    SetCaption("Light Effect Caption", Text(kTextBacklightEffect));
    SetCaption("Light Speed Caption", Text(kTextSpeed));
    SetCaption("Light Speed Slow Caption", Text(kTextSlow));
    SetCaption("Light Speed Fast Caption", Text(kTextFast));
    SetCaption("Light Bright Caption", Text(kTextBrightness));
    SetCaption("Light Bright Off Caption", Text(kTextDim));
    SetCaption("Light Bright Bright Caption", Text(kTextBright));
    SetCaption("Caption UserDef", Text(kTextBasicColor));
    SetCaption("Caption current color", Text(kTextPreview));
    SetCaption("Color Preview R Caption", QStringLiteral("R:"));
    SetCaption("Color Preview G Caption", QStringLiteral("G:"));
    SetCaption("Color Preview B Caption", QStringLiteral("B:"));
    SkinPage& page = *page_;
    // Each device switch is set up by itself, so several can be on together; the two light modes
    // below are passed as one group.
    for (const char* name : kDeviceSwitches)
        page.MakeRadio(name, -1, false);
    const std::string_view modes[] = {"Led RGB Mode", "Led Single Mode"};
    page.MakeRadio(modes, 2, false);
    page.MakeTrackBar("Light Speed TrackBar", 0, 3, lightSync_.Speed(), false, true, false, 0, 0, 0,
                      0, false);
    page.MakeTrackBar("Light Bright TrackBar", 0, 3, lightSync_.Brightness(), false, true, false, 0,
                      0, 0, 0, false);
    BuildColourControls();
    colour_->ChooseSwatchForColour();
    ShowColourState(true);
    // This first call already sends the record, so the devices show the effect before the user
    // changes anything.
    ShowLightSyncState();

    const int result = RunModal();
    if (result == 1) {
        // Swatches are held in colour_ during the run and enter the record here, on confirmation.
        for (int i = 0; i < ColourChoice::kSwatches; ++i)
            lightSync_.SetUserColor(i, colour_->Custom()[static_cast<size_t>(i)]);
        lightSync_.SetColor(colour_->Colour());
        data = lightSync_;
    } else {
        // Null ends the previewed effect on the devices. After Ok it is not sent, so this method
        // leaves the last record in force.
        host_.SendLightSync(nullptr, 0, 0, -1);
    }
    colour_.reset();
    FreePage();
    // The panel, bar and component fields also serve the colour dialog. SetColourControlsEnabled
    // may have left them disabled, so they are enabled again for the next use.
    panel_->setEnabled(true);
    bar_->setEnabled(true);
    for (DigitEdit* field : componentFields_)
        field->setEnabled(true);
    host_.PauseProfileSwitching(false);
    return result;
}

}  // namespace zk
