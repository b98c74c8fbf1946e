// A skin page: one window picture described by an INI file in the skin folder ("SCREEN" names
// the page pictures, "BUTTONPOS" the named controls). The page composes the visible picture in a
// 24-bit back buffer, shows it in its picture widget on the owner window, turns mouse input into
// control states and reports clicks to its owner through one handler. Owners never draw: they
// find controls by name and call the setters below, and they react to events by control name.
//
// Every operation that takes a name does nothing when no control has that name (getters answer
// false). Colours are Windows colour values 0x00BBGGRR.
#pragma once

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "skin/picture_delta.h"
#include "skin/skin_control.h"
#include "skin/skin_picture.h"

class QPainter;

namespace zk {

class SkinPage;
class SkinAccessibleTree;

// What changed on a control, for assistive tools (skin_accessible.cpp).
enum class SkinChange { Name, Description, Checked, Enabled, Focus, Value, Shown, Hidden };

// Called with the page and the clicked control (always a control of that page).
using SkinEventHandler = std::function<void(SkinPage*, SkinControl*)>;

// How a caption is laid out by the SetTextStyle family.
struct SkinTextLayout {
    QString text;
    int alignment = -1;  // 0 centre, negative left, positive right
    bool disabled = false;
    bool wordWrap = false;
    bool fitToText = false;
    SkinRect textRect;  // taken only when it has a positive size
};

class SkinPage {
  public:
    // Builds the page from skinDir / pageFile. Nothing when the page file or its Normal picture
    // is missing. Without a picture widget the page creates its own on the owner window.
    static std::unique_ptr<SkinPage> CreateSkinPage(const std::filesystem::path& skinDir,
                                                    const std::string& pageFile, QWidget* owner,
                                                    SkinPicture* picture, SkinEventHandler handler,
                                                    int left = 0, int top = 0, int maxWidth = 0,
                                                    int maxHeight = 0);
    // Whether CreateSkinPage would build the page: its file reads and its Normal picture decodes
    // (nothing is kept). Lets a window check at start a page it builds when first shown.
    static bool PageCanBeBuilt(const std::filesystem::path& skinDir, const std::string& pageFile,
                               int maxWidth = 0, int maxHeight = 0);
    ~SkinPage();
    SkinPage(const SkinPage&) = delete;
    SkinPage& operator=(const SkinPage&) = delete;

    // Placement and page-wide drawing.
    bool PlaceWindow(int left, int top, int right, int bottom, bool centre,
                     uint32_t maskKey = 0xFFFFFF);
    // The window shape PlaceWindow gives the owner: the mask's shape, less the pixels of the
    // transparent colour. Nothing when the window keeps its rectangle.
    std::optional<QRegion> WindowShape(uint32_t maskKey = 0xFFFFFF) const;
    void SetPageFont(const QString& family, int charset, bool refit);
    void BringToFront();
    void Redraw(std::string_view name, bool refit);  // empty name: every control
    void Flush(bool force);

    // Lookup.
    SkinControl* FindButton(std::string_view name);
    const SkinControl* FindButton(std::string_view name) const;
    static int IndexOfName(std::string_view text, std::span<const std::string_view> names);

    // Captions and styles.
    bool SetText(std::string_view name, const QString& text);
    bool SetText(SkinControl& button, const QString& text);
    void SetTextStyle(std::string_view name, const SkinTextLayout& layout,
                      const SkinTextStyle& style);
    void SetTextStyle(std::string_view name, const SkinTextLayout& layout,
                      const SkinTextStyle& normal, const SkinTextStyle& over,
                      const SkinTextStyle& down);
    void SetTextStyle(std::string_view name, const SkinTextLayout& layout, int size,
                      uint32_t normal, uint32_t over, uint32_t down, unsigned style);
    void SetTextStyle(SkinControl& button, const SkinTextLayout& layout, int size, uint32_t normal,
                      uint32_t over, uint32_t down, uint32_t disabled, unsigned style);
    void SetTextColor(std::string_view name, uint32_t color, bool redraw);
    void SetBackColor(std::string_view name, uint32_t color, bool redraw);
    void SetHint(std::string_view name, const QString& hint, bool showHint, bool captionIfEmpty);

    // States.
    bool IsEnabled(std::string_view name) const;
    void SetEnabled(std::string_view name, bool enabled);
    void SetVisible(std::string_view name, bool visible);
    void SetDrawWhenHidden(std::string_view name, bool draw);
    bool IsChecked(std::string_view name) const;
    void SetChecked(std::string_view name, bool checked);
    bool IsButtonActive(std::string_view name) const;
    void SetEnabled(std::span<const std::string_view> names, bool enabled);
    void SetVisible(std::span<const std::string_view> names, bool visible);
    void SetChecked(std::span<const std::string_view> names, bool checked);
    void MakeRadio(std::span<const std::string_view> names, int group, bool noHoverLook);

    // Control kinds.
    void MakeRadio(std::string_view name, int group, bool noHoverLook);
    void MakeSwatch(std::string_view name, bool recolorWhite);
    void SetSwatchColor(std::string_view name, uint32_t color, int alpha, bool flush);
    void SetSwatchSpectrum(std::string_view name, bool spectrum);
    void MakeSpin(std::string_view name, int minimum, int maximum, int value, bool showValue,
                  const QString& text);
    void SetSpinValue(std::string_view name, int value, const QString& text);
    void MakeTrackBar(std::string_view name, int minimum, int maximum, int value, bool reversed,
                      bool useThumbPicture, bool direction, int markerLeft, int markerTop,
                      int markerRight, int markerBottom, bool thumbWhenDisabled);
    void SetTrackValue(std::string_view name, int value);
    void MakePercentBar(std::string_view name, int minimum, int maximum, int value, int threshold,
                        bool showText, bool fromFarEnd);
    void SetPercentRange(std::string_view name, int minimum, int maximum, int value);
    void SetPercentValue(std::string_view name, int value);
    void MakePicture(std::string_view name, std::string_view templateName);
    void LoadPicture(std::string_view name, const std::filesystem::path& folder,
                     const std::string& file);
    bool ReplaceImages(std::string_view name, const std::filesystem::path& folder,
                       const std::string& normal, const std::string& over, const std::string& down,
                       const std::string& disable, bool pageCoordinates);
    void LinkButtons(std::string_view name, std::string_view linkedName, bool linkedVisible,
                     bool extendHitArea, bool suppressLinkedCheckedLook);

    // Input (skin_input.cpp).
    void FireEvent(std::string_view name);
    // Entry of the picture widget's mouse events (picture coordinates). `leftPress` marks the
    // event of a left-button press itself, as opposed to a move with the button held.
    void MouseEvent(int x, int y, bool leftDown, bool leftPress = false);
    void MouseLeave();
    // One dispatch with an explicit foreground flag. After a handler that ran on a release the
    // held button counts again only from a release or a press event: a press event always
    // counts where it lands (X11 sends no move between two clicks at one spot), while a button
    // seen held in a move (pressed elsewhere, say in a window that closed meanwhile) does not.
    void Dispatch(int x, int y, bool down, bool fg, bool pressEvent = false);
    void SetDragMovesWindow(bool on) { dragMovesWindow_ = on; }
    bool DragMovesWindow() const { return dragMovesWindow_; }
    bool IsDragging() const { return dragging_; }
    SkinControl* CapturedButton() const { return captured_; }
    bool PressBlocked() const { return pressBlocked_; }
    bool LeaveTimerActive() const { return leaveTimerOn_; }
    // One tick of the leave timer (the timer calls it every 100 ms).
    void LeaveTimerTick();
    // The clock the leave timer runs on (the system clock unless a test gives a fake one).
    void SetClock(Clock& clock);

    // Keyboard and assistive use (skin_keyboard.cpp). A press or a value change made from the
    // keyboard or by an assistive tool takes the same decision and the same handler call as a
    // mouse click on the control (once-controls and the event counter included).
    //
    // Whether the control changes its look with the mouse: its rectangle differs between Normal
    // and Over or Down. Kinds other than plain buttons always count as reacting, and so does
    // every control of a page without Over and Down pictures. Cached per control.
    bool ShowsStateLooks(SkinControl& button);
    // Whether Tab stops at the control: visible, effectively enabled, and a button, toggle,
    // swatch, spin box or track bar that reacts to the mouse.
    bool IsFocusable(SkinControl& button);
    // Presses the control as one mouse click would; true when the click was an event.
    bool PressButton(SkinControl& button);
    // Moves a spin box or track bar by `steps` (negative: down); true when the value moved.
    bool StepButton(SkinControl& button, int steps);
    // Sets the value of a spin box or track bar as the user's choice (clamped to its range):
    // the handler hears of it when the value moved.
    bool SetValueByUser(SkinControl& button, int value);
    SkinControl* FocusedButton() const { return focused_; }
    // Gives the keyboard focus to the control (null: none) and shows it while the page shows
    // its focus.
    void SetFocusedButton(SkinControl* button);
    // The next (or previous) focusable control after the focused one; `restart` begins at the
    // first (or last) control. False, and the focus unchanged, when there is none.
    bool MoveFocus(bool forward, bool restart);
    // The picture widget gained (true) or lost the keyboard focus: the focused control's look.
    void ShowFocus(bool shown);
    bool FocusShown() const { return focusShown_; }
    // Tells a connected assistive tool which control has the focus.
    void AnnounceFocus();
    // Space and Enter press the focused control; arrows, Page Up/Down, Home and End move a
    // spin box or track bar. True when the key was used.
    bool HandleKey(int key, bool autoRepeat);

    // The page's accessible name follows the caption of the named control (a window's title
    // caption); windows call this once after creating the page.
    void SetAccessibleTitle(std::string_view controlName);
    QString AccessibleTitle() const;
    // The accessible tree of the controls exists only once an assistive tool has asked for it.
    bool HasAccessibleTree() const { return accessibleTree_ != nullptr; }
    SkinAccessibleTree& AccessibleTree();
    // Tells a connected assistive tool what changed on the control (nothing without one).
    void Announce(SkinControl& button, SkinChange change);

    // What the page holds.
    const QImage& BackBuffer() const { return backBuffer_; }
    // The whole Normal picture; nothing for the state pictures, which the page keeps as their
    // differences from Normal (see PictureDelta) and paints through CopyFromPicture.
    const QImage* PagePictureImage(PagePicture which) const;
    SkinPicture* Picture() const { return picture_; }
    QWidget* Owner() const { return owner_; }
    const std::vector<std::unique_ptr<SkinControl>>& Buttons() const { return buttons_; }
    bool IsDirty() const { return dirty_; }
    const QString& FontFamily() const { return fontFamily_; }
    std::optional<uint32_t> TransparentColor() const { return transparentRgb_; }
    const std::filesystem::path& MaskPath() const { return maskPath_; }

    // Painting (skin_paint.cpp): one control into the back buffer, without flushing.
    void PaintButton(SkinControl& button);
    // A page-picture copy of a rectangle into the back buffer, row by row for slants.
    void CopyFromPicture(PagePicture which, const SkinRect& rect, int slantLeft = 0,
                         int slantRight = 0);

  private:
    SkinPage() = default;
    bool Build(const std::filesystem::path& skinDir, const std::string& pageFile, int left, int top,
               int maxWidth, int maxHeight);
    void LoadThumbs(const std::filesystem::path& skinDir);
    void Repaint(SkinControl& button, bool flush);

    // Text (skin_text.cpp).
    QFont FontFor(const SkinTextStyle& style) const;
    void DrawCaption(QPainter& painter, const SkinControl& layoutOf, const QString& caption,
                     const SkinTextStyle& style);
    void DrawPercentCaption(QPainter& painter, const SkinControl& button);
    bool ApplyCaption(SkinControl& button, const QString& text, bool alwaysRepaint);
    void ApplyLayout(SkinControl& button, const SkinTextLayout& layout,
                     const std::array<SkinTextStyle, 4>& styles);

    // Painting helpers (skin_paint.cpp).
    void PaintTrack(SkinControl& button);
    void DrawFocusFrame(QPainter& painter, const SkinControl& button);
    void PaintSwatch(SkinControl& button);
    void DrawThumb(const SkinControl& button);
    const PictureDelta* StatePicture(PagePicture which) const;

    // Input helpers (skin_input.cpp).
    bool OwnerIsForeground() const;
    void UpdateCursorFor(const SkinControl& button);
    void SetCursorHand(bool hand);
    void HandleBalloon(SkinControl& button);
    void CancelBalloon();
    void DragStep();
    void RunClicks(bool down, bool fg, bool& changed);
    bool ClickIsEvent(SkinControl& button, bool down, bool fg);
    // Repaints the control and calls the handler for a due event; false when the handler
    // destroyed the page.
    bool DeliverEvent(SkinControl& button, bool down, bool fg);
    // Sets the checked flag and repaints; unchecks the other members of a radio group.
    void SetCheckedOn(SkinControl& button, bool checked);
    void StartLeaveTimer();
    void StopLeaveTimer();

    SkinEventHandler handler_;
    QPointer<QWidget> owner_;
    QPointer<SkinPicture> picture_;
    bool ownsPicture_ = false;
    std::optional<QImage> normal_;
    std::array<std::optional<PictureDelta>, 5> states_;  // by PagePicture; Normal stays empty
    std::optional<QImage> colorMask_;
    std::array<std::optional<QImage>, 8> thumbs_;
    std::array<uint32_t, 8> thumbKeys_{};  // 0x00RRGGBB
    std::vector<std::unique_ptr<SkinControl>> buttons_;
    SkinControl* captured_ = nullptr;
    QPoint dragStart_;
    bool dragging_ = false;
    bool dirty_ = false;
    bool dragMovesWindow_ = true;
    bool pressBlocked_ = false;
    bool handCursor_ = false;
    std::filesystem::path maskPath_;
    std::optional<uint32_t> transparentRgb_;
    QImage backBuffer_;
    QString fontFamily_;
    int charset_ = 1;
    Clock* clock_ = &SystemClock();
    ClockTimerId leaveTimerId_ = 0;
    bool leaveTimerOn_ = false;
    SkinControl* focused_ = nullptr;
    bool focusShown_ = false;
    std::string titleControl_;
    std::unique_ptr<SkinAccessibleTree> accessibleTree_;
    // Cleared by the destructor, so that a dispatch notices when a handler destroyed the page.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Raised while any page's event handler runs (process-wide; the main window asks it).
int SkinEventNesting();

}  // namespace zk
