// The caption, style and state setters the owners call by control name.
#include "skin/skin_page.h"

namespace zk {

// Captions and styles -----------------------------------------------------------------------

bool SkinPage::SetText(std::string_view name, const QString& text) {
    SkinControl* b = FindButton(name);
    // An unknown name answers false through the null test, before the pointer is used. A known one
    // answers whatever ApplyCaption reports.
    return b != nullptr && SetText(*b, text);
}

bool SkinPage::SetText(SkinControl& button, const QString& text) {
    // The last argument is ApplyCaption's alwaysRepaint. A plain text change passes false because
    // no layout or style has changed with it; ApplyLayout passes true when one has.
    return ApplyCaption(button, text, false);
}

void SkinPage::SetTextStyle(std::string_view name, const SkinTextLayout& layout,
                            const SkinTextStyle& style) {
    if (SkinControl* b = FindButton(name)) {
        // The four entries stand for normal, over, down and disabled, in that order, so one style
        // here covers every state.
        ApplyLayout(*b, layout, {style, style, style, style});
    }
}

void SkinPage::SetTextStyle(std::string_view name, const SkinTextLayout& layout,
                            const SkinTextStyle& normal, const SkinTextStyle& over,
                            const SkinTextStyle& down) {
    if (SkinControl* b = FindButton(name)) {
        // The disabled look has no parameter of its own and takes the normal style.
        ApplyLayout(*b, layout, {normal, over, down, normal});
    }
}

void SkinPage::SetTextStyle(std::string_view name, const SkinTextLayout& layout, int size,
                            uint32_t normal, uint32_t over, uint32_t down, unsigned style) {
    if (SkinControl* b = FindButton(name)) {
        SetTextStyle(*b, layout, size, normal, over, down, normal, style);
    }
}

void SkinPage::SetTextStyle(SkinControl& button, const SkinTextLayout& layout, int size,
                            uint32_t normal, uint32_t over, uint32_t down, uint32_t disabled,
                            unsigned style) {
    // Size and style flags are shared by the four states and only the colour differs. Any of the
    // colours may be kKeepColor, which ApplyLayout resolves for each state separately.
    ApplyLayout(button, layout,
                {SkinTextStyle{size, style, normal}, SkinTextStyle{size, style, over},
                 SkinTextStyle{size, style, down}, SkinTextStyle{size, style, disabled}});
}

void SkinPage::ApplyLayout(SkinControl& b, const SkinTextLayout& layout,
                           const std::array<SkinTextStyle, 4>& styles) {
    // Collects whether anything but the caption differs, so that the whole set of changes ends in
    // the single ApplyCaption call below instead of one repaint per field.
    bool changed = false;
    const SkinRect& r = layout.textRect;
    // A rectangle without area means "keep the present one": a textRect 80 wide and 0 high leaves
    // b.textRect alone, while the other layout fields still apply.
    if (r.Width() > 0 && r.Height() > 0 && !(r == b.textRect)) {
        b.textRect = r;
        changed = true;
    }
    if (b.wordWrap != layout.wordWrap) {
        b.wordWrap = layout.wordWrap;
        changed = true;
    }
    if (b.alignment != layout.alignment) {
        b.alignment = layout.alignment;
        changed = true;
    }
    for (size_t i = 0; i < 4; ++i) {
        SkinTextStyle s = styles[i];
        // The marker is replaced by the colour this state already has before comparing, so it is
        // never stored as a colour. If the state has 0x0000FF and the new style gives kKeepColor
        // with the same size and flags, the two compare equal and nothing counts as changed.
        if (s.color == kKeepColor) {
            s.color = b.styles[i].color;
        }
        if (!(s == b.styles[i])) {
            b.styles[i] = s;
            changed = true;
        }
    }
    // The two flags have opposite meanings, so being equal means they disagree. With enabled true
    // and disabled true, enabled becomes false. A layout left at its default of disabled = false
    // enables a control that was disabled.
    if (b.enabled == layout.disabled) {
        b.enabled = !layout.disabled;
        changed = true;
    }
    if (b.fitToText != layout.fitToText) {
        b.fitToText = layout.fitToText;
        changed = true;
    }
    // Runs last so that the caption is handled with the new rectangle, alignment and styles in
    // place. Passing changed asks for a repaint even when the text itself is the same.
    ApplyCaption(b, layout.text, changed);
}

void SkinPage::SetTextColor(std::string_view name, uint32_t color, bool redraw) {
    if (SkinControl* b = FindButton(name)) {
        b->SetAllTextColors(color);
        // Without redraw the colour is only stored and shows when the control is next painted,
        // which lets an owner change several properties before one repaint.
        if (redraw) {
            Repaint(*b, true);
        }
    }
}

void SkinPage::SetBackColor(std::string_view name, uint32_t color, bool redraw) {
    if (SkinControl* b = FindButton(name)) {
        b->backColor = color;
        if (redraw) {
            Repaint(*b, true);
        }
    }
}

void SkinPage::SetHint(std::string_view name, const QString& hint, bool showHint,
                       bool captionIfEmpty) {
    if (SkinControl* b = FindButton(name)) {
        // Only a different text is announced, so setting the same hint again stays silent. The two
        // flags below are stored in either case.
        if (b->hintText != hint) {
            b->hintText = hint;
            Announce(*b, SkinChange::Description);
        }
        b->showHint = showHint;
        b->captionAsHint = captionIfEmpty;
    }
}

// States ------------------------------------------------------------------------------------

bool SkinPage::IsEnabled(std::string_view name) const {
    const SkinControl* b = FindButton(name);
    return b != nullptr && b->EffectivelyEnabled();
}

void SkinPage::SetEnabled(std::string_view name, bool enabled) {
    SkinControl* b = FindButton(name);
    // Setting the state it already has costs neither a repaint nor an announcement, so owners may
    // call this repeatedly. The test uses the stored flag, whereas IsEnabled asks
    // EffectivelyEnabled().
    if (b != nullptr && b->enabled != enabled) {
        b->enabled = enabled;
        Repaint(*b, true);
        Announce(*b, SkinChange::Enabled);
    }
}

void SkinPage::SetVisible(std::string_view name, bool visible) {
    SkinControl* b = FindButton(name);
    if (b == nullptr || b->visible == visible) {
        return;
    }
    // Must be stored before Repaint, which paints the control according to its current flags.
    b->visible = visible;
    if (!visible) {
        // Painted once more in the hidden look so that it vanishes from the back buffer.
        const bool drawHidden = b->drawWhenHidden;
        b->drawWhenHidden = true;
        Repaint(*b, true);
        // The flag was only borrowed for that one repaint; putting it back keeps the choice made
        // through SetDrawWhenHidden.
        b->drawWhenHidden = drawHidden;
        Announce(*b, SkinChange::Hidden);
    } else {
        Repaint(*b, true);
        Announce(*b, SkinChange::Shown);
    }
}

void SkinPage::SetDrawWhenHidden(std::string_view name, bool draw) {
    if (SkinControl* b = FindButton(name)) {
        b->drawWhenHidden = draw;
    }
}

bool SkinPage::IsChecked(std::string_view name) const {
    const SkinControl* b = FindButton(name);
    return b != nullptr && b->checked;
}

void SkinPage::SetChecked(std::string_view name, bool checked) {
    if (SkinControl* b = FindButton(name)) {
        SetCheckedOn(*b, checked);
    }
}

void SkinPage::SetCheckedOn(SkinControl& button, bool checked) {
    SkinControl* b = &button;
    // Nothing is painted or announced when the state is unchanged, and the rest of the radio group
    // is not visited either.
    if (b->checked == checked) {
        return;
    }
    b->checked = checked;
    PaintButton(*b);
    // A negative group marks a toggle that stands alone. For the others this keeps at most one
    // member checked: if A is checked in group 2 and B gets checked, B is painted first, then A is
    // cleared, painted and announced.
    if (b->kind == SkinKind::Toggle && b->radioGroup >= 0) {
        for (auto& other : buttons_) {
            if (other.get() != b && other->kind == SkinKind::Toggle &&
                other->radioGroup == b->radioGroup && other->checked) {
                other->checked = false;
                PaintButton(*other);
                Announce(*other, SkinChange::Checked);
            }
        }
    }
    // PaintButton only writes to the back buffer, so this one flush shows the newly checked
    // control and the cleared one together.
    Flush(false);
    Announce(*b, SkinChange::Checked);
}

bool SkinPage::IsButtonActive(std::string_view name) const {
    const SkinControl* b = FindButton(name);
    return b != nullptr && b->IsActive();
}

void SkinPage::SetEnabled(std::span<const std::string_view> names, bool enabled) {
    for (std::string_view n : names) {
        SetEnabled(n, enabled);
    }
}

void SkinPage::SetVisible(std::span<const std::string_view> names, bool visible) {
    for (std::string_view n : names) {
        SetVisible(n, visible);
    }
}

void SkinPage::SetChecked(std::span<const std::string_view> names, bool checked) {
    // Names are handled in order, each with the full group rule. When several of them belong to
    // one radio group and checked is true, the last one named stays checked.
    for (std::string_view n : names) {
        SetChecked(n, checked);
    }
}

void SkinPage::MakeRadio(std::span<const std::string_view> names, int group, bool noHoverLook) {
    for (std::string_view n : names) {
        MakeRadio(n, group, noHoverLook);
    }
}

}  // namespace zk
