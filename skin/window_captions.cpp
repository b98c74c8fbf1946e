/*
 * Fills a text layout for a control and hands it to the page with the shared size and colours. A
 * control the page does not have is skipped before anything is set.
 */
#include "skin/window_captions.h"

#include "skin/skin_page.h"

namespace zk {

void SetLabelCaption(SkinPage& page, std::string_view control, const QString& text, bool wordWrap) {
    if (page.FindButton(control) == nullptr)
        return;
    SkinTextLayout layout;
    layout.text = text;
    layout.wordWrap = wordWrap;
    layout.alignment = -1;
    layout.disabled = true;
    // One colour for all three states, so a label does not change under the pointer or when
    // pressed.
    page.SetTextStyle(control, layout, kCaptionSize, kCaptionLabelColor, kCaptionLabelColor,
                      kCaptionLabelColor, 0);
}

void SetButtonCaption(SkinPage& page, std::string_view control, const QString& text) {
    if (page.FindButton(control) == nullptr)
        return;
    SkinTextLayout layout;
    layout.text = text;
    layout.alignment = 0;
    page.SetTextStyle(control, layout, kCaptionSize, kCaptionButtonNormal, kCaptionButtonOver,
                      kCaptionButtonDown, kSkinBold);
}

}  // namespace zk
