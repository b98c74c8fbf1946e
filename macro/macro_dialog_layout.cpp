// The macro window's layout: its widgets and their signals, its pages and panels, where the
// widgets lie on a page, and the captions and hints of every mode.
#include "macro/macro_dialog.h"

#include <QApplication>
#include <QRegularExpressionValidator>

#include "skin/skin_page.h"
#include "skin/skin_picture.h"
#include "skin/skin_scroll_bar.h"

#include "macro/macro_dialog_parts.h"

namespace zk {

using namespace macro_window;

namespace {

// Captions by control name and TextId, for every mode (names a page lacks are skipped).
struct Caption {
    // A view of a string literal, so the static tables own no memory. The hint table uses the same
    // pair.
    std::string_view name;
    int textId;
};
// Some texts are listed under two control names because pages name the same caption differently.
// ApplyCaptions makes only "Cancel" clickable; every other entry is a plain label.
const Caption kManagerCaptions[] = {
    {"Cancel", kTextCancel},
    {"Caption Macro Name", kTextMacroName},
    {"Caption Edit Times", kTextLoopTimes},
    {"Caption Repeat Times", kTextLoopTimes},
    {"Caption BUTTON_LoopTimes_Until_Press", kTextRepeatUntilKeyPress},
    {"Caption Repeat Always", kTextRepeatUntilKeyPress},
    {"Caption BUTTON_LoopTimes_Until_Release", kTextRepeatUntilKeyRelease},
    {"Caption Repeat Break", kTextRepeatUntilKeyRelease},
    {"Caption Delay Time", kTextDelayTime},
    {"Caption Record Option", kTextRecordOptions},
    {"Caption Record Mode", kTextRecordOptions},
    {"Caption Delay On", kTextRecordDelaysBetweenKey},
    {"Caption Delay Off", kTextWithoutDelay},
    {"Caption Delay Fixed", kTextDelay},
    {"Caption Record Before", kTextStartRecordBefore},
    {"Caption Record After", kTextStartRecordAfter},
    {"Caption Macro Data", kTextKeyPress},
    {"Caption Key SeqEx NO", kTextNo},
    {"Caption Key SeqEx Device", kTextDevice},
    {"Caption Key SeqEx Action", kTextAct},
    {"Caption Key SeqEx Key", kTextKey},
};

// Hints of the icon-only commands.
const Caption kHints[] = {
    {"BUTTON_New", kTextNew},
    {"BUTTON_Copy", kTextCopy},
    {"BUTTON_Delete", kTextDelete},
    {"BUTTON_ImportMacro", kTextImport},
    {"BUTTON_ExportMacro", kTextExport},
    {"Macro_Item_Delete", kTextDelete},
    {"Macro_Item_Delete_All", kTextDeleteAll},
    {"Insert_Delay", kTextInsertDelay},
    {"Macro_Item_Insert", kTextInsert},
};

}  // namespace

// Creates every widget once and connects it to the model. They start hidden as children of this
// window; PlaceWidgets later moves them to the right surface and shows those the current page has
// room for.
void MacroDialog::BuildWidgets() {
    macroList_ = new SkinList(false, this);
    eventList_ = new SkinList(true, this);
    eventList_->Delegate()->LoadPictures(skinDir_);
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setMaxLength(15);
    delayEditor_ = new QLineEdit(this);
    // The pattern accepts an empty field, so the user can clear it while typing. It only keeps out
    // other characters; the ranges are applied by the model when the text is edited.
    const auto digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    // The loop goes over the addresses of the members, because it has to assign the new widgets to
    // them.
    for (QLineEdit** edit : {&loopEdit_, &fixedDelayEdit_, &speedEdit_, &panelEdit_}) {
        *edit = new QLineEdit(this);
        (*edit)->setValidator(digits);
        (*edit)->setAlignment(Qt::AlignCenter);
        (*edit)->setContextMenuPolicy(Qt::NoContextMenu);
    }
    nameEdit_->setContextMenuPolicy(Qt::NoContextMenu);
    keyField_ = new QLineEdit(this);
    // Read-only, so typing does not enter text by itself; key events pass through this window's
    // event filter, installed below.
    keyField_->setReadOnly(true);
    keyField_->setAlignment(Qt::AlignCenter);
    keyField_->setContextMenuPolicy(Qt::NoContextMenu);
    keyField_->installEventFilter(this);
    nameEdit_->installEventFilter(this);
    WatchPressesAnywhere();
    delayEditor_->installEventFilter(this);
    for (QWidget* w :
         std::initializer_list<QWidget*>{macroList_, eventList_, nameEdit_, delayEditor_, loopEdit_,
                                         fixedDelayEdit_, speedEdit_, keyField_, panelEdit_})
        w->hide();
    AttachSkinScrollBars(macroList_);
    AttachSkinScrollBars(eventList_);

    // The name edit is committed before the selection moves, because NameEnter works on the
    // selected macro. The other way round, the typed name would land on the macro just clicked.
    connect(macroList_, &SkinList::RowPressed, this, [this](int row, Qt::MouseButton b, QPoint) {
        if (b == Qt::LeftButton) {
            CommitNameEdit();
            model_.SelectMacro(row);
        }
    });
    connect(macroList_, &QListWidget::itemDoubleClicked, this, [this] {
        nameEdit_->setFocus();
        nameEdit_->selectAll();
    });
    // The left button takes over the selection the list widget has already worked out, including
    // several rows. The right button goes through PressRow, which keeps an existing selection so
    // the menu can act on it.
    connect(eventList_, &SkinList::RowPressed, this,
            [this](int row, Qt::MouseButton b, QPoint global) {
                if (b == Qt::LeftButton) {
                    model_.Rows().SetCurrent(row);
                    for (int i = 0; i < eventList_->count(); ++i)
                        model_.Rows().SetSelected(i, eventList_->item(i)->isSelected());
                    ShowState();
                } else if (b == Qt::RightButton) {
                    model_.PressRow(row);
                    PopupRowMenu(global);
                }
            });
    // Only delay rows have a value to edit in place; a double click on another row does nothing.
    // The row is checked against the model, since list and model are separate.
    connect(eventList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int row = eventList_->row(item);
        if (row >= 0 && row < model_.Rows().Size() &&
            model_.Rows().Row(row).kind == MacroRowKind::kDelay)
            OpenDelayEditor(row);
    });
    // Magenta warns while typing that another macro has this name. Committing it then would jump
    // to that macro and not rename this one.
    connect(nameEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        QPalette palette = nameEdit_->palette();
        palette.setColor(QPalette::Text, model_.NameClashes(text.toStdU16String())
                                             ? QColor(Qt::magenta)
                                             : QApplication::palette().color(QPalette::Text));
        nameEdit_->setPalette(palette);
    });
    connect(nameEdit_, &QLineEdit::returnPressed, this, [this] { CommitNameEdit(); });
    connect(delayEditor_, &QLineEdit::returnPressed, this, [this] { CloseDelayEditor(true); });
    // Qt emits textEdited only for the user's input, so writing the model's corrected text back
    // does not call this handler again. Encoding follows, so the loop count reaches the macro with
    // every keystroke.
    connect(loopEdit_, &QLineEdit::textEdited, this, [this](const QString& t) {
        model_.SetLoopText(t.toStdString());
        loopEdit_->setText(Q(model_.loopText));
        model_.Encode();
    });
    connect(fixedDelayEdit_, &QLineEdit::textEdited, this, [this](const QString& t) {
        model_.SetFixedDelayText(t.toStdString());
        fixedDelayEdit_->setText(Q(model_.fixedDelayText));
    });
    connect(speedEdit_, &QLineEdit::textEdited, this, [this](const QString& t) {
        model_.SetSpeedText(t.toStdString());
        speedEdit_->setText(Q(model_.speedText));
    });
    // One field serves two values: the delay to insert in the two delay modes, the fixed recording
    // delay in the others. The mode is read at each edit because it can change while the panel is
    // open.
    connect(panelEdit_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (model_.CurrentInsertMode() == InsertMode::kDelayBefore ||
            model_.CurrentInsertMode() == InsertMode::kDelayAfter) {
            model_.SetInsertDelayText(t.toStdString());
            panelEdit_->setText(Q(model_.insertDelayText));
        } else {
            model_.SetPanelFixedDelayText(t.toStdString());
            panelEdit_->setText(Q(model_.panelFixedDelayText));
        }
    });
}

SkinPage* MacroDialog::Page() const {
    return MainPage();
}

SkinPage* MacroDialog::MainPage() const {
    // While a page is embedded, the modal page is never returned in its place. If the main window
    // has already destroyed the page's picture, the result is null, so callers must check it.
    if (embeddedPage_ != nullptr)
        return embeddedPicture_ ? embeddedPage_ : nullptr;
    return page_.get();
}

QWidget* MacroDialog::Surface() const {
    // On the main window's page the widgets live beside the page's picture on the host and are
    // raised above it whenever the page comes to the front (the host may drop the page first).
    return embeddedHost_ ? embeddedHost_.data() : const_cast<MacroDialog*>(this);
}

bool MacroDialog::BuildPages(const std::string& skinFile) {
    // The old panels and page are destroyed before the new page is created, because both pages are
    // given the same picture_. If creation fails, page_ stays null and false is returned.
    recordPanel_.reset();
    delayPanel_.reset();
    page_.reset();
    page_ = SkinPage::CreateSkinPage(skinDir_, skinFile, this, picture_,
                                     [this](SkinPage* p, SkinControl* b) { OnClick(p, b); });
    if (!page_)
        return false;
    page_->SetAccessibleTitle("Caption Title");
    // Only the manager has insert panels, and only when its page has "Page Insert Option", whose
    // corner gives their position. In other cases both stay null, as does a panel whose skin file
    // cannot be loaded.
    if (model_.Mode() == SetupMode::kManager) {
        if (const SkinControl* at = page_->FindButton("Page Insert Option")) {
            auto make = [&](const char* file) {
                auto panel = SkinPage::CreateSkinPage(
                    skinDir_, file, this, nullptr,
                    [this](SkinPage* p, SkinControl* b) { OnPanelClick(p, b); }, at->imageRect.left,
                    at->imageRect.top);
                // A new panel starts hidden, since the insert panel is closed until the user opens
                // it.
                if (panel && panel->Picture())
                    panel->Picture()->hide();
                return panel;
            };
            recordPanel_ = make("skin_macro_insert.ini");
            delayPanel_ = make("skin_macro_insert_delay.ini");
        }
    }
    return true;
}

// Lays the shared widgets out for one page. The offset turns page coordinates into coordinates of
// the surface. Everything is hidden first, so a widget of the previous mode cannot remain visible
// on a page that has no place for it.
void MacroDialog::PlaceWidgets(SkinPage& page, QPoint offset) {
    QWidget* surface = Surface();
    for (QWidget* w :
         std::initializer_list<QWidget*>{macroList_, eventList_, nameEdit_, delayEditor_, loopEdit_,
                                         fixedDelayEdit_, speedEdit_, keyField_, panelEdit_}) {
        // The parent changes only when moving between this window and the embedded host. Qt hides
        // a widget when its parent is set, so showing it has to come afterwards.
        if (w->parentWidget() != surface)
            w->setParent(surface);
        w->hide();
    }
    auto place = [&](QWidget* w, std::string_view name) {
        const SkinControl* b = page.FindButton(name);
        // A page without the named control simply leaves the widget hidden.
        if (b == nullptr)
            return false;
        const SkinRect& r = b->imageRect;
        // Skin rectangles hold edges, Qt wants a position and a size. A control from (10, 20) to
        // (110, 40) with offset (5, 5) puts the widget at (15, 25), 100 wide and 20 high.
        w->setGeometry(
            QRect(offset + QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top)));
        w->show();
        w->raise();
        return true;
    };
    const SetupMode mode = model_.Mode();
    if (mode == SetupMode::kManager) {
        place(macroList_, "BUTTON_List_MacroName");
        place(eventList_, "BUTTON_List_key_sequence_ex");
        place(nameEdit_, "Edit_Macro_Name");
        // The embedded page does not get the loop count field here.
        if (!model_.Embedded())
            place(loopEdit_, "Edit_Times");
        place(fixedDelayEdit_, "Edit_Fixed_Delay");
        const SkinControl* list = page.FindButton("BUTTON_List_key_sequence_ex");
        // Column edges are stored relative to the list's left edge, as the rows are drawn inside
        // it. With the list at 200 and a column from 230 to 290, left is 30 and right 90. If the
        // page lacks the column, the old edges remain.
        auto column = [&](std::string_view name, int& left, int& right) {
            const SkinControl* c = page.FindButton(name);
            if (c != nullptr && list != nullptr) {
                left = c->imageRect.left - list->imageRect.left;
                right = c->imageRect.right - list->imageRect.left;
            }
            return c;
        };
        EventColumns& cols = eventList_->Delegate()->columns;
        column("BUTTON_List_key_sequence_ex_No", cols.noLeft, cols.noRight);
        column("BUTTON_List_key_sequence_ex_Device", cols.deviceLeft, cols.deviceRight);
        column("BUTTON_List_key_sequence_ex_Action", cols.actionLeft, cols.actionRight);
        const SkinControl* key =
            column("BUTTON_List_key_sequence_ex_Key", cols.keyLeft, cols.keyRight);
        // The height of the Key column's control also serves as the row height; a missing or empty
        // one gives 16.
        const int height = key ? key->imageRect.bottom - key->imageRect.top : 0;
        eventList_->Delegate()->itemHeight = height > 0 ? height : 16;
        // At least 8 pixels, so a flat or inverted rectangle in the skin cannot produce rows of no
        // height.
        if (const SkinControl* h = page.FindButton("BUTTON_List_MacroName ItemHeight"))
            macroList_->Delegate()->itemHeight =
                std::max(h->imageRect.bottom - h->imageRect.top, 8);
        // These controls only mark positions and sizes for the lists and the insert panels. They
        // are hidden once measured, so the page does not draw them.
        for (std::string_view name :
             {"BUTTON_List_key_sequence_ex_No", "BUTTON_List_key_sequence_ex_Device",
              "BUTTON_List_key_sequence_ex_Action", "BUTTON_List_key_sequence_ex_Key",
              "BUTTON_List_MacroName ItemHeight", "Page Insert Option"})
            page.SetVisible(name, false);
        // The lists draw over the page's own picture.
        if (const QImage* normal = page.PagePictureImage(PagePicture::Normal)) {
            // Must run after the lists are placed, since the crop uses their geometry. Subtracting
            // the offset leads back to page coordinates, so each list shows exactly the piece of
            // the picture it covers.
            for (SkinList* l : {macroList_, eventList_}) {
                l->Delegate()->background =
                    normal->copy(QRect(l->geometry().topLeft() - offset, l->size()));
                QPalette p = l->palette();
                p.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
                l->setPalette(p);
                // The viewport and the style sheet are both made transparent, so that the list's
                // own fill does not hide the background.
                l->viewport()->setAutoFillBackground(false);
                l->setStyleSheet("QListWidget { background: transparent; }");
            }
        }
        if (model_.Embedded()) {
            eventList_->Delegate()->tint = {10752, 10752, 10752};
            macroList_->Delegate()->whiteSelectedBackground = true;
        }
    } else if (mode == SetupMode::kSelect) {
        place(loopEdit_, "Edit_Times");
    } else if (mode == SetupMode::kShortcut) {
        place(keyField_, "Single Key");
    } else {
        // Fire button and keyboard repeat share this branch. Only keyboard repeat lays the key
        // field over "btn"; in fire button mode that control stays and opens the button menu.
        if (mode == SetupMode::kKeyRepeat)
            place(keyField_, "btn");
        place(speedEdit_, "speed");
        place(loopEdit_, "times");
    }
    // The key field has taken this control's place, so the control itself is hidden.
    if (mode == SetupMode::kKeyRepeat)
        page.SetVisible("btn", false);
}

// Writes the texts for the current mode, and the radio groups and hints with them. It depends on
// the model's mode and embedded state, so both must be set before it is called.
void MacroDialog::ApplyCaptions(SkinPage& page) {
    auto caption = [&](std::string_view name, const QString& text, bool clickable) {
        // This check allows one list of names for all modes: a caption the page does not have is
        // skipped.
        if (page.FindButton(name) == nullptr)
            return;
        SkinTextLayout layout;
        layout.text = text;
        layout.alignment = clickable ? 0 : -1;
        layout.disabled = !clickable;
        // Clickable texts get a colour for each state. Plain labels get the same colour three
        // times, so they do not react to the mouse.
        if (clickable)
            page.SetTextStyle(name, layout, 10, kButtonNormal, kButtonOver, kButtonDown, kSkinBold);
        else
            page.SetTextStyle(name, layout, 10, kCaptionColor, kCaptionColor, kCaptionColor, 0);
    };
    const SetupMode mode = model_.Mode();
    const bool manager = mode == SetupMode::kManager;
    // Indexed by the numeric value of SetupMode, so the order must follow that enum. A new mode
    // needs an entry here, or the read below runs past the end of the array.
    static constexpr int kTitles[] = {kTextComboKey,     kTextMouseClick,   kTextKeyboardKeys,
                                      kTextMacroManager, kTextMacroManager, kTextAssignMarco55};
    caption("Caption Title", Text(kTitles[static_cast<int>(mode)]), false);
    // The manager's confirm button is labelled as saving; the other modes show a plain OK.
    caption("Ok", Text(manager ? kTextSave83 : kTextOk), true);
    for (const Caption& c : kManagerCaptions)
        caption(c.name, Text(c.textId), c.name == "Cancel");
    caption("Caption Macro Select",
            Text(mode == SetupMode::kSelect ? kTextPleaseSelectAMacroFromThe : kTextMacroSelect),
            false);
    // The embedded page gets an empty text here, which clears the caption and does not leave an
    // old one.
    caption("Caption Insert Option", model_.Embedded() ? QString() : Text(kTextPlaybackOption),
            false);
    caption("BUTTON_Start_Record", Text(kTextRec), true);
    // The remaining three modes, shortcut, fire button and keyboard repeat, have the modifier
    // buttons and the key, speed and times captions.
    if (!manager && mode != SetupMode::kSelect) {
        caption("None", Text(kTextNone), true);
        caption("Ctrl", QStringLiteral("Ctrl"), true);
        caption("Shift", QStringLiteral("Shift"), true);
        caption("Alt", QStringLiteral("Alt"), true);
        caption("Win+", QStringLiteral("Win+"), true);
        caption("Caption Single Key", Text(kTextSingleKey), false);
        caption("Button Caption", Text(kTextButton), false);
        caption("Speed Caption", Text(kTextSpeed172), false);
        caption("Times Caption", Text(kTextFrequency), false);
        caption("Speed Hint Caption", Text(kTextSpeedValuesRangeFrom1To), false);
        caption("Times Hint Caption", Text(kTextNumberValueRange0To255), false);
        page.MakeRadio(std::array<std::string_view, 5>{"None", "Ctrl", "Shift", "Alt", "Win+"}, -1,
                       false);
    }
    // Both sets of playback names are grouped, since a page may use either one; BuildClickTables
    // maps each pair to the same playback.
    page.MakeRadio(
        std::array<std::string_view, 3>{"BUTTON_LoopTimes", "BUTTON_LoopTimes_Until_Press",
                                        "BUTTON_LoopTimes_Until_Release"},
        1, false);
    page.MakeRadio(std::array<std::string_view, 3>{"Repeat Times", "Repeat Always", "Repeat Break"},
                   1, false);
    page.MakeRadio(std::array<std::string_view, 3>{"BUTTON_Delay_ON", "BUTTON_Delay_OFF",
                                                   "BUTTON_Delay_ON_FIXED"},
                   2, false);
    page.MakeRadio(std::array<std::string_view, 2>{"Record Before", "Record After"}, 3, false);
    ApplyHints(page);
}

void MacroDialog::ApplyHints(SkinPage& page) {
    // The hint table holds the commands shown as icons, whose meaning the page does not spell out
    // in text.
    for (const Caption& h : kHints)
        page.SetHint(h.name, Text(h.textId), true, false);
    // No text of the table names the moves: their arrows say it.
}

}  // namespace zk
