/*
 * Runs each editor in one reused borderless window, whose fields are created once and laid over a
 * skin page built for that use. An editor calls BuildPage, sets mode_, fills and places its
 * fields, then blocks in RunModal until Finish ends the nested event loop with a result; FreePage
 * clears page and mode afterwards. Page clicks arrive in OnSkinClick, which handles confirming and
 * cancelling itself and passes other names on by mode_. Enter or a left click outside a field
 * commits its text, Escape or a right click outside brings the stored text back.
 */
#include "editors/editor_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include "editors/colour_choice.h"
#include "editors/colour_panel.h"
#include "editors/editor_host.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/modal_dialogs.h"
#include "skin/skin_overlay.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"

namespace zk {

namespace {

// Text and background of the fields, as the page's light field boxes show them.
constexpr uint32_t kFieldText = 0x000000;
constexpr uint32_t kFieldBack = 0xFFFFFF;

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

}  // namespace

// The fields, panel, bar and timer are children of the window, so Qt deletes them with it; the raw
// pointers to them own nothing.
EditorWindow::EditorWindow(EditorHost& host, std::filesystem::path skinDir, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint),
      host_(host),
      skinDir_(std::move(skinDir)) {
    setWindowModality(Qt::ApplicationModal);
    picture_ = new SkinPicture(this);
    textField_ = new QLineEdit(this);
    // Room beyond the profile's 520 units, so that a longer path (pasted or dropped) is refused
    // whole with a message rather than cut to another file's name.
    textField_->setMaxLength(4 * kMaxPathUnits);
    // textEdited fires for the user's own changes and not for setText, so putting acceptedText_
    // back does not run this handler again. With a limit of 520, a paste that makes 521 units is
    // undone as a whole.
    connect(textField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.size() <= kMaxPathUnits) {
            acceptedText_ = text;
            return;
        }
        textField_->setText(acceptedText_);
        host_.ShowMessage(Text(kTextThisPathIsLongerThan520));
    });
    // textChanged also fires for setText, so a text the program puts in becomes the one a refused
    // edit falls back to.
    connect(textField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.size() <= kMaxPathUnits)
            acceptedText_ = text;
    });
    nameField_ = new QLineEdit(this);
    nameField_->setMaxLength(kMaxNameUnits);
    for (QLineEdit* field : {textField_, nameField_}) {
        field->setFrame(false);
        field->setContextMenuPolicy(Qt::NoContextMenu);
        // The filter sees Escape before the field does, which is how RestoreField gets called.
        field->installEventFilter(this);
        connect(field, &QLineEdit::returnPressed, this, [this, field] { CommitField(field); });
    }
    // Index i is captured by value, so each field reports its own component number, 0 to 2, to
    // ComponentTyped.
    for (int i = 0; i < 3; ++i) {
        DigitEdit* field = MakeNumberField(0, 255, 3);
        componentFields_[static_cast<size_t>(i)] = field;
        connect(field, &DigitEdit::valueEdited, this,
                [this, i](int value) { ComponentTyped(i, value); });
    }
    playTimeField_ = MakeNumberField(0, 99999, 5);
    connect(playTimeField_, &DigitEdit::valueEdited, this, [this](int value) {
        // The field is a permanent child of the window, while colour_ exists only during some
        // uses, hence both tests before the request is touched.
        if (mode_ != Mode::Colour || !colour_)
            return;
        colour_->Request().SetRangeValue(ColorRequest::kPlayTimeMin, value);
        if (page_)
            page_->SetSpinValue("Play Time UpDownBox", value, QString());
        PreviewColour();
    });
    panel_ = new ColourPanel(this);
    bar_ = new ColourBar(this);
    connect(panel_, &ColourPanel::colourPicked, this, &EditorWindow::PanelMoved);
    connect(bar_, &ColourBar::valuePicked, this, [this](int value) {
        // The panel takes the new value first, then its combined colour goes the same way as a
        // pick in the panel itself.
        panel_->SetValue(value);
        PanelMoved(panel_->Colour());
    });
    // Single shot: starting it again while it runs restarts the 100 ms, so a burst of starts ends
    // in one call of DebounceFired.
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(100);
    connect(debounce_, &QTimer::timeout, this, &EditorWindow::DebounceFired);
    HideFields();
}

EditorWindow::~EditorWindow() {
    Finish(2);
    // picture_ is deleted only by the QWidget destructor, after the member page_ is gone, so the
    // page is detached here while both exist.
    FreePage();
}

DigitEdit* EditorWindow::ComponentField(int component) const {
    return component >= 0 && component < 3 ? componentFields_[static_cast<size_t>(component)]
                                           : nullptr;
}

DigitEdit* EditorWindow::MakeNumberField(int minimum, int maximum, int digits) {
    auto* field = new DigitEdit(minimum, maximum, this);
    field->setMaxLength(digits);
    field->setFrame(false);
    field->setContextMenuPolicy(Qt::NoContextMenu);
    return field;
}

bool EditorWindow::PlaceField(QWidget* field, const char* control) {
    return PlaceOverSkin(field, page_.get(), control,
                         {.background = kFieldBack, .padding = 4, .fontColor = kFieldText});
}

void EditorWindow::HideFields() {
    textField_->hide();
    nameField_->hide();
    for (DigitEdit* field : componentFields_)
        field->hide();
    playTimeField_->hide();
    panel_->hide();
    bar_->hide();
}

// Returns false with no page, all fields hidden and mode_ at None. The caller sets mode_ after
// this call, because FreePage resets it.
bool EditorWindow::BuildPage(const std::string& skin) {
    FreePage();
    HideFields();
    page_ = SkinPage::CreateSkinPage(
        skinDir_, skin, this, picture_,
        [this](SkinPage* page, SkinControl* button) { OnSkinClick(page, button); });
    if (!page_)
        return false;
    // The window takes the main window's font when it opens, as every later window does.
    if (QWidget* centre = host_.CentreWidget())
        setFont(centre->font());
    page_->SetPageFont(font().family(), 1, false);
    page_->SetAccessibleTitle("Caption Title");
    picture_->move(0, 0);
    picture_->show();
    // Centred over the main window, or the screen without one.
    QRect around;
    // With neither a visible window nor a screen, the rectangle stays empty and all four edges
    // below come out as 0.
    if (QWidget* centre = host_.CentreWidget(); centre != nullptr && centre->isVisible())
        around = centre->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    // QRect::right() is the last column inside, so one is added to get the edge beyond it: left
    // 100 and width 800 give right() 899 and 900 here. The bottom works the same way.
    page_->PlaceWindow(around.left(), around.top(), around.right() + 1, around.bottom() + 1, true);
    return true;
}

// Can be called with no page. The timer stops first so that no late tick works on a freed page,
// and the picture lets go of the page before it is destroyed.
void EditorWindow::FreePage() {
    debounce_->stop();
    if (page_) {
        picture_->SetPage(nullptr);
        page_.reset();
    }
    HideFields();
    mode_ = Mode::None;
}

// Blocks in a nested event loop until Finish. The result starts at 2, so a loop that ends any
// other way counts as not confirmed.
int EditorWindow::RunModal() {
    result_ = 2;
    const ModalScope modal;
    host_.ModalChanged(true);
    // The title names the window for the window manager's lists and screen readers.
    setWindowTitle(page_ ? page_->AccessibleTitle() : QString());
    show();
    raise();
    activateWindow();
    // Filtering the whole application shows eventFilter the mouse presses on every widget, which
    // the clicks outside a field depend on.
    qApp->installEventFilter(this);
    QEventLoop loop;
    loop_ = &loop;
    // The zero timer fires once the loop is turning, so a listener of opened() finds IsRunning()
    // true and may call Finish at once.
    QTimer::singleShot(0, this, [this] { Q_EMIT opened(); });
    loop.exec();
    // From here on Finish does nothing, so a late close cannot touch the loop object that is about
    // to go.
    loop_ = nullptr;
    qApp->removeEventFilter(this);
    hide();
    host_.ModalChanged(false);
    return result_;
}

// quit() only asks the loop to end. The click handler that led here still returns normally before
// RunModal comes back and its caller frees the page.
void EditorWindow::Finish(int result) {
    if (loop_ == nullptr)
        return;
    result_ = result;
    loop_->quit();
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // The event is refused so that Qt does not hide the window itself; RunModal hides it once the
    // loop has ended.
    event->ignore();
    Finish(2);
}

void EditorWindow::Click(const std::string& control) {
    if (page_)
        page_->FireEvent(control);
}

void EditorWindow::SetCaption(const char* control, const QString& text) {
    if (page_)
        page_->SetText(control, text);
}

// True means refused, with the message already shown; exactly 520 units still pass.
bool EditorWindow::RefusePath(const QString& path) {
    if (path.size() <= kMaxPathUnits)
        return false;
    // A longer path cannot be kept whole; a cut one would name another file.
    host_.ShowMessage(Text(kTextThisPathIsLongerThan520));
    return true;
}

void EditorWindow::OnSkinClick(SkinPage*, SkinControl* button) {
    const std::string name = button->name;
    if (name == "Exit" || name == "Cancel") {
        Finish(2);
        return;
    }
    // Ok stores nothing here. A mouse press on it has already passed through eventFilter, which
    // commits the visible fields before the page sees the click.
    if (name == "Ok") {
        Finish(1);
        return;
    }
    switch (mode_) {
        case Mode::Text:
            TextClick(name);
            break;
        case Mode::Colour:
            ColourDialogClick(name);
            break;
        case Mode::Profiles:
            ProfileClick(name);
            break;
        case Mode::LightSync:
            LightSyncClick(name);
            break;
        case Mode::None:
            break;
    }
}

// Enter in a field: the text editors keep the text; the profile manager stores it in the
// selected profile.
void EditorWindow::CommitField(QLineEdit* field) {
    if (mode_ == Mode::Text && field == textField_) {
        // The kept text becomes what a later Escape brings back.
        openedText_ = textField_->text();
    } else if (mode_ == Mode::Profiles) {
        const int selected = profiles_.Selected();
        if (field == nameField_) {
            profiles_.SetName(selected, nameField_->text().toStdU16String());
            // The name is read back from the set, so the field and the switch show what was really
            // stored. Selected profile 2 updates the control "Profile3".
            const QString stored = QString::fromStdU16String(profiles_.Name(selected));
            nameField_->setText(stored);
            SetCaption(("Profile" + std::to_string(selected + 1)).c_str(), stored);
        } else if (field == textField_) {
            if (RefusePath(textField_->text())) {
                // The refused text must not stay in the field, as it would differ from the path
                // the profile still holds.
                RestoreField(textField_);
                return;
            }
            profiles_.SetPath(selected, textField_->text().toStdU16String());
            textField_->setText(QString::fromStdU16String(profiles_.Path(selected)));
        }
    }
}

// Escape in a field: the stored text comes back.
void EditorWindow::RestoreField(QLineEdit* field) {
    if (mode_ == Mode::Text && field == textField_) {
        textField_->setText(openedText_);
    } else if (mode_ == Mode::Profiles) {
        const int selected = profiles_.Selected();
        if (field == nameField_)
            nameField_->setText(QString::fromStdU16String(profiles_.Name(selected)));
        else if (field == textField_)
            textField_->setText(QString::fromStdU16String(profiles_.Path(selected)));
    }
}

// A click in the window outside a visible field acts on that field: left as Enter, right as
// Escape (only while this window is the active one).
bool EditorWindow::OutsideClick(QObject* watched, bool left) {
    // The filter is application-wide, so watched may be no widget at all, or one in another window
    // such as a popup menu; neither counts as a click outside.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this || !isActiveWindow())
        return false;
    for (QLineEdit* field : {textField_, nameField_}) {
        // With both fields visible, a click into the name field still commits the path field, and
        // the other way round.
        if (!field->isVisible() || widget == field || field->isAncestorOf(widget))
            continue;
        if (left)
            CommitField(field);
        else
            RestoreField(field);
    }
    // False on every path: the click is observed and not used up.
    return false;
}

// Serves two installations: on the two text fields permanently, and on the application during a
// run. Escape is consumed; mouse presses go on to their widget after the field has been committed
// or restored.
bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == textField_ || watched == nameField_) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        RestoreField(static_cast<QLineEdit*>(watched));
        return true;
    }
    // Outside a run the fields' own filters are still installed, so loop_ tells whether an editor
    // is open.
    if (event->type() == QEvent::MouseButtonPress && loop_ != nullptr) {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton)
            OutsideClick(watched, button == Qt::LeftButton);
    }
    return QWidget::eventFilter(watched, event);
}

int EditorWindow::EditText(const std::string& skin, const QString& text, const QString& title,
                           const QString& hint, const QString& hint2) {
    if (!BuildPage(skin))
        return 2;
    mode_ = Mode::Text;
    SetCaption("Caption Title", title);
    SetCaption("Hint Caption", hint);
    SetCaption("Hint1 Caption", hint2);
    SetCaption("Ok", Text(kTextOk));
    SetCaption("Cancel", Text(kTextCancel));
    textField_->setText(text);
    openedText_ = text;
    PlaceField(textField_, "Gaming path to executeable");
    nameField_->clear();
    // The name box is optional in these skins; without it the name field stays hidden.
    if (page_->FindButton("Profile name") != nullptr)
        PlaceField(nameField_, "Profile name");
    textField_->setFocus();
    const int result = RunModal();
    // Freeing the page only hides the text field, so EditedText still returns its contents after
    // this method.
    FreePage();
    return result;
}

QString EditorWindow::EditedText() const {
    return textField_->text();
}

void EditorWindow::TextClick(const std::string& name) {
    if (name != "browser")
        return;
    const auto file = host_.ChooseProgramFile(this, textField_->text());
    if (!file)
        return;
    const QString path = QString::fromStdString(file->string());
    // setText does not raise textEdited, so the length check made for typing would miss a chosen
    // file; it is made here before the field changes.
    if (RefusePath(path))
        return;
    textField_->setText(path);
    CommitField(textField_);
}

}  // namespace zk
