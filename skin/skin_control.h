// One named control of a skin page: a rectangle of the page pictures that changes its look with
// the mouse, carries a caption and reports clicks. One record serves every kind (plain buttons,
// toggles and radio buttons, colour swatches, spin boxes, track bars, percent bars, picture
// areas). The page builds the controls from its file, routes the mouse through them, paints
// them and asks them whether a click is an event; owners reach them only through the page.
//
// Colours are Windows colour values 0x00BBGGRR; kKeepColor in a setter keeps the current one.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "skin/skin_rect.h"

namespace zk {

inline constexpr uint32_t kKeepColor = 0x80000000u;

struct SkinHitArea {
    SkinRect rect;
    bool pressed = false;  // held over the area after a press that started or re-entered it
    bool hot = false;      // the pointer is over the area
    bool armed = false;    // a press began here and is not released yet
    bool clicked = false;  // a release completed a press; consumed by the page

    bool AnyFlag() const { return pressed || hot || armed || clicked; }
};

enum SkinFontStyle : unsigned {
    kSkinBold = 1,
    kSkinItalic = 2,
    kSkinUnderline = 4,
    kSkinStrikeOut = 8,
};

struct SkinTextStyle {
    int size = 8;  // points on a 96-dpi screen
    unsigned style = 0;
    uint32_t color = 0;
    bool operator==(const SkinTextStyle&) const = default;
};

enum class SkinKind : int {
    Plain = 0,
    Toggle = 1,  // toggle (group < 0) or radio button (group >= 0)
    Swatch = 2,
    Spin = 4,
    Track = 5,
    Percent = 6,
    Picture = 7,
};

enum class PagePicture { Normal, Over, Down, Disable, Hide };

enum class ThumbKind : int { Up = 0, Down = 1, Left = 2, Right = 3 };

class SkinControl {
  public:
    explicit SkinControl(std::string name, const SkinRect& rect);
    // Areas are referred to by address (the captured area), so a control never moves.
    SkinControl(const SkinControl&) = delete;
    SkinControl& operator=(const SkinControl&) = delete;

    // Enabled and, for a once-control, not inside its own event handler.
    bool EffectivelyEnabled() const { return enabled && (!once || onceArmed); }
    // Visible, effectively enabled and any flag of the main area set.
    bool IsActive() const { return visible && EffectivelyEnabled() && main.AnyFlag(); }

    // One mouse event in page pixels; true when any area changed state.
    bool ProcessAreas(int x, int y, bool down, bool fg);
    // Whether the point lies in the control's shape for the given area rectangle.
    bool HitTest(const SkinRect& area, int x, int y) const;
    // Which page picture an area is copied from in the control's current state.
    PagePicture PictureFor(const SkinHitArea& area) const;
    // The text style the main area's state selects.
    const SkinTextStyle& StyleForState() const;
    void SetAllTextColors(uint32_t color);

    // Track bars.
    // thumbSizes: width and height of the normal thumb picture of each ThumbKind (0 when none).
    void TrackSetUp(int minimum, int maximum, int value, bool reverse, bool useThumbPicture,
                    bool direction, const std::array<std::pair<int, int>, 4>& thumbSizes);
    void TrackSetValue(int value);
    // The value a pointer position gives, or nothing when the range is empty.
    bool TrackValueAt(int x, int y, int& value) const;
    // Computes the value from a point and applies it; true when it changed.
    bool TrackValueFromPoint(int x, int y);
    void TrackPositionFromValue();
    SkinRect TrackFillRect() const;

    // Spin boxes.
    void SpinSetUp(int minimum, int maximum, bool showValue);
    void SpinSetValue(int value, const QString& text);
    bool SpinStepUp();
    bool SpinStepDown();

    // Percent bars: stores the value and the caption; true when anything changed.
    bool PercentSetValue(int value, bool force);
    int PercentFilled() const;  // 0..100, rounded up
    SkinRect PercentFillRect() const;

    // Identity and flags.
    std::string name;
    SkinKind kind = SkinKind::Plain;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    QString caption;
    QString hintText;
    bool showHint = false;
    bool captionAsHint = false;
    int radioGroup = -1;
    bool noHoverLook = false;
    uint32_t backColor = 0xFFFFFF;
    uint32_t baseTextColor = 0;
    int alignment = -1;  // 0 centre, negative left, positive right
    bool wordWrap = false;
    std::array<SkinTextStyle, 4> styles;  // normal, over, down, disabled

    // Geometry.
    SkinRect imageRect;
    SkinRect textRect;
    SkinHitArea main;
    int slantLeft = 0;
    int slantRight = 0;

    bool once = false;
    bool onceArmed = true;
    bool drawWhenHidden = false;
    bool fitToText = false;
    bool hintWhenTruncated = true;
    bool truncated = false;
    bool suppressCheckedLook = false;
    // Holds the page's keyboard focus while the page shows it: drawn with the hover look.
    bool keyFocus = false;
    // Whether the control changes its look between the page pictures: -1 not known yet.
    int stateLooks = -1;
    SkinHitArea* capturedArea = nullptr;
    bool changeMark = false;
    int lastX = 0;
    int lastY = 0;
    bool pointSeen = false;

    // Linked control.
    SkinRect linkedArea;
    std::string linkedName;
    SkinControl* linked = nullptr;
    bool extendHit = false;

    // Spin box.
    int spinMin = -1, spinMax = -1, spinValue = -1;
    bool spinShowValue = true;
    bool spinTextClicked = false;
    SkinHitArea spinText, spinUp, spinDown;

    // Track bar.
    int trackMin = -1, trackMax = -1, trackValue = -1;
    bool trackReversed = false;
    bool trackVertical = false;
    bool thumbWhenDisabled = false;
    bool useThumbPicture = true;
    ThumbKind thumbKind = ThumbKind::Up;
    int thumbWidth = 0, thumbHeight = 0;
    int thumbX = 0, thumbY = 0;  // thumb point
    SkinHitArea thumbArea, trackArea;
    int markerLeft = 0, markerTop = 0, markerRight = 0, markerBottom = 0;

    // Percent bar.
    int percentMin = 0, percentMax = 100, percentThreshold = 0, percentValue = -1;
    bool percentShowText = false;
    bool percentFromFarEnd = false;

    // Swatch.
    uint32_t swatchColor = 0;
    int swatchAlpha = -1;
    bool swatchRecolorWhite = false;
    bool swatchSpectrum = false;

    // Picture area.
    SkinRect pictureSource;
    std::string picturePath;
    std::array<std::string, 4> replacedPaths;  // normal, over, down, disabled

  private:
    bool ProcessArea(SkinHitArea& area, int x, int y, bool down, bool fg);
    void MoveThumbTo(int x, int y);
};

}  // namespace zk
