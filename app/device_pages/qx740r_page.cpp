/*
 * Shows the mouse's page from a skin file and keeps it in step with the profile the driver
 * currently shows. Build creates the page and sets up its controls; after that the skin reports
 * clicks and moves to OnEvent, which sorts them by control name and changes the shown profile in
 * memory. The Refresh methods carry values the other way, from profile to page, and OnModelChange
 * runs them when the model changes elsewhere. The two DPI edits are real Qt widgets lying over the
 * skin; DpiBox opens, stores and closes them, with dpiBoxShown_ recording whether they hold
 * entries.
 */
#include "app/device_pages/qx740r_page.h"

#include <QLoggingCategory>
#include <algorithm>
#include <array>
#include <string>

#include "app/device_pages/track_mappings.h"
#include "device/assignment_menu.h"
#include "device/lighting_settings.h"
#include "device/profile_files.h"
#include "device/utf16_field.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/skin_overlay.h"

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace zk {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kHoverText = 0x4B4B4B;
constexpr uint32_t kDisabledText = 0xC0C0C0;

constexpr std::array<const char*, 16> kButtonNames = {
    "Btn1", "Btn2",  "Btn3",  "Btn4",  "Btn5",  "Btn6",  "Btn7",  "Btn8",
    "Btn9", "Btn10", "Btn11", "Btn12", "Btn13", "Btn14", "Btn15", "Btn16"};

constexpr const char* kDpiBox = "DPI Setup Box";
constexpr const char* kDpiFrame = "DPI Setup Box Frame";
constexpr const char* kDpiCaption = "DPI Setup Box Caption";
constexpr const char* kDpiOk = "DPI Setup Box Ok";
constexpr const char* kDpiClose = "DPI Setup Box Close";
constexpr const char* kDpiHighPlace = "DPI Setup Box High Edit";
constexpr const char* kDpiLowPlace = "DPI Setup Box Low Edit";
constexpr const char* kClickTrack = "Click TrackBar";
constexpr const char* kCursorTrack = "Cursor Speed TrackBar";
constexpr const char* kScrollTrack = "Scroll Line TrackBar";
constexpr const char* kReportRate = "Report Rate Select";
constexpr const char* kLightCaption = "Light Caption";
constexpr const char* kLightCycle = "Light Cycle";
constexpr const char* kBrightTrack = "Light Bright TrackBar";
constexpr const char* kSpeedTrack = "Light Speed TrackBar";

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

QString FromUtf16(const std::u16string& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// The position in the table is the button number used with the driver, so "Btn10" gives 9. The -1
// for other names lets OnEvent go on to the remaining controls.
int ButtonIndexOf(const std::string& name) {
    for (std::size_t i = 0; i < kButtonNames.size(); ++i) {
        if (name == kButtonNames[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Four characters are enough for the largest DPI entry, 1600. The edit starts hidden because the
// DPI box starts closed.
QLineEdit* MakeDpiEdit(QWidget* owner) {
    auto* edit = new DigitEdit(owner);
    edit->setMaxLength(4);
    edit->setFrame(false);
    edit->hide();
    return edit;
}

}  // namespace

Qx740rPage::Qx740rPage(Qx740rDriver& driver, DevicePageHooks hooks)
    : driver_(driver), hooks_(std::move(hooks)) {}

// The edits are children of the owner widget, not of this page, so they have to go here or they
// would outlive it. If the owner was destroyed first, the QPointers are already null and deleting
// null does nothing.
Qx740rPage::~Qx740rPage() {
    delete high_.data();
    delete low_.data();
}

std::unique_ptr<Qx740rPage> Qx740rPage::Build(Qx740rDriver& driver,
                                              const std::filesystem::path& skinDir, QWidget* owner,
                                              int x, int y, DevicePageHooks hooks) {
    std::unique_ptr<Qx740rPage> self(new Qx740rPage(driver, std::move(hooks)));
    // The edits must exist before the DpiBox call at the end of Build, which hides them without a
    // null check.
    self->high_ = MakeDpiEdit(owner);
    self->low_ = MakeDpiEdit(owner);
    LoadProfiles(driver.Model(), driver.ConfigFolder(), -1);
    // The callback keeps a plain pointer, not the unique_ptr. It stays valid when Build returns,
    // since moving the unique_ptr does not move the page object, and page_ is itself a member of
    // that object.
    Qx740rPage* raw = self.get();
    self->page_ = SkinPage::CreateSkinPage(
        skinDir, kMousePageFile, owner, nullptr,
        [raw](SkinPage*, SkinControl* control) {
            if (control != nullptr) {
                raw->OnEvent(*control);
            }
        },
        x, y);
    // Leaving here destroys the half-built object, and its destructor removes the two edits from
    // the owner again.
    if (self->page_ == nullptr) {
        return nullptr;
    }
    self->SetUpControls();
    // Brings the box's controls, the check mark and dpiBoxShown_ to the same closed state before
    // the page is first used.
    self->DpiBox(false, false);
    return self;
}

// Must run once per page: a second run would add the report rates to the menu again.
void Qx740rPage::SetUpControls() {
    SkinPage& p = *page_;
    SkinTextLayout left;
    left.alignment = -1;
    SkinTextLayout centre;
    centre.alignment = 0;
    SkinTextLayout right;
    right.alignment = 1;
    p.SetTextStyle("Key Caption", left, 12, kWhite, kWhite, kWhite, kSkinBold);
    for (const char* name : kButtonNames) {
        // A button the skin does not have is skipped, so its style is simply not set.
        if (SkinControl* b = p.FindButton(name)) {
            p.SetTextStyle(*b, centre, 10, kWhite, kHoverText, kBlack, kDisabledText, kSkinBold);
        }
    }
    for (const char* name : {"Double Click Caption", "Cursor Speed Caption", "Scroll Line Caption",
                             kLightCaption, "Light Bright Caption", "Light Speed Caption"}) {
        // Plain: the longest of them ("Zeigergeschwindigkeit") fills a column in bold.
        p.SetTextStyle(name, centre, 10, kWhite, kWhite, kWhite, 0);
    }
    // Each track bar has a plate at its low end (left) and one at its high end (right).
    const std::pair<const char*, const char*> plates[] = {
        {"Click Slow Caption", "Click Fast Caption"},
        {"Cursor Speed Slow Caption", "Cursor Speed Fast Caption"},
        {"Scroll Line Slow Caption", "Scroll Line Fast Caption"},
        {"Light Bright Dim Caption", "Light Bright High Caption"},
        {"Light Speed Slow Caption", "Light Speed Fast Caption"}};
    for (const auto& [low, high] : plates) {
        p.SetTextStyle(low, left, 10, kHoverText, kHoverText, kHoverText, kSkinBold);
        p.SetTextStyle(high, right, 10, kHoverText, kHoverText, kHoverText, kSkinBold);
    }
    // The ranges of the next three bars must match track_mappings.h: 0..10 for double-click, -5..5
    // for cursor speed and 1..13 for wheel lines. A bar with another range would hand the mapping
    // functions positions they are not described for.
    p.MakeTrackBar(kClickTrack, 0, 10, 0, true, true, false, 0, 0, 0, 0, false);
    p.MakeTrackBar(kCursorTrack, -5, 5, 0, false, true, false, 0, 0, 0, 0, false);
    p.MakeTrackBar(kScrollTrack, 1, 13, 3, false, true, false, 0, 0, 0, 0, false);
    p.MakeTrackBar(kBrightTrack, kMinLightLevel, kMaxLightLevel, kMaxLightLevel, false, true, false,
                   0, 0, 0, 0, false);
    p.MakeTrackBar(kSpeedTrack, kMinLightLevel, kMaxLightLevel, kMaxLightLevel, false, true, false,
                   0, 0, 0, 0, false);
    p.MakeRadio(kLightCycle, -1, false);
    for (const char* name : {kReportRate, kLightCycle}) {
        if (SkinControl* b = p.FindButton(name)) {
            p.SetTextStyle(*b, centre, 10, kWhite, kHoverText, kBlack, kDisabledText, kSkinBold);
        }
    }
    for (int hz : kReportRatesHz) {
        QAction* item = reportRateMenu_.addAction(QString::number(hz) + QStringLiteral(" Hz"));
        item->setCheckable(true);
        // The rate is kept as a number beside the label, so ticking and choosing an item need not
        // parse "125 Hz" style text.
        item->setData(hz);
    }
    p.MakeRadio(kDpiBox, -1, false);
    if (SkinControl* b = p.FindButton(kDpiBox)) {
        p.SetTextStyle(*b, centre, 10, kWhite, kHoverText, kBlack, kDisabledText, kSkinBold);
    }
    p.SetVisible(kDpiFrame, false);
    p.SetTextStyle(kDpiCaption, left, 10, kWhite, kWhite, kWhite, kSkinBold);
    if (SkinControl* b = p.FindButton(kDpiOk)) {
        p.SetTextStyle(*b, centre, 10, kWhite, kHoverText, kBlack, kDisabledText, kSkinBold);
    }
    // Comes after the menu is filled, because refreshing the texts also ticks the item of the
    // current rate.
    RefreshTexts();
}

// This set has the single page 0, so another index does nothing.
void Qx740rPage::BringToFront(int index) {
    if (index == 0 && page_ != nullptr) {
        page_->BringToFront();
        if (dpiBoxShown_) {
            // The edits lie over the page picture.
            high_->raise();
            low_->raise();
        }
    }
}

void Qx740rPage::Redraw() {
    page_->Redraw("", false);
}

// The edits are not skin controls, so the page's font does not reach them. Only the family
// changes; their size and other font attributes stay.
void Qx740rPage::SetFont(const std::string& family, int charset) {
    const QString face = QString::fromStdString(family);
    page_->SetPageFont(face, charset, true);
    for (QLineEdit* edit : {high_.data(), low_.data()}) {
        if (edit != nullptr) {
            QFont f = edit->font();
            f.setFamily(face);
            edit->setFont(f);
        }
    }
}

void Qx740rPage::ClearHover() {
    page_->MouseLeave();
}

// Run again after a language change. Fixed captions come from the table; those that depend on the
// profile are worked out afterwards. The three host-setting bars are not moved here, RefreshPage
// does that.
void Qx740rPage::RefreshTexts() {
    // The fixed captions of the page and their TextIds.
    static constexpr std::pair<const char*, int> kTexts[] = {
        {"Double Click Caption", kTextDoubleClick243},
        {"Cursor Speed Caption", kTextCursorSpeed},
        {"Scroll Line Caption", kTextScrolling},
        {"Click Fast Caption", kTextFast},
        {"Click Slow Caption", kTextSlow},
        {"Cursor Speed Fast Caption", kTextFast},
        {"Cursor Speed Slow Caption", kTextSlow},
        {"Scroll Line Fast Caption", kTextFast},
        {"Scroll Line Slow Caption", kTextSlow},
        {kLightCaption, kTextBacklight},
        {kLightCycle, kTextColorfulCycle},
        {"Light Bright Caption", kTextBrightness},
        {"Light Bright Dim Caption", kTextDim},
        {"Light Bright High Caption", kTextBright},
        {"Light Speed Caption", kTextSpeed},
        {"Light Speed Slow Caption", kTextSlow},
        {"Light Speed Fast Caption", kTextFast},
        {kDpiCaption, kTextDpi241},
        {kDpiOk, kTextOk},
    };
    for (const auto& [name, textId] : kTexts) {
        page_->SetText(name, Text(textId));
    }
    RefreshButtonCaptions(-1);
    RefreshDpiCaption();
    RefreshRateAndLighting();
}

// With the box closed there is nothing to store. The caption is refreshed after storing, since the
// active level's value may have changed.
void Qx740rPage::CommitEdits() {
    if (dpiBoxShown_) {
        DpiBox(false, true);
        RefreshDpiCaption();
    }
}

void Qx740rPage::OnModelChange(ModelChange change) {
    // The box closes without storing because DpiBox writes to the profile shown now: entries typed
    // for the former profile would land in the new one.
    if (change == ModelChange::kShownProfile) {
        DpiBox(false, false);
    }
    RefreshPage();
}

// The two caption refreshes come first because they cope with a missing profile by showing
// placeholders or empty text. The bars need real values and keep their positions when there is
// none.
void Qx740rPage::RefreshPage() {
    if (page_ == nullptr) {
        return;
    }
    RefreshDpiCaption();
    RefreshButtonCaptions(-1);
    const ProfileImage* shown = driver_.ProfileRef(-1);
    if (shown == nullptr) {
        return;
    }
    // The profile holds real units while the bars hold positions, so each value is converted here.
    // OnEvent applies the opposite conversion, and the two must stay a pair.
    page_->SetTrackValue(kClickTrack, PositionFromDoubleClick(shown->host.DoubleClickMs()));
    page_->SetTrackValue(kCursorTrack, PositionFromCursorSpeed(shown->host.CursorSpeed()));
    page_->SetTrackValue(kScrollTrack, PositionFromWheelLines(shown->host.WheelLines()));
    RefreshRateAndLighting();
}

// Checks the page as well as the profile, since it is public and can be called apart from
// RefreshPage.
void Qx740rPage::RefreshRateAndLighting() {
    const ProfileImage* shown = page_ != nullptr ? driver_.ProfileRef(-1) : nullptr;
    if (shown == nullptr) {
        return;
    }
    const SettingsBlock& s = shown->settings;
    // A code the mouse does not use (the profile carries it unchanged) shows as "---".
    const int hz = ReportRateHzFromCode(s.ReportRate());
    page_->SetText(kReportRate,
                   (hz > 0 ? QString::number(hz) : QStringLiteral("---")) + QStringLiteral(" Hz"));
    // An unknown code leaves hz at 0 or below, which matches no positive rate, so the menu then
    // shows no tick.
    for (QAction* item : reportRateMenu_.actions()) {
        item->setChecked(item->data().toInt() == hz);
    }
    // Any value other than 0 counts as on.
    page_->SetChecked(kLightCycle, s.ColorCycle() != 0);
    page_->SetTrackValue(kBrightTrack, s.LightBright());
    page_->SetTrackValue(kSpeedTrack, s.LightSpeed());
    qCDebug(lcApp).noquote() << QStringLiteral(
                                    "device page: report rate %1 Hz, colour cycle %2, brightness "
                                    "%3, lighting speed %4")
                                    .arg(hz)
                                    .arg(s.ColorCycle() != 0 ? "on" : "off")
                                    .arg(s.LightBright())
                                    .arg(s.LightSpeed());
}

void Qx740rPage::PopupReportRateMenu() {
    QAction* chosen = ShowSkinPopupMenu(&reportRateMenu_, page_.get(), kReportRate, false, {});
    // Fetched after the menu has closed, so the change goes to the profile shown at that moment
    // and not to one remembered from before.
    ProfileImage* shown = driver_.ProfileRef(-1);
    if (chosen != nullptr && shown != nullptr) {
        ApplyLightingChange(*shown, {.reportRateHz = chosen->data().toInt()});
    }
    // Needed even when the choice changes nothing: Qt toggles a checkable action when it is
    // triggered, so picking the ticked rate again would otherwise leave it unticked.
    RefreshRateAndLighting();
}

void Qx740rPage::RefreshDpiCaption() {
    if (page_ == nullptr) {
        return;
    }
    const ProfileImage* shown = driver_.ProfileRef(-1);
    QString value = QStringLiteral("---");
    // The box edits levels 0 (Low) and 1 (High) only. With level 1 active at 800 the button reads
    // "800 DPI"; a level of 2 or more, or no profile, reads "--- DPI".
    if (shown != nullptr && shown->settings.DpiLevel() < 2) {
        value = QString::number(shown->settings.DpiValue(shown->settings.DpiLevel()));
    }
    page_->SetText(kDpiBox, value + QStringLiteral(" DPI"));
    qCDebug(lcApp) << "DPI caption" << value;
}

// Finds the caption in one of three ways: fire, shortcut, key-repeat and macro assignments are
// described by the hook, launch and send-text assignments show their own stored text, and the rest
// show the text whose id is the function code. A button without a slot gets an empty caption.
QString Qx740rPage::ButtonCaption(int button) const {
    AssignmentSlot* slot = driver_.ButtonSlot(button, -1);
    if (slot == nullptr) {
        return {};
    }
    // Only the low four bits select the category; a kind of 0x12 is treated as category 2.
    const int category = slot->assignment.Kind() & 0x0F;
    const int code = slot->assignment.FunctionCode();
    // Stays -1 for categories the hook does not describe, which sends them to the function-code
    // part below.
    int mode = -1;
    switch (category) {
        case kCategoryFireButton:
            mode = 1;
            break;
        case kCategoryShortcut:
            mode = 0;
            break;
        case kCategoryKeyRepeat:
            mode = 2;
            break;
        case kCategoryMacro:
            mode = 5;
            break;
        default:
            break;
    }
    // The hook's wording wins if it is not empty. Without it a macro shows its stored name and the
    // others the text of their function code.
    if (mode >= 0) {
        if (hooks_.describeAssignment) {
            const QString text = hooks_.describeAssignment(*slot, mode);
            if (!text.isEmpty()) {
                return text;
            }
        }
        if (category == kCategoryMacro) {
            return FromUtf16(slot->header.Name());
        }
        return Text(code);
    }
    // Code 76 takes its caption from the launch path and code 101 from the text to send, so two
    // buttons with the same code can still read differently.
    if (code == 76 || code == 101) {
        const bool launch = code == 76;
        ProfileImage::TextField* field =
            launch ? driver_.LaunchPath(button, -1) : driver_.SendText(button, -1);
        QString text = field != nullptr ? FromUtf16(ReadUtf16Field(*field)) : QString();
        if (launch) {
            // The limit is applied to the whole path before the file name is taken, so a longer
            // path loses its end, not its beginning.
            text = text.left(static_cast<qsizetype>(ProfileImage::kMaxTextUnits));
            // The file-name part, whichever separator the path uses.
            const qsizetype cut =
                std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
            // For "C:\Games\run.exe" the last separator is at 8, so the text from 9 on, "run.exe",
            // remains. Without a separator cut is -1 and the whole text stays.
            text = text.mid(cut + 1);
        }
        // With nothing stored yet, the caption falls back to the name of the matching assignment
        // menu item; if the menu lacks that item, it stays empty.
        if (text.isEmpty()) {
            const int item = FindAssignmentMenuItem(launch ? "AssignLaunch" : "AssignString");
            if (item >= 0) {
                return Text(AssignmentMenuItems()[static_cast<std::size_t>(item)].textId);
            }
        }
        return text;
    }
    return Text(code);
}

// A negative number refreshes the captions of the whole table, otherwise just that button's.
void Qx740rPage::RefreshButtonCaptions(int button) {
    if (page_ == nullptr) {
        return;
    }
    page_->SetText("Key Caption", Text(kTextKeySetting116));
    for (int b = 0; b < static_cast<int>(kButtonNames.size()); ++b) {
        if (button < 0 || button == b) {
            page_->SetText(kButtonNames[static_cast<std::size_t>(b)], ButtonCaption(b));
        }
    }
}

void Qx740rPage::PlaceEdit(QLineEdit* edit, const char* controlName) {
    // The edit takes the colour of the field it lies on, and text that stands out on it.
    QPoint centre(-1, -1);
    // A field with edges at 100 and 140 is sampled at 120. If the control is not found, the point
    // stays at (-1, -1).
    if (const SkinControl* control = page_->FindButton(controlName)) {
        const SkinRect& r = control->imageRect;
        centre = QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    PlaceOverSkin(edit, page_.get(), controlName, {.background = centre, .padding = 2});
}

// The order matters: entries are stored first, while dpiBoxShown_ still tells whether the box was
// open, then the edits are refilled, and the flag changes last. Closing with commit false drops
// what was typed.
void Qx740rPage::DpiBox(bool show, bool commit) {
    if (page_ == nullptr) {
        return;
    }
    high_->hide();
    low_->hide();
    ProfileImage* shown = driver_.ProfileRef(-1);
    // Only an open box holds entries; a closed one's edits keep what it showed last.
    if (commit && dpiBoxShown_ && shown != nullptr) {
        // The array index is the DPI level, Low at 0 and High at 1, matching the order used when
        // the edits are filled.
        const std::array<QLineEdit*, 2> edits = {low_.data(), high_.data()};
        for (int level = 0; level < 2; ++level) {
            const int value =
                ParseDpiEntry(edits[static_cast<std::size_t>(level)]->text().toStdString());
            // Each level is judged alone: an empty Low entry keeps its old value while High is
            // still stored. A typed 2000 arrives here already clamped to 1600.
            if (value >= 0) {
                shown->settings.SetDpiValue(level, value);
            }
        }
    }
    // Refilling from the profile removes entries left over from a box that was closed without
    // storing.
    if (show && shown != nullptr) {
        low_->setText(QString::number(shown->settings.DpiValue(0)));
        high_->setText(QString::number(shown->settings.DpiValue(1)));
    }
    for (const char* name :
         {kDpiFrame, kDpiCaption, kDpiOk, kDpiClose, kDpiHighPlace, kDpiLowPlace}) {
        page_->SetVisible(name, show);
    }
    // The frame marks the box; it is never drawn itself.
    page_->SetVisible(kDpiFrame, false);
    if (show) {
        PlaceEdit(high_, kDpiHighPlace);
        PlaceEdit(low_, kDpiLowPlace);
        high_->setFocus();
        high_->selectAll();
    }
    dpiBoxShown_ = show;
    // The box can also close through Ok, Close or a profile change, so the button's check mark has
    // to be set here to follow it.
    page_->SetChecked(kDpiBox, show);
}

// Handlers that write to the profile check it for null first. Changes stay in the model; nothing
// here sends them to the mouse.
void Qx740rPage::OnEvent(SkinControl& control) {
    const std::string& name = control.name;
    ProfileImage* shown = driver_.ProfileRef(-1);
    const int button = ButtonIndexOf(name);
    if (button >= 0) {
        // The driver can refuse a reassignment, in which case the menu does not open and the hook
        // shows why. After an accepted assignment only this button's caption is redrawn.
        if (driver_.Model().CanReassignButton(button, -1)) {
            if (hooks_.assignButton && hooks_.assignButton(button, *page_, control)) {
                RefreshButtonCaptions(button);
            }
        } else if (hooks_.showRefusal) {
            hooks_.showRefusal(kTextAtLeastOneButtonMustBe);
        }
    } else if (name == kClickTrack) {
        if (shown != nullptr) {
            shown->host.SetDoubleClickMs(DoubleClickFromPosition(control.trackValue));
        }
    } else if (name == kCursorTrack) {
        if (shown != nullptr) {
            shown->host.SetCursorSpeed(CursorSpeedFromPosition(control.trackValue));
        }
    } else if (name == kScrollTrack) {
        if (shown != nullptr) {
            shown->host.SetWheelLines(WheelLinesFromPosition(control.trackValue));
        }
    } else if (name == kReportRate) {
        PopupReportRateMenu();
    } else if (name == kLightCycle) {
        if (shown != nullptr) {
            ApplyLightingChange(*shown, {.colourCycle = control.checked});
        }
    } else if (name == kBrightTrack || name == kSpeedTrack) {
        if (shown != nullptr) {
            // Keeps the stored level inside the same limits the two bars were made with.
            const int level = std::clamp(control.trackValue, kMinLightLevel, kMaxLightLevel);
            ApplyLightingChange(*shown, name == kBrightTrack ? LightingChange{.brightness = level}
                                                             : LightingChange{.speed = level});
        }
    } else if (name == kDpiBox) {
        // The button works as a switch: checked opens the box, unchecked closes it without
        // storing, like Close.
        DpiBox(control.checked, false);
    } else if (name == kDpiOk) {
        DpiBox(false, true);
        RefreshDpiCaption();
    } else if (name == kDpiClose) {
        DpiBox(false, false);
    }
}

}  // namespace zk
