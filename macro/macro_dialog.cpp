#include "macro/macro_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>

#include "device/utf16_field.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/modal_dialogs.h"
#include "skin/skin_menu.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"
#include "skin/skin_scroll_bar.h"

namespace zk {

namespace {

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}
QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

constexpr uint32_t kCaptionColor = 0xE6E6E6;
constexpr uint32_t kButtonNormal = 0xFFFFFF;
constexpr uint32_t kButtonOver = 0xFFE0A0;
constexpr uint32_t kButtonDown = 0xC0C0C0;

// Controls that the macro page's click handler takes (embedded and in the window).
const std::string_view kManagerControls[] = {"BUTTON_New",
                                             "BUTTON_Delete",
                                             "BUTTON_Copy",
                                             "BUTTON_ExportMacro",
                                             "BUTTON_ImportMacro",
                                             "BUTTON_Start_Record",
                                             "BUTTON_Record_Start",
                                             "BUTTON_Record_Stop",
                                             "BUTTON_Delay_ON_OFF",
                                             "BUTTON_Delay_ON",
                                             "BUTTON_Delay_OFF",
                                             "BUTTON_Delay_ON_FIXED",
                                             "Record After",
                                             "Record Before",
                                             "BUTTON_LoopTimes",
                                             "BUTTON_LoopTimes_Until_Press",
                                             "BUTTON_LoopTimes_Until_Release",
                                             "Macro_Select",
                                             "Insert_Delay",
                                             "Macro_Item_Delete",
                                             "Macro_Item_Delete_All",
                                             "Macro_Item_Insert",
                                             "Macro_Item_Up",
                                             "Macro_Item_Down"};

// Captions by control name and TextId, for every mode (names a page lacks are skipped).
struct Caption {
    std::string_view name;
    int textId;
};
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

// Captions of the insert modes, in the order of InsertMode.
constexpr int kInsertModeTexts[] = {kTextStartRecordBefore, kTextStartRecordAfter,
                                    kTextInsertDelayBefore, kTextInsertDelayAfter};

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

MacroDialog::MacroDialog(std::filesystem::path skinDir, std::filesystem::path configDir,
                         KeyCapture* capture, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      skinDir_(std::move(skinDir)),
      model_(
          std::move(configDir), capture,
          MacroDialogHost{
              .messageBox =
                  [this](const char* skin, const std::string& text) {
                      return ShowMessageBox(isVisible() ? this : nullptr, std::string(skin),
                                            Q(text));
                  },
              .windowActive =
                  [this] {
                      const QWidget* w = embeddedHost_ ? embeddedHost_->window() : this;
                      return w->isActiveWindow();
                  },
              .keyFieldFocused = [this] { return keyField_->isVisible() && keyField_->hasFocus(); },
              .chooseImportFile = [this] { return ChooseFile(false, {}); },
              .chooseExportFile =
                  [this](const std::u16string& name) { return ChooseFile(true, Q(name)); },
              .changed = [this] { ShowState(); },
              .rowsInserted =
                  [this](int row, bool centre) {
                      ShowLists();
                      if (row >= 0 && row < eventList_->count())
                          eventList_->scrollToItem(eventList_->item(row),
                                                   centre ? QAbstractItemView::PositionAtCenter
                                                          : QAbstractItemView::EnsureVisible);
                      else
                          eventList_->scrollToBottom();
                  }}) {
    setWindowTitle(QStringLiteral("ZARKEMO-4100 Macro"));
    picture_ = new SkinPicture(this);
    BuildWidgets();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (showing_ || embeddedPage_ != nullptr)
            model_.Recorder().OnApplicationActive(s == Qt::ApplicationActive);
    });
}

MacroDialog::~MacroDialog() {
    model_.Close();
}

void MacroDialog::BuildWidgets() {
    macroList_ = new SkinList(false, this);
    eventList_ = new SkinList(true, this);
    eventList_->Delegate()->LoadPictures(skinDir_);
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setMaxLength(15);
    delayEditor_ = new QLineEdit(this);
    const auto digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    for (QLineEdit** edit : {&loopEdit_, &fixedDelayEdit_, &speedEdit_, &panelEdit_}) {
        *edit = new QLineEdit(this);
        (*edit)->setValidator(digits);
        (*edit)->setAlignment(Qt::AlignCenter);
        (*edit)->setContextMenuPolicy(Qt::NoContextMenu);
    }
    nameEdit_->setContextMenuPolicy(Qt::NoContextMenu);
    keyField_ = new QLineEdit(this);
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
    connect(eventList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int row = eventList_->row(item);
        if (row >= 0 && row < model_.Rows().Size() &&
            model_.Rows().Row(row).kind == MacroRowKind::kDelay)
            OpenDelayEditor(row);
    });
    connect(nameEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        QPalette palette = nameEdit_->palette();
        palette.setColor(QPalette::Text, model_.NameClashes(text.toStdU16String())
                                             ? QColor(Qt::magenta)
                                             : QApplication::palette().color(QPalette::Text));
        nameEdit_->setPalette(palette);
    });
    connect(nameEdit_, &QLineEdit::returnPressed, this, [this] { CommitNameEdit(); });
    connect(delayEditor_, &QLineEdit::returnPressed, this, [this] { CloseDelayEditor(true); });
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
    recordPanel_.reset();
    delayPanel_.reset();
    page_.reset();
    page_ = SkinPage::CreateSkinPage(skinDir_, skinFile, this, picture_,
                                     [this](SkinPage* p, SkinControl* b) { OnClick(p, b); });
    if (!page_)
        return false;
    page_->SetAccessibleTitle("Caption Title");
    if (model_.Mode() == SetupMode::kManager) {
        if (const SkinControl* at = page_->FindButton("Page Insert Option")) {
            auto make = [&](const char* file) {
                auto panel = SkinPage::CreateSkinPage(
                    skinDir_, file, this, nullptr,
                    [this](SkinPage* p, SkinControl* b) { OnPanelClick(p, b); }, at->imageRect.left,
                    at->imageRect.top);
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

void MacroDialog::PlaceWidgets(SkinPage& page, QPoint offset) {
    QWidget* surface = Surface();
    for (QWidget* w :
         std::initializer_list<QWidget*>{macroList_, eventList_, nameEdit_, delayEditor_, loopEdit_,
                                         fixedDelayEdit_, speedEdit_, keyField_, panelEdit_}) {
        if (w->parentWidget() != surface)
            w->setParent(surface);
        w->hide();
    }
    auto place = [&](QWidget* w, std::string_view name) {
        const SkinControl* b = page.FindButton(name);
        if (b == nullptr)
            return false;
        const SkinRect& r = b->imageRect;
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
        if (!model_.Embedded())
            place(loopEdit_, "Edit_Times");
        place(fixedDelayEdit_, "Edit_Fixed_Delay");
        const SkinControl* list = page.FindButton("BUTTON_List_key_sequence_ex");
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
        const int height = key ? key->imageRect.bottom - key->imageRect.top : 0;
        eventList_->Delegate()->itemHeight = height > 0 ? height : 16;
        if (const SkinControl* h = page.FindButton("BUTTON_List_MacroName ItemHeight"))
            macroList_->Delegate()->itemHeight =
                std::max(h->imageRect.bottom - h->imageRect.top, 8);
        for (std::string_view name :
             {"BUTTON_List_key_sequence_ex_No", "BUTTON_List_key_sequence_ex_Device",
              "BUTTON_List_key_sequence_ex_Action", "BUTTON_List_key_sequence_ex_Key",
              "BUTTON_List_MacroName ItemHeight", "Page Insert Option"})
            page.SetVisible(name, false);
        // The lists draw over the page's own picture.
        if (const QImage* normal = page.PagePictureImage(PagePicture::Normal)) {
            for (SkinList* l : {macroList_, eventList_}) {
                l->Delegate()->background =
                    normal->copy(QRect(l->geometry().topLeft() - offset, l->size()));
                QPalette p = l->palette();
                p.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
                l->setPalette(p);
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
        if (mode == SetupMode::kKeyRepeat)
            place(keyField_, "btn");
        place(speedEdit_, "speed");
        place(loopEdit_, "times");
    }
    if (mode == SetupMode::kKeyRepeat)
        page.SetVisible("btn", false);
}

void MacroDialog::ApplyCaptions(SkinPage& page) {
    auto caption = [&](std::string_view name, const QString& text, bool clickable) {
        if (page.FindButton(name) == nullptr)
            return;
        SkinTextLayout layout;
        layout.text = text;
        layout.alignment = clickable ? 0 : -1;
        layout.disabled = !clickable;
        if (clickable)
            page.SetTextStyle(name, layout, 10, kButtonNormal, kButtonOver, kButtonDown, kSkinBold);
        else
            page.SetTextStyle(name, layout, 10, kCaptionColor, kCaptionColor, kCaptionColor, 0);
    };
    const SetupMode mode = model_.Mode();
    const bool manager = mode == SetupMode::kManager;
    static constexpr int kTitles[] = {kTextComboKey,     kTextMouseClick,   kTextKeyboardKeys,
                                      kTextMacroManager, kTextMacroManager, kTextAssignMarco55};
    caption("Caption Title", Text(kTitles[static_cast<int>(mode)]), false);
    caption("Ok", Text(manager ? kTextSave83 : kTextOk), true);
    for (const Caption& c : kManagerCaptions)
        caption(c.name, Text(c.textId), c.name == "Cancel");
    caption("Caption Macro Select",
            Text(mode == SetupMode::kSelect ? kTextPleaseSelectAMacroFromThe : kTextMacroSelect),
            false);
    caption("Caption Insert Option", model_.Embedded() ? QString() : Text(kTextPlaybackOption),
            false);
    caption("BUTTON_Start_Record", Text(kTextRec), true);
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
    for (const Caption& h : kHints)
        page.SetHint(h.name, Text(h.textId), true, false);
    // No text of the table names the moves: their arrows say it.
}

int MacroDialog::OpenDialog(const std::string& skinFile, SetupMode mode, AssignmentSlot& slot) {
    if (showing_ || mode == SetupMode::kEmbeddedManager)
        return 2;
    ReleaseEmbedded();
    if (!model_.Open(mode, slot))
        return 2;
    if (!BuildPages(skinFile)) {
        model_.Close();
        return 2;
    }
    const ModalScope modal;
    QWidget* centreOn = parentWidget() ? parentWidget()->window() : nullptr;
    QRect target = centreOn ? QRect(centreOn->mapToGlobal(QPoint(0, 0)), centreOn->size())
                            : QGuiApplication::primaryScreen()->geometry();
    page_->SetPageFont(font().family(), 1, false);
    page_->PlaceWindow(target.left(), target.top(), target.right() + 1, target.bottom() + 1, true,
                       0xFFFFFF);
    ApplyCaptions(*page_);
    PlaceWidgets(*page_, picture_->pos());
    for (SkinPage* panel : {recordPanel_.get(), delayPanel_.get()})
        if (panel)
            ApplyCaptions(*panel);
    ShowState();
    showing_ = true;
    result_ = 2;
    if (shown_)
        QTimer::singleShot(0, this, [this] {
            if (shown_ && showing_)
                shown_(*this);
        });
    exec();
    hide();
    showing_ = false;
    model_.Close();
    if (result_ == 1)
        slot = model_.Current();
    recordPanel_.reset();
    delayPanel_.reset();
    page_.reset();
    return result_;
}

void MacroDialog::Finish(int result) {
    result_ = result;
    done(result == 1 ? QDialog::Accepted : QDialog::Rejected);
}

bool MacroDialog::EmbedManager(SkinPage* page, QWidget* host, const AssignmentSlot& slot) {
    if (page == nullptr || host == nullptr || showing_)
        return false;
    embeddedPage_ = page;
    embeddedPicture_ = page->Picture();
    embeddedHost_ = host;
    model_.Open(SetupMode::kEmbeddedManager, slot);
    recordPanel_.reset();
    delayPanel_.reset();
    if (const SkinControl* at = page->FindButton("Page Insert Option")) {
        const QPoint origin = page->Picture() ? page->Picture()->pos() : QPoint();
        auto make = [&](const char* file) {
            auto panel = SkinPage::CreateSkinPage(
                skinDir_, file, host, nullptr,
                [this](SkinPage* p, SkinControl* b) { OnPanelClick(p, b); },
                origin.x() + at->imageRect.left, origin.y() + at->imageRect.top);
            if (panel && panel->Picture())
                panel->Picture()->hide();
            return panel;
        };
        recordPanel_ = make("skin_macro_insert.ini");
        delayPanel_ = make("skin_macro_insert_delay.ini");
        for (SkinPage* panel : {recordPanel_.get(), delayPanel_.get()})
            if (panel)
                ApplyCaptions(*panel);
    }
    ApplyCaptions(*page);
    PlaceWidgets(*page, page->Picture() ? page->Picture()->pos() : QPoint());
    ShowState();
    return true;
}

void MacroDialog::RaiseEmbedded() {
    if (MainPage() == nullptr || embeddedPage_ == nullptr)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{macroList_, eventList_, nameEdit_,
                                                      delayEditor_, fixedDelayEdit_, panelEdit_})
        if (w->isVisible())
            w->raise();
}

void MacroDialog::ReleaseEmbedded() {
    if (embeddedPage_ == nullptr)
        return;
    LeaveManager(true);
    if (!embeddedPicture_) {
        model_.Close();
        embeddedPage_ = nullptr;
        return;
    }
    model_.Close();
    for (QWidget* w :
         std::initializer_list<QWidget*>{macroList_, eventList_, nameEdit_, delayEditor_, loopEdit_,
                                         fixedDelayEdit_, speedEdit_, keyField_, panelEdit_}) {
        w->hide();
        w->setParent(this);
    }
    recordPanel_.reset();
    delayPanel_.reset();
    embeddedPage_ = nullptr;
    embeddedHost_ = nullptr;
}

bool MacroDialog::HandleEmbeddedClick(SkinPage* page, SkinControl* button) {
    if (embeddedPage_ == nullptr || page != embeddedPage_ || button == nullptr)
        return false;
    if (std::find(std::begin(kManagerControls), std::end(kManagerControls), button->name) ==
        std::end(kManagerControls))
        return false;
    OnClick(page, button);
    return true;
}

void MacroDialog::LeaveManager(bool commit) {
    if (embeddedPage_ == nullptr)
        return;
    if (!embeddedPicture_) {
        // The main window dropped its page (closing): commit what can be, show nothing.
        model_.LeaveEmbedded(commit);
        return;
    }
    CommitNameEdit();
    model_.LeaveEmbedded(commit);
    ShowState();
}

void MacroDialog::RefreshIfOpen() {
    if ((showing_ || embeddedPage_ != nullptr) && model_.ManagerLike())
        model_.RefreshFromStore();
}

void MacroDialog::ClickControl(const std::string& name) {
    SkinPage* page = MainPage();
    if (page == nullptr)
        return;
    if (SkinControl* b = page->FindButton(name))
        OnClick(page, b);
}

void MacroDialog::CommitNameEdit() {
    if (!nameEdit_->isVisible() || model_.Selected() < 0)
        return;
    const std::u16string typed = nameEdit_->text().toStdU16String();
    if (typed == model_.Store().Slot(model_.Selected()).header.Name())
        return;
    model_.NameEnter(typed);
}

void MacroDialog::OnClick(SkinPage* page, SkinControl* button) {
    const std::string& n = button->name;
    const SetupMode mode = model_.Mode();
    if (n != "BUTTON_New" && n != "Macro_Select" && nameEdit_->hasFocus())
        CommitNameEdit();
    if (n == "Ok") {
        CommitNameEdit();
        const bool ok = model_.Confirm();
        Finish(ok ? 1 : 2);
    } else if (n == "Cancel" || n == "Exit") {
        if (model_.Embedded())
            LeaveManager(false);
        else
            Finish(2);
    } else if (n == "BUTTON_New") {
        model_.NewMacro(nameEdit_->text().toStdU16String());
    } else if (n == "BUTTON_Delete") {
        model_.DeleteMacro();
    } else if (n == "BUTTON_Copy") {
        model_.CopyMacro();
    } else if (n == "BUTTON_ExportMacro") {
        model_.ExportMacro();
    } else if (n == "BUTTON_ImportMacro") {
        model_.ImportMacro();
    } else if (n == "BUTTON_Start_Record" || n == "BUTTON_Record_Start" ||
               n == "BUTTON_Record_Stop") {
        model_.ToggleRecording();
    } else if (n == "BUTTON_Delay_ON_OFF") {
        model_.SetDelayOption(page->IsChecked(n) ? MacroDialogModel::DelayOption::kOn
                                                 : MacroDialogModel::DelayOption::kOff);
    } else if (n == "BUTTON_Delay_ON") {
        model_.SetDelayOption(MacroDialogModel::DelayOption::kOn);
    } else if (n == "BUTTON_Delay_OFF") {
        model_.SetDelayOption(MacroDialogModel::DelayOption::kOff);
    } else if (n == "BUTTON_Delay_ON_FIXED") {
        model_.SetDelayOption(MacroDialogModel::DelayOption::kFixed);
    } else if (n == "Record After" || n == "Record Before") {
        model_.SetRecordAfter(n == "Record After");
    } else if (n == "BUTTON_LoopTimes" || n == "Repeat Times") {
        model_.SetPlayback(MacroPlayback::kLoopTimes);
    } else if (n == "BUTTON_LoopTimes_Until_Press" || n == "Repeat Always") {
        model_.SetPlayback(MacroPlayback::kUntilPressedAgain);
    } else if (n == "BUTTON_LoopTimes_Until_Release" || n == "Repeat Break") {
        model_.SetPlayback(MacroPlayback::kUntilReleased);
    } else if (n == "Macro_Select" || n == "Macro Select") {
        PopupMacroChooser(button);
    } else if (n == "Insert_Delay") {
        const int row = model_.InsertDelay(false);
        if (row >= 0)
            OpenDelayEditor(row);
    } else if (n == "Macro_Item_Delete") {
        model_.DeleteRows();
    } else if (n == "Macro_Item_Delete_All") {
        model_.DeleteAllRows();
    } else if (n == "Macro_Item_Up" || n == "Macro_Item_Down") {
        model_.MoveRows(n == "Macro_Item_Up");
    } else if (n == "Macro_Item_Insert") {
        model_.OpenPanel(!model_.PanelOpen());
    } else if (n == "None") {
        model_.SetNoModifier(page->IsChecked(n));
    } else if (n == "Ctrl" || n == "Shift" || n == "Alt" || n == "Win+") {
        static constexpr std::pair<std::string_view, size_t> kOffsets[] = {
            {"Ctrl", SlotHeader::kModCtrl},
            {"Shift", SlotHeader::kModShift},
            {"Alt", SlotHeader::kModAlt},
            {"Win+", SlotHeader::kModWin}};
        for (const auto& [name, offset] : kOffsets)
            if (n == name)
                model_.SetModifier(offset, page->IsChecked(n));
    } else if (n == "btn" && mode == SetupMode::kFireButton) {
        PopupFireButtons(button);
    }
    ShowState();
}

void MacroDialog::OnPanelClick(SkinPage* page, SkinControl* button) {
    const std::string& n = button->name;
    using D = MacroDialogModel::DelayOption;
    if (n == "Insert Mode Select") {
        PopupInsertModes(button);
    } else if (n == "BUTTON_Start_Record") {
        model_.PanelRecord();
    } else if (n == "BUTTON_Delay_ON") {
        model_.panelDelayOption = D::kOn;
    } else if (n == "BUTTON_Delay_OFF") {
        model_.panelDelayOption = D::kOff;
    } else if (n == "BUTTON_Delay_ON_FIXED") {
        model_.panelDelayOption = D::kFixed;
    } else if (n == "Ok") {
        model_.PanelOk();
    } else if (n == "Cancel") {
        model_.PanelCancel();
    }
    (void)page;
    ShowState();
}

QPoint MacroDialog::ScreenPointBelow(SkinPage& page, SkinControl& button) const {
    QWidget* picture = page.Picture();
    const QPoint local(button.imageRect.left, button.imageRect.bottom);
    return picture ? picture->mapToGlobal(local) : mapToGlobal(local);
}

void MacroDialog::PopupMacroChooser(SkinControl* at) {
    SkinPage* page = MainPage();
    if (page == nullptr || model_.Store().Count() == 0)
        return;
    QMenu menu(this);
    const auto& items = model_.Store().List().items;
    for (size_t i = 0; i < items.size(); ++i)
        menu.addAction(Q(items[i]))->setData(static_cast<int>(i));
    SetMenuMinWidth(at->imageRect.right - at->imageRect.left);
    if (QAction* chosen = SkinPopupMenu(&menu, ScreenPointBelow(*page, *at))) {
        model_.SelectMacro(chosen->data().toInt());
        page->SetText("Macro Select", chosen->text());
        page->SetText("Macro_Select", chosen->text());
    }
}

void MacroDialog::PopupInsertModes(SkinControl* at) {
    SkinPage* panel = model_.CurrentInsertMode() == InsertMode::kDelayBefore ||
                              model_.CurrentInsertMode() == InsertMode::kDelayAfter
                          ? delayPanel_.get()
                          : recordPanel_.get();
    if (panel == nullptr)
        return;
    QMenu menu(this);
    for (int mode = 0; mode < 4; ++mode)
        menu.addAction(Text(kInsertModeTexts[mode]))->setData(mode);
    if (QAction* chosen = SkinPopupMenu(&menu, ScreenPointBelow(*panel, *at)))
        model_.ChooseInsertMode(static_cast<InsertMode>(chosen->data().toInt()));
}

void MacroDialog::PopupFireButtons(SkinControl* at) {
    QMenu menu(this);
    for (int item = 0; item < 3; ++item)
        menu.addAction(Text(kTextLbClick + item))->setData(item);
    SetMenuMinWidth(at->imageRect.right - at->imageRect.left);
    if (QAction* chosen = SkinPopupMenu(&menu, ScreenPointBelow(*MainPage(), *at)))
        model_.SetFireItem(chosen->data().toInt());
}

void MacroDialog::PopupRowMenu(const QPoint& globalPos) {
    const MacroDialogEnabling e = model_.Enabling();
    if (!(e.menuInsertDelay || e.menuRecord || e.menuEditDelay || e.menuDelete))
        return;
    QMenu menu(this);
    QAction* before = e.menuRecord ? menu.addAction(Text(kTextStartRecordBefore)) : nullptr;
    QAction* after = e.menuRecord ? menu.addAction(Text(kTextStartRecordAfter)) : nullptr;
    QAction* delayBefore =
        e.menuInsertDelay ? menu.addAction(Text(kTextInsertDelayBefore)) : nullptr;
    QAction* delayAfter = e.menuInsertDelay ? menu.addAction(Text(kTextInsertDelayAfter)) : nullptr;
    QAction* edit = e.menuEditDelay ? menu.addAction(Text(kTextEditDelay)) : nullptr;
    QAction* remove = e.menuDelete ? menu.addAction(Text(kTextDelete)) : nullptr;
    QAction* chosen = SkinPopupMenu(&menu, globalPos);
    if (chosen == nullptr)
        return;
    if (chosen == before || chosen == after) {
        model_.RecordAt(chosen == after);
    } else if (chosen == delayBefore || chosen == delayAfter) {
        const int row = model_.InsertDelay(chosen == delayAfter);
        if (row >= 0)
            OpenDelayEditor(row);
    } else if (chosen == edit) {
        OpenDelayEditor(model_.Rows().Current());
    } else if (chosen == remove) {
        model_.DeleteRows();
    }
    ShowState();
}

void MacroDialog::OpenDelayEditor(int row) {
    if (row < 0 || row >= eventList_->count())
        return;
    delayRow_ = row;
    const QRect item = eventList_->visualItemRect(eventList_->item(row));
    const EventColumns& cols = eventList_->Delegate()->columns;
    const QPoint topLeft = eventList_->viewport()->mapTo(Surface(), item.topLeft());
    delayEditor_->setGeometry(topLeft.x() + cols.keyLeft, topLeft.y(),
                              std::max(cols.keyRight - cols.keyLeft, 40), item.height());
    delayEditor_->setText(Q(model_.Rows().Row(row).text));
    delayEditor_->show();
    delayEditor_->raise();
    eventList_->setEnabled(false);
    delayEditor_->setFocus();
    delayEditor_->selectAll();
}

void MacroDialog::CloseDelayEditor(bool accept) {
    if (delayRow_ < 0)
        return;
    const int row = delayRow_;
    delayRow_ = -1;
    delayEditor_->hide();
    eventList_->setEnabled(true);
    if (accept)
        model_.EditDelay(row, delayEditor_->text().toStdString());
    ShowState();
}

std::optional<std::filesystem::path> MacroDialog::ChooseFile(bool save, const QString& name) {
    if (fileChooser_)
        return fileChooser_(save, name);
    const QString filter =
        QStringLiteral("Macro|*.macro").replace('|', QStringLiteral(" (")) + QStringLiteral(")");
    QFileDialog dialog(this);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(QStringLiteral("macro"));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(name);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

bool MacroDialog::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate)
        model_.Recorder().UpdateHold();
    return QDialog::event(e);
}

bool MacroDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == keyField_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        // The hold follows the focus at once, before the first key.
        QTimer::singleShot(0, this, [this] { model_.Recorder().UpdateHold(); });
    }
    if (watched == keyField_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease))
        return true;  // the capture fills the field; Qt's own key events change nothing
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (watched == nameEdit_ && key == Qt::Key_Escape) {
            model_.NameEscape();
            ShowState();
            return true;
        }
        if (watched == delayEditor_ && key == Qt::Key_Escape) {
            CloseDelayEditor(false);
            return true;
        }
    }
    if (watched == delayEditor_ && e->type() == QEvent::FocusOut && delayRow_ >= 0)
        QTimer::singleShot(0, this, [this] { CloseDelayEditor(true); });
    return QDialog::eventFilter(watched, e);
}

void MacroDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Finish(2);
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !nameEdit_->hasFocus())
        return;  // Enter belongs to the edits, never to a default button
    QDialog::keyPressEvent(e);
}

void MacroDialog::ShowLists() {
    const MacroListState& list = model_.Store().List();
    {
        const QSignalBlocker block(macroList_);
        while (macroList_->count() > static_cast<int>(list.items.size()))
            delete macroList_->takeItem(macroList_->count() - 1);
        for (size_t i = 0; i < list.items.size(); ++i) {
            if (static_cast<int>(i) >= macroList_->count())
                macroList_->addItem(QString());
            macroList_->item(static_cast<int>(i))->setText(Q(list.items[i]));
        }
        macroList_->clearSelection();
        if (list.selected >= 0 && list.selected < macroList_->count()) {
            macroList_->setCurrentRow(list.selected);
            macroList_->item(list.selected)->setSelected(true);
        }
    }
    const MacroRowList& rows = model_.Rows();
    const QSignalBlocker block(eventList_);
    while (eventList_->count() > rows.Size())
        delete eventList_->takeItem(eventList_->count() - 1);
    for (int i = 0; i < rows.Size(); ++i) {
        if (i >= eventList_->count())
            eventList_->addItem(QString());
        QListWidgetItem* item = eventList_->item(i);
        item->setText(Q(rows.Row(i).text));
        item->setData(Qt::AccessibleTextRole, Q(SpokenRowText(i, rows.Row(i))));
        item->setData(SkinList::kValueRole, static_cast<qlonglong>(rows.Row(i).Value()));
        item->setSelected(rows.IsSelected(i));
    }
    if (rows.Current() >= 0 && rows.Current() < eventList_->count())
        eventList_->setCurrentRow(rows.Current(), QItemSelectionModel::NoUpdate);
    eventList_->viewport()->update();
    macroList_->viewport()->update();
}

void MacroDialog::ShowPanel() {
    const bool open = model_.PanelOpen();
    const bool delayPage = model_.CurrentInsertMode() == InsertMode::kDelayBefore ||
                           model_.CurrentInsertMode() == InsertMode::kDelayAfter;
    SkinPage* shown = open ? (delayPage ? delayPanel_.get() : recordPanel_.get()) : nullptr;
    for (SkinPage* panel : {recordPanel_.get(), delayPanel_.get()}) {
        if (panel == nullptr || panel->Picture() == nullptr)
            continue;
        panel->Picture()->setVisible(panel == shown);
        if (panel == shown)
            panel->Picture()->raise();
    }
    if (SkinPage* page = MainPage())
        page->SetChecked("Macro_Item_Insert", open);
    if (shown == nullptr) {
        panelEdit_->hide();
        return;
    }
    shown->SetText("Insert Mode Select",
                   Text(kInsertModeTexts[static_cast<int>(model_.CurrentInsertMode())]));
    shown->SetText("Caption Delay Fixed", delayPage ? Text(kTextInsertDelay) : Text(kTextDelay));
    using D = MacroDialogModel::DelayOption;
    shown->SetChecked("BUTTON_Delay_ON", model_.panelDelayOption == D::kOn);
    shown->SetChecked("BUTTON_Delay_OFF", model_.panelDelayOption == D::kOff);
    shown->SetChecked("BUTTON_Delay_ON_FIXED", model_.panelDelayOption == D::kFixed);
    shown->SetText("BUTTON_Start_Record",
                   Text(model_.Recorder().Recording() ? kTextStop195 : kTextRec));
    if (const SkinControl* at = shown->FindButton("Edit_Fixed_Delay")) {
        const QPoint origin =
            panelEdit_->parentWidget()->mapFromGlobal(shown->Picture()->mapToGlobal(QPoint(0, 0)));
        panelEdit_->setGeometry(QRect(origin + QPoint(at->imageRect.left, at->imageRect.top),
                                      QSize(at->imageRect.right - at->imageRect.left,
                                            at->imageRect.bottom - at->imageRect.top)));
        panelEdit_->setText(Q(delayPage ? model_.insertDelayText : model_.panelFixedDelayText));
        panelEdit_->show();
        panelEdit_->raise();
    }
    for (QLineEdit* e : {loopEdit_, fixedDelayEdit_})
        e->hide();
}

void MacroDialog::ShowState() {
    SkinPage* page = MainPage();
    if (page == nullptr)
        return;
    const SetupMode mode = model_.Mode();
    const SlotHeader& h = model_.Current().header;
    if (model_.ManagerLike()) {
        ShowLists();
        const MacroDialogEnabling e = model_.Enabling();
        const bool recording = model_.Recorder().Recording();
        if (!nameEdit_->hasFocus())
            nameEdit_->setText(Q(model_.Store().List().nameEdit));
        const QString selectedName =
            model_.Selected() >= 0 ? Q(model_.Current().header.Name()) : QString();
        page->SetText("Macro Select", selectedName);
        page->SetText("Macro_Select", selectedName);
        if (!loopEdit_->hasFocus())
            loopEdit_->setText(Q(model_.loopText));
        if (!fixedDelayEdit_->hasFocus())
            fixedDelayEdit_->setText(Q(model_.fixedDelayText));
        const uint8_t flags = h.RecordFlags();
        const bool delays = flags & SlotHeader::kRecordDelays;
        const bool fixed = flags & SlotHeader::kRecordFixedDelay;
        page->SetChecked("BUTTON_Delay_ON_OFF", delays);
        page->SetChecked("BUTTON_Delay_ON", delays && !fixed);
        page->SetChecked("BUTTON_Delay_OFF", !delays && !fixed);
        page->SetChecked("BUTTON_Delay_ON_FIXED", fixed);
        page->SetChecked("Record After", flags & SlotHeader::kRecordAfterRow);
        page->SetChecked("Record Before", !(flags & SlotHeader::kRecordAfterRow));
        const bool times = h.At(SlotHeader::kRepeatTimes) != 0;
        const bool press = h.At(SlotHeader::kRepeatUntilPress) != 0;
        const bool release = h.At(SlotHeader::kRepeatUntilRelease) != 0;
        for (auto [name, on] : {std::pair{"Repeat Times", times},
                                {"Repeat Always", press},
                                {"Repeat Break", release},
                                {"BUTTON_LoopTimes", times},
                                {"BUTTON_LoopTimes_Until_Press", press},
                                {"BUTTON_LoopTimes_Until_Release", release}})
            page->SetChecked(name, on);
        page->SetText("BUTTON_Start_Record", Text(recording ? kTextStop195 : kTextRec));
        page->SetEnabled("BUTTON_Record_Start", !recording && e.record);
        page->SetEnabled("BUTTON_Record_Stop", recording);
        page->SetDragMovesWindow(!recording);
        const std::pair<std::string_view, bool> enabled[] = {
            {"BUTTON_New", e.newMacro},
            {"BUTTON_ImportMacro", e.importMacro},
            {"BUTTON_Delete", e.deleteMacro},
            {"BUTTON_Copy", e.copyMacro},
            {"BUTTON_ExportMacro", e.exportMacro},
            {"BUTTON_LoopTimes", e.loop},
            {"BUTTON_LoopTimes_Until_Press", e.loop},
            {"BUTTON_LoopTimes_Until_Release", e.loop},
            {"Repeat Times", mode == SetupMode::kSelect ? e.macroSelect : e.loop},
            {"Repeat Always", mode == SetupMode::kSelect ? e.macroSelect : e.loop},
            {"Repeat Break", mode == SetupMode::kSelect ? e.macroSelect : e.loop},
            {"BUTTON_Delay_ON_OFF", e.recordOptions},
            {"BUTTON_Delay_ON", e.recordOptions},
            {"BUTTON_Delay_OFF", e.recordOptions},
            {"BUTTON_Delay_ON_FIXED", e.recordOptions},
            {"Record After", e.recordOptions},
            {"Record Before", e.recordOptions},
            {"Macro_Select", e.macroSelect},
            {"Macro Select", e.macroSelect || mode == SetupMode::kSelect},
            {"Insert_Delay", e.insertDelay},
            {"Macro_Item_Delete", e.deleteRows},
            {"Macro_Item_Up", e.up},
            {"Macro_Item_Down", e.down},
            {"Macro_Item_Insert", e.insertPanel || model_.PanelOpen()},
            {"Macro_Item_Delete_All", e.deleteAll},
            {"BUTTON_Start_Record", e.record},
            {"Ok", e.ok || model_.PanelOpen()},
        };
        for (const auto& [name, on] : enabled)
            page->SetEnabled(name, on);
        macroList_->setEnabled(e.lists);
        eventList_->setEnabled(e.lists && delayRow_ < 0);
        nameEdit_->setEnabled(e.nameEdit);
        loopEdit_->setEnabled(e.loop);
        fixedDelayEdit_->setEnabled(e.recordOptions);
        ShowPanel();
        if (model_.wantsNameEdit) {
            model_.wantsNameEdit = false;
            nameEdit_->setFocus();
            nameEdit_->selectAll();
        }
    } else {
        keyField_->setText(Q(model_.keyName));
        if (!speedEdit_->hasFocus())
            speedEdit_->setText(Q(model_.speedText));
        if (!loopEdit_->hasFocus())
            loopEdit_->setText(Q(model_.loopText));
        const bool none = model_.NoModifier();
        page->SetChecked("None", none);
        static constexpr std::pair<std::string_view, size_t> kOffsets[] = {
            {"Ctrl", SlotHeader::kModCtrl},
            {"Shift", SlotHeader::kModShift},
            {"Alt", SlotHeader::kModAlt},
            {"Win+", SlotHeader::kModWin}};
        for (const auto& [name, offset] : kOffsets) {
            page->SetEnabled(name, !none);
            page->SetChecked(name, model_.Modifier(offset));
        }
        if (mode == SetupMode::kFireButton)
            page->SetText("btn", Text(kTextLbClick + model_.fireItem));
    }
    page->Flush(false);
}

}  // namespace zk
