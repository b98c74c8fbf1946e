/*
 * Turns pointer positions into area flags, clicks and values for one skin control, and turns its
 * stored state back into looks and rectangles to paint. Each mouse event goes through the main
 * area first and then through the parts of a spin box or track bar; the parts share one captured
 * area, so a press stays with the part where it began. Completed clicks are left as flags for the
 * caller, which then applies the value change. Spin boxes and track bars need their set-up call
 * before values are set, because it fixes the range and the part rectangles.
 */
#include "skin/skin_control.h"

#include <algorithm>
#include <utility>

#include "skin/slant.h"

namespace zk {

// The areas and the text rectangle start as the full rectangle. SpinSetUp relies on this: equal
// text and image widths tell it that no separate text area was given.
SkinControl::SkinControl(std::string controlName, const SkinRect& rect)
    : name(std::move(controlName)), imageRect(rect), textRect(rect) {
    main.rect = rect;
    spinText.rect = spinUp.rect = spinDown.rect = rect;
    thumbArea.rect = trackArea.rect = rect;
}

void SkinControl::SetAllTextColors(uint32_t color) {
    baseTextColor = color;
    for (SkinTextStyle& s : styles) {
        s.color = color;
    }
}

// An empty rectangle is refused before the linked area is considered, so a thumb emptied by
// TrackPositionFromValue cannot be hit at all.
bool SkinControl::HitTest(const SkinRect& r, int x, int y) const {
    if (r.IsEmpty()) {
        return false;
    }
    bool hit = false;
    if (slantLeft != 0 || slantRight != 0) {
        // The bounds are widened by the slants as a first test; the edges are then worked out for
        // the pointer's own row.
        if (y >= r.top && y < r.bottom && x >= std::min(r.left, r.left + slantLeft) &&
            x < std::max(r.right, r.right + slantRight)) {
            const int left = SlantEdge(r.left, slantLeft, r.top, r.bottom, y);
            const int right = SlantEdge(r.right, slantRight, r.top, r.bottom, y);
            hit = x >= left && x < right;
        }
    } else {
        hit = r.Contains(x, y);
    }
    // The linked area extends the shape, but a point there counts only if the linked control's
    // main rectangle also contains it, or if no control is linked.
    if (!hit && extendHit && !linkedArea.IsEmpty() && linkedArea.Contains(x, y)) {
        hit = linked == nullptr || linked->main.rect.Contains(x, y);
    }
    return hit;
}

// The order of the tests matters. Checked comes before disabled, so a checked control that is
// disabled keeps the Down picture, while StyleForState tests disabled first and gives it the
// disabled text style.
PagePicture SkinControl::PictureFor(const SkinHitArea& area) const {
    if (!visible) {
        return PagePicture::Hide;
    }
    if (checked && !suppressCheckedLook) {
        return PagePicture::Down;
    }
    if (!EffectivelyEnabled()) {
        return PagePicture::Disable;
    }
    // The keyboard focus has a look of its own (the page draws a ring): the hover look stays the
    // pointer's.
    if (!area.hot) {
        return PagePicture::Normal;
    }
    if (area.pressed) {
        return PagePicture::Down;
    }
    if (kind == SkinKind::Toggle && noHoverLook) {
        return PagePicture::Normal;
    }
    return PagePicture::Over;
}

const SkinTextStyle& SkinControl::StyleForState() const {
    if (!EffectivelyEnabled()) {
        return styles[3];
    }
    if (checked || (main.hot && main.pressed)) {
        return styles[2];
    }
    if (main.hot) {
        return styles[1];
    }
    return styles[0];
}

// The ProcessArea call stands left of the || so that it runs even when an earlier part has
// changed; with the operands swapped, later parts would be skipped and keep stale flags.
bool SkinControl::ProcessAreas(int x, int y, bool down, bool fg) {
    if (!pointSeen) {
        lastX = x;
        lastY = y;
        pointSeen = true;
    }
    bool changed = ProcessArea(main, x, y, down, fg);
    if (kind == SkinKind::Spin) {
        changed = ProcessArea(spinText, x, y, down, fg) || changed;
        changed = ProcessArea(spinUp, x, y, down, fg) || changed;
        changed = ProcessArea(spinDown, x, y, down, fg) || changed;
    } else if (kind == SkinKind::Track) {
        // The thumb lies over the track, so it is asked first. When it changed, the track is not
        // offered this event's press, and if nothing is captured its hover is cleared.
        if (ProcessArea(thumbArea, x, y, down, fg)) {
            changed = true;
            ProcessArea(trackArea, x, y, false, false);
        } else {
            changed = ProcessArea(trackArea, x, y, down, fg) || changed;
        }
    }
    changeMark = changed;
    lastX = x;
    lastY = y;
    return changed;
}

// A press inside sets pressed and armed. Leaving with the button held clears pressed but keeps
// armed, and coming back sets pressed again. A release is a click only if the area is hit and
// still pressed. Parts also take and free capturedArea here; the main area does not.
bool SkinControl::ProcessArea(SkinHitArea& a, int x, int y, bool down, bool fg) {
    const bool isMain = &a == &main;
    // A captured thumb follows the pointer, but is marked clicked only where the pointer gives a
    // new value. With values 0 to 10 over 100 pixels, distances 47 and 48 both round to 5, so
    // moving between them causes no click.
    if (kind == SkinKind::Track && capturedArea == &thumbArea && &a == &thumbArea && visible &&
        EffectivelyEnabled() && a.armed) {
        MoveThumbTo(x, y);
        int value = trackValue;
        if (TrackValueAt(x, y, value) && value != trackValue) {
            thumbArea.clicked = true;
        }
        if (down && fg) {
            // The main area ran first and set its clicked flag; this replaces it with the thumb's
            // answer, so the page sees a click only for a changed value. Keeping main armed holds
            // the page's own capture during the drag.
            main.armed = true;
            main.clicked = thumbArea.clicked;
            return true;
        }
    }
    // Parts other than the captured one keep their flags untouched. The main area still runs,
    // because the page reads its armed and clicked flags.
    if (capturedArea != nullptr && capturedArea != &a && !isMain) {
        return false;
    }
    if (kind == SkinKind::Track && visible && capturedArea == &thumbArea) {
        if (down && fg) {
            main.armed = true;
            main.clicked = true;
            return true;
        }
        // On release the area's centre stands in for the pointer, so letting go beside a narrow
        // bar still ends the drag as a click.
        x = a.rect.left + a.rect.Width() / 2;
        y = a.rect.top + a.rect.Height() / 2;
    }
    bool changed = false;
    // A disabled control with a truncated caption may still become hot, which lets HandleBalloon
    // show the full caption; the press test below still refuses it.
    if (fg && visible && (EffectivelyEnabled() || truncated) && HitTest(a.rect, x, y)) {
        if (!a.hot) {
            a.hot = true;
            changed = true;
        }
        if (a.pressed && !down && a.armed) {
            a.armed = false;
            a.pressed = false;
            a.clicked = true;
            changed = true;
        } else if (!a.pressed && down && enabled && (!once || onceArmed)) {
            a.pressed = true;
            a.armed = true;
            changed = true;
        }
    } else {
        if (a.pressed || a.hot) {
            a.pressed = false;
            a.hot = false;
            changed = true;
        }
        if (a.armed && (!down || !fg)) {
            a.armed = false;
        }
    }
    if (!isMain) {
        if (capturedArea == &a && !a.armed) {
            capturedArea = nullptr;
        } else if (capturedArea == nullptr && a.armed) {
            capturedArea = &a;
        }
    }
    return changed;
}

// Track bars ------------------------------------------------------------------------------

void SkinControl::TrackSetUp(int minimum, int maximum, int value, bool reverse, bool usePicture,
                             bool direction, const std::array<std::pair<int, int>, 4>& thumbSizes) {
    kind = SkinKind::Track;
    // A square bar counts as horizontal.
    trackVertical = main.rect.Width() < main.rect.Height();
    thumbKind = trackVertical ? (direction ? ThumbKind::Right : ThumbKind::Left)
                              : (direction ? ThumbKind::Down : ThumbKind::Up);
    const int thumbW = thumbSizes[static_cast<size_t>(thumbKind)].first;
    const int thumbH = thumbSizes[static_cast<size_t>(thumbKind)].second;
    trackMin = minimum;
    trackMax = maximum;
    trackReversed = reverse;
    trackArea = SkinHitArea{main.rect};
    thumbArea = SkinHitArea{};
    const SkinRect& track = trackArea.rect;
    thumbWidth = thumbW;
    thumbHeight = thumbH;
    // The thumb picture is given up when it has no size or does not fit the track. The whole track
    // is then the thumb's hit area, and the position is kept only in thumbX and thumbY.
    useThumbPicture = usePicture && thumbW > 0 && thumbH > 0 && track.Width() >= thumbW &&
                      track.Height() >= thumbH;
    if (!useThumbPicture) {
        thumbArea.rect = track;
    } else if (!trackVertical && thumbW / 2 < track.Width() && track.Height() >= thumbH) {
        thumbArea.rect = SkinRect{0, track.top, thumbW, track.top + thumbH};
    } else if (trackVertical && track.Width() >= thumbW && thumbH / 2 < track.Height()) {
        thumbArea.rect = SkinRect{track.left, 0, track.left + thumbW, thumbH};
    } else {
        thumbArea.rect = SkinRect{};
    }
    thumbX = thumbArea.rect.left;
    thumbY = thumbArea.rect.top;
    // This comes last because TrackSetValue clamps to the range and places the thumb, so the
    // range, rectangles and thumb kind must be set by now.
    trackValue = minimum;
    TrackSetValue(value);
}

// While the thumb is armed it stays at the pointer instead of jumping to the exact place of the
// value; ClickIsEvent aligns it on release. With an empty range the value is stored unclamped.
void SkinControl::TrackSetValue(int value) {
    if (trackMin < trackMax) {
        value = std::clamp(value, trackMin, trackMax);
    }
    trackValue = value;
    if (!thumbArea.armed) {
        TrackPositionFromValue();
    }
}

// The thumb's centre can only travel between points half a thumb inside each end, so the range is
// spread over that shorter span. For a track from 0 to 110, a 10-pixel thumb and values 0 to 10,
// low is 5 and high is 105. At x 47 the distance is 42, times 0.1 plus 0.5 is 4.7, cut to 4; a
// reversed bar gives 6.
bool SkinControl::TrackValueAt(int x, int y, int& value) const {
    if (trackMin >= trackMax) {
        return false;
    }
    const SkinRect& track = trackArea.rect;
    const bool shrink = useThumbPicture && !thumbArea.rect.IsEmpty();
    int low = trackVertical ? track.top : track.left;
    int high = trackVertical ? track.bottom : track.right;
    if (shrink) {
        const int half = (trackVertical ? thumbHeight : thumbWidth) / 2;
        low += half;
        high -= half;
    }
    const int pointer = std::clamp(trackVertical ? y : x, low, std::max(low, high));
    int span = high - low;
    if (span == 0) {
        span = 1;
    }
    // Vertical bars measure from the bottom, so values grow upwards.
    const int distance = trackVertical ? high - pointer : pointer - low;
    const float ratio = static_cast<float>(trackMax - trackMin) / static_cast<float>(span);
    const int v = static_cast<int>(static_cast<float>(distance) * ratio + 0.5);
    value = trackReversed ? trackMax - v : trackMin + v;
    return true;
}

// False means an empty range or an unchanged value; the thumb is then not repositioned either.
bool SkinControl::TrackValueFromPoint(int x, int y) {
    int value = trackValue;
    if (!TrackValueAt(x, y, value) || value == trackValue) {
        return false;
    }
    TrackSetValue(value);
    return true;
}

// The inverse of TrackValueAt. In its example, value 4 has 100 pixels of travel at 10 per step, so
// the thumb's left edge is 40 and its centre 45, which reads back as 4.
void SkinControl::TrackPositionFromValue() {
    if (thumbArea.rect.IsEmpty() || trackMin >= trackMax) {
        // An empty rectangle stays empty on later calls, even with a valid range; TrackSetUp
        // builds a new one.
        thumbArea.rect = SkinRect{};
        return;
    }
    const SkinRect& track = trackArea.rect;
    // A reversed bar mirrors the value within its range: 3 in 0 to 10 is placed as 7.
    const int h = trackReversed ? trackMax + trackMin - trackValue : trackValue;
    const int usedW = useThumbPicture ? thumbArea.rect.Width() : 0;
    const int usedH = useThumbPicture ? thumbArea.rect.Height() : 0;
    const int length = trackVertical ? track.Height() - usedH : track.Width() - usedW;
    const float ratio = static_cast<float>(length) / static_cast<float>(trackMax - trackMin);
    const int r = static_cast<int>(static_cast<float>(h - trackMin) * ratio + 0.5);
    if (trackVertical) {
        thumbX = track.left;
        thumbY = track.bottom - usedH - r;
    } else {
        thumbX = track.left + r;
        thumbY = thumbArea.rect.top;
    }
    if (useThumbPicture) {
        const int w = thumbArea.rect.Width();
        const int hh = thumbArea.rect.Height();
        thumbArea.rect = SkinRect{thumbX, thumbY, thumbX + w, thumbY + hh};
    }
}

// Centres the thumb picture on the pointer along the track, kept within its ends, and leaves the
// other axis alone. trackValue is not touched here; it follows when the page handles the click.
void SkinControl::MoveThumbTo(int x, int y) {
    const SkinRect& track = trackArea.rect;
    if (useThumbPicture) {
        SkinRect& t = thumbArea.rect;
        const int w = t.Width();
        const int h = t.Height();
        if (trackVertical) {
            const int top = std::clamp(y - h / 2, track.top, std::max(track.top, track.bottom - h));
            t = SkinRect{t.left, top, t.left + w, top + h};
        } else {
            const int left =
                std::clamp(x - w / 2, track.left, std::max(track.left, track.right - w));
            t = SkinRect{left, t.top, left + w, t.top + h};
        }
        thumbX = t.left;
        thumbY = t.top;
    } else {
        thumbX = std::clamp(x, track.left, std::max(track.left, track.right));
        thumbY = std::clamp(y, track.top, std::max(track.top, track.bottom));
    }
}

SkinRect SkinControl::TrackFillRect() const {
    const SkinRect& track = trackArea.rect;
    const SkinRect& thumb = thumbArea.rect;
    const bool picture = useThumbPicture && !thumb.IsEmpty();
    // Without a marker the fill runs from the left or top end to the thumb's middle. With one, it
    // is the marker placed from the thumb's corner: thumb left 40 and marker 2 to 8 give 42 to 48.
    if (markerRight <= markerLeft || markerBottom <= markerTop) {
        SkinRect fill = track;
        if (trackVertical) {
            fill.bottom = picture ? thumb.top + thumb.Height() / 2 : thumbY;
        } else {
            fill.right = picture ? thumb.left + thumb.Width() / 2 : thumbX;
        }
        return fill;
    }
    const int startX = picture ? thumb.left : thumbX;
    const int startY = picture ? thumb.top : thumbY;
    const bool upwards = thumbKind == ThumbKind::Down || thumbKind == ThumbKind::Right;
    const int left = startX + markerLeft;
    const int top = upwards ? startY - markerTop : startY + markerTop;
    return SkinRect{left, top, left + (markerRight - markerLeft), top + (markerBottom - markerTop)};
}

// Spin boxes ------------------------------------------------------------------------------

void SkinControl::SpinSetUp(int minimum, int maximum, bool showValue) {
    kind = SkinKind::Spin;
    spinMin = minimum;
    spinMax = maximum;
    spinShowValue = showValue;
    alignment = 0;
    spinText = SkinHitArea{main.rect};
    spinUp = SkinHitArea{main.rect};
    spinDown = SkinHitArea{main.rect};
    // Equal widths mean no text area of its own, so 16 pixels on the right are kept for the
    // arrows. Otherwise the arrows get what lies right of the text.
    if (textRect.Width() == imageRect.Width()) {
        spinText.rect.right -= 16;
        textRect = spinText.rect;
    } else {
        spinText.rect.right = textRect.right;
    }
    // The upper arrow gets the odd pixel: top 0 and bottom 21 split at 11.
    const int split = main.rect.bottom - main.rect.Height() / 2;
    spinUp.rect = SkinRect{spinText.rect.right, main.rect.top, main.rect.right, split};
    spinDown.rect = SkinRect{spinText.rect.right, split, main.rect.right, main.rect.bottom};
}

// The text is used only when the value is not shown. The step methods pass an empty string, so a
// step then clears the caption.
void SkinControl::SpinSetValue(int value, const QString& text) {
    if (spinMin <= spinMax) {
        value = std::clamp(value, spinMin, spinMax);
    }
    spinValue = value;
    caption = spinShowValue ? QString::number(value) : text;
}

// At the limit the value stays and false is returned, which ClickIsEvent passes on so that no
// event is fired.
bool SkinControl::SpinStepUp() {
    if (spinValue + 1 > spinMax) {
        return false;
    }
    SpinSetValue(spinValue + 1, QString());
    return true;
}

bool SkinControl::SpinStepDown() {
    if (spinValue - 1 < spinMin) {
        return false;
    }
    SpinSetValue(spinValue - 1, QString());
    return true;
}

// Percent bars ----------------------------------------------------------------------------

namespace {

// Keeps the divisor at least 1 for an empty or inverted range.
int PercentSpan(int minimum, int maximum) {
    const int span = maximum - minimum;
    return span > 0 ? span : 1;
}

}  // namespace

// The raw value is stored and only clamped for display; a negative one shows a question mark
// whatever the range. The caption rounds down while PercentFilled rounds up: 1 in 0 to 300 reads
// 0% but fills 1 percent.
bool SkinControl::PercentSetValue(int value, bool force) {
    if (!force && value == percentValue) {
        return false;
    }
    percentValue = value;
    QString text;
    if (percentShowText) {
        if (value < 0) {
            text = QStringLiteral("?");
        } else {
            const int v = std::clamp(value, percentMin, std::max(percentMin, percentMax));
            const int64_t pct = int64_t{v - percentMin} * 100 / PercentSpan(percentMin, percentMax);
            text = QStringLiteral("%1%").arg(std::clamp<int64_t>(pct, 0, 100));
        }
    }
    caption = text;
    return true;
}

int SkinControl::PercentFilled() const {
    const int v = std::clamp(percentValue, percentMin, std::max(percentMin, percentMax));
    const int64_t span = PercentSpan(percentMin, percentMax);
    const int64_t pct = (int64_t{v - percentMin} * 100 + span - 1) / span;
    return static_cast<int>(std::clamp<int64_t>(pct, 0, 100));
}

SkinRect SkinControl::PercentFillRect() const {
    SkinRect fill = main.rect;
    const int p = PercentFilled();
    if (fill.Width() >= fill.Height()) {
        // The cut is the unfilled part, rounded down: 50 pixels at 33 percent lose 33 and keep 17.
        // Upright bars fill from the bottom unless percentFromFarEnd is set.
        const int cut = fill.Width() * (100 - p) / 100;
        if (percentFromFarEnd) {
            fill.left += cut;
        } else {
            fill.right -= cut;
        }
    } else {
        const int cut = fill.Height() * (100 - p) / 100;
        if (percentFromFarEnd) {
            fill.bottom -= cut;
        } else {
            fill.top += cut;
        }
    }
    return fill;
}

}  // namespace zk
