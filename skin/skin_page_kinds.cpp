// Making controls of a kind (toggles, swatches, spin boxes, track bars, percent bars) and
// setting their values; linking a control to another.
#include "skin/skin_page.h"

namespace zk {

// Control kinds ------------------------------------------------------------------------------

void SkinPage::MakeRadio(std::string_view name, int group, bool noHoverLook) {
    if (SkinControl* b = FindButton(name)) {
        b->kind = SkinKind::Toggle;
        // A group of 0 or more makes the toggle exclusive with the others of that number in
        // SetCheckedOn; a negative one leaves it independent. The checked flag is not touched, so
        // members are checked separately afterwards.
        b->radioGroup = group;
        b->noHoverLook = noHoverLook;
    }
}

void SkinPage::MakeSwatch(std::string_view name, bool recolorWhite) {
    if (SkinControl* b = FindButton(name)) {
        b->kind = SkinKind::Swatch;
        b->swatchRecolorWhite = recolorWhite;
    }
}

void SkinPage::SetSwatchColor(std::string_view name, uint32_t color, int alpha, bool flush) {
    SkinControl* b = FindButton(name);
    // MakeSwatch has to come first: on a control of any other kind the call does nothing.
    if (b == nullptr || b->kind != SkinKind::Swatch) {
        return;
    }
    b->swatchColor = color;
    b->swatchAlpha = alpha;
    // A plain colour ends the spectrum look, so SetSwatchSpectrum has to be called again after
    // this to bring it back.
    b->swatchSpectrum = false;
    // With flush false the swatch is painted but not yet shown, so an owner can recolour a row of
    // swatches and show them with one flush.
    Repaint(*b, flush);
}

void SkinPage::SetSwatchSpectrum(std::string_view name, bool spectrum) {
    SkinControl* b = FindButton(name);
    if (b == nullptr || b->kind != SkinKind::Swatch || b->swatchSpectrum == spectrum) {
        return;
    }
    b->swatchSpectrum = spectrum;
    Repaint(*b, true);
}

void SkinPage::MakeSpin(std::string_view name, int minimum, int maximum, int value, bool showValue,
                        const QString& text) {
    if (SkinControl* b = FindButton(name)) {
        // The range is set up before the value, so that the value is set on a control that already
        // has its new limits.
        b->SpinSetUp(minimum, maximum, showValue);
        b->SpinSetValue(value, text);
    }
}

void SkinPage::SetSpinValue(std::string_view name, int value, const QString& text) {
    SkinControl* b = FindButton(name);
    if (b == nullptr || b->kind != SkinKind::Spin) {
        return;
    }
    b->SpinSetValue(value, text);
    Repaint(*b, true);
    // Announced on each call, whether or not the number moved. The handler is not called here;
    // that belongs to changes made by the user, as in SetValueByUser.
    Announce(*b, SkinChange::Value);
}

void SkinPage::MakeTrackBar(std::string_view name, int minimum, int maximum, int value,
                            bool reversed, bool useThumbPicture, bool direction, int markerLeft,
                            int markerTop, int markerRight, int markerBottom,
                            bool thumbWhenDisabled) {
    SkinControl* b = FindButton(name);
    if (b == nullptr) {
        return;
    }
    std::array<std::pair<int, int>, 4> sizes{};
    for (size_t kind = 0; kind < 4; ++kind) {
        // Only the even slots are measured: kinds 0 to 3 read thumbs_ 0, 2, 4 and 6. A slot
        // without a picture leaves its size at 0 by 0.
        if (const auto& t = thumbs_[kind * 2]) {
            sizes[kind] = {t->width(), t->height()};
        }
    }
    b->markerLeft = markerLeft;
    b->markerTop = markerTop;
    b->markerRight = markerRight;
    b->markerBottom = markerBottom;
    b->thumbWhenDisabled = thumbWhenDisabled;
    // The thumb sizes go in as plain numbers, since the pictures belong to the page and not to the
    // control.
    b->TrackSetUp(minimum, maximum, value, reversed, useThumbPicture, direction, sizes);
}

void SkinPage::SetTrackValue(std::string_view name, int value) {
    SkinControl* b = FindButton(name);
    if (b == nullptr || b->kind != SkinKind::Track) {
        return;
    }
    b->TrackSetValue(value);
    Repaint(*b, true);
    Announce(*b, SkinChange::Value);
}

void SkinPage::MakePercentBar(std::string_view name, int minimum, int maximum, int value,
                              int threshold, bool showText, bool fromFarEnd) {
    if (SkinControl* b = FindButton(name)) {
        b->kind = SkinKind::Percent;
        b->percentMin = minimum;
        b->percentMax = maximum;
        b->percentThreshold = threshold;
        b->percentShowText = showText;
        b->percentFromFarEnd = fromFarEnd;
        // Comes after the limits so that the value is set against the new range. The result is not
        // needed, as nothing is repainted here.
        b->PercentSetValue(value, true);
    }
}

void SkinPage::SetPercentRange(std::string_view name, int minimum, int maximum, int value) {
    SkinControl* b = FindButton(name);
    if (b == nullptr || b->kind != SkinKind::Percent) {
        return;
    }
    b->percentMin = minimum;
    b->percentMax = maximum;
    b->PercentSetValue(value, true);
    // Repainted whatever PercentSetValue answers, because a new range moves the bar even at the
    // same value: 50 is half of 0 to 100 but a quarter of 0 to 200.
    Repaint(*b, true);
    Announce(*b, SkinChange::Value);
}

void SkinPage::SetPercentValue(std::string_view name, int value) {
    SkinControl* b = FindButton(name);
    // Here the result decides: when PercentSetValue answers false, there is no repaint and no
    // announcement, which suits owners that report progress often.
    if (b != nullptr && b->kind == SkinKind::Percent && b->PercentSetValue(value, false)) {
        Repaint(*b, true);
        Announce(*b, SkinChange::Value);
    }
}

void SkinPage::LinkButtons(std::string_view name, std::string_view linkedName, bool linkedVisible,
                           bool extendHitArea, bool suppressLinkedCheckedLook) {
    SkinControl* b = FindButton(name);
    SkinControl* l = FindButton(linkedName);
    // Both controls must exist; otherwise neither is changed, so no half-made link remains.
    if (b == nullptr || l == nullptr) {
        return;
    }
    b->linkedArea = l->imageRect;
    b->linkedName = l->name;
    // The link runs one way: the first control records the second, which gets only the two flags
    // below. The pointer refers to a control owned by buttons_ and must not outlive it there.
    b->linked = l;
    b->extendHit = extendHitArea;
    l->suppressCheckedLook = suppressLinkedCheckedLook;
    // Written directly and not through SetVisible, so nothing is repainted or announced at this
    // point.
    l->visible = linkedVisible;
}

}  // namespace zk
