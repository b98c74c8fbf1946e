/*
 * Runs a skinned dialog as a blocking call that returns an answer. Show and ShowCommand both go
 * through ShowPage, which builds a page for the call, fills in its texts, waits in exec() and
 * destroys the page again. Clicks reach OnClick through the page's callback, keys reach AnswerKey
 * through the event filter or keyPressEvent, and both end the wait with accept() or reject(),
 * which ShowPage turns into the result. A call that arrives during the wait is answered by a
 * second, temporary box.
 */
#include "app/message_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <array>
#include <string_view>

#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"
#include "skin/skin_overlay.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"
#include "skin/window_helpers.h"

namespace zk {
namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kButtonNormal = 0xFFFFFF;
constexpr uint32_t kButtonOver = 0x4B4B4B;
constexpr uint32_t kButtonDown = 0x000000;
constexpr uint32_t kButtonDisabled = 0xC0C0C0;

QString Text(int textId) {
    return QString::fromStdString(LanguageText(textId));
}

// The rectangle the box is centred on: the given window, else the primary screen.
QRect TargetRect(const QWidget* over) {
    // Mapping the widget's own origin gives a screen position even for a child widget, whose pos()
    // would be relative to its parent. A 400 by 300 window with its origin at (100, 50) on the
    // screen gives QRect(100, 50, 400, 300).
    if (over != nullptr) {
        return QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen->geometry();
    }
    // The null rectangle has left, top, width and height 0, so ShowPage then passes four zeros as
    // the area.
    return {};
}

}  // namespace

MessageBox::MessageBox(std::filesystem::path skinDir, QWidget* mainWindow)
    : MessageBox(std::move(skinDir), mainWindow, true) {}

// With `install` false the box leaves the global handlers alone, both here and in the destructor.
// A nested box needs that: it would otherwise take over the handlers and clear them while the
// outer box still lives.
MessageBox::MessageBox(std::filesystem::path skinDir, QWidget* mainWindow, bool install)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      skinDir_(std::move(skinDir)),
      mainWindow_(mainWindow),
      installed_(install) {
    setModal(true);
    setWindowTitle(QStringLiteral("ZARKEMO-4100"));
    picture_ = new SkinPicture(this);
    // The picture holds the keyboard focus: Enter and Escape answer the box before the page
    // would press its focused control with them.
    picture_->installEventFilter(this);
    // The field is a child of the dialog, not of a page, so one field serves every call while
    // pages come and go.
    commandEdit_ = new QLineEdit(this);
    commandEdit_->setReadOnly(true);
    commandEdit_->setFrame(false);
    commandEdit_->hide();
    if (installed_) {
        SetMessageBoxHandler(
            [this](QWidget* over, const std::string& skinFile, const QString& message,
                   const QString& title,
                   const QString& detail) { return Show(over, skinFile, message, title, detail); });
        SetCommandNoticeHandler(
            [this](QWidget* over, const QString& message, const QString& command) {
                return ShowCommand(over, message, command);
            });
    }
}

MessageBox::~MessageBox() {
    if (installed_) {
        // Both handlers hold a raw `this`, so they must be gone before the box is.
        SetMessageBoxHandler(nullptr);
        SetCommandNoticeHandler(nullptr);
    }
    // The page was built on picture_, which QDialog's destructor deletes later as a child widget,
    // so the page goes while the picture still exists.
    page_.reset();
}

int MessageBox::Show(QWidget* over, const std::string& skinFile, const QString& message,
                     const QString& title, const QString& detail) {
    return ShowPage(over, skinFile, message, title, detail, QString());
}

int MessageBox::ShowCommand(QWidget* over, const QString& message, const QString& command) {
    return ShowPage(over, "skin_message_command.ini", message, QString(), QString(), command);
}

int MessageBox::ShowPage(QWidget* over, const std::string& skinFile, const QString& message,
                         const QString& title, const QString& detail, const QString& command) {
    if (open_) {
        // Events keep flowing while the box is open (a device may go away meanwhile); a second
        // message gets a box of its own above this one.
        MessageBox nested(skinDir_, mainWindow_, false);
        // The nested box lives on the stack and runs its own exec(), so its answer goes to the
        // second caller while the first box keeps its page, command and result. It takes the
        // callback along so that its page is announced too.
        nested.shown_ = shown_;
        return nested.ShowPage(over, skinFile, message, title, detail, command);
    }
    const ModalScope modal;
    // A page left from an earlier call goes first, so two boxes never share one.
    page_.reset();
    page_ = SkinPage::CreateSkinPage(
        skinDir_, skinFile, this, picture_,
        [this](SkinPage* page, SkinControl* button) { OnClick(page, button); });
    int result = kMessageCancel;
    if (page_) {
        page_->SetAccessibleTitle("Caption Title");
        QWidget* centreOn = over != nullptr ? over : mainWindow_.data();
        if (centreOn != nullptr) {
            // The box has no parent widget to inherit a font from, so it copies the window's font,
            // and this has to happen before the family is passed to the page below.
            setFont(centreOn->font());
        }
        page_->SetPageFont(font().family(), 1, false);
        const QRect target = TargetRect(centreOn);
        // The right and bottom edges are one past the last pixel: left 100 and width 400 give 500,
        // where QRect::right() would give 499.
        page_->PlaceWindow(target.left(), target.top(), target.left() + target.width(),
                           target.top() + target.height(), true, 0xFFFFFF);
        StyleTexts(message, title, detail);
        // Kept for "Copy" in OnClick, which reads it while exec() runs.
        command_ = command;
        if (!command.isEmpty() && page_->FindButton("Command") != nullptr) {
            commandEdit_->setText(command);
            commandEdit_->setCursorPosition(0);
            const SkinRect& r = page_->FindButton("Command")->imageRect;
            OverlayLook look;
            // The point lies 2 inside the control's left edge and halfway down: left 40, top 100
            // and height 24 give (42, 112).
            look.background = QPoint(r.left + 2, r.top + r.Height() / 2);
            look.padding = 6;
            PlaceOverSkin(commandEdit_, page_.get(), "Command", look);
        } else {
            commandEdit_->hide();
        }
        page_->Redraw("", false);
        page_->Flush(true);
        // The keyboard starts on "Ok", as on a dialog's default button (showing the box gives
        // the picture the focus at its first control first).
        QTimer::singleShot(0, this, [this] {
            // The timer fires from an event loop, possibly after the box was answered and its page
            // destroyed, hence the check on page_.
            if (SkinControl* ok = page_ ? page_->FindButton("Ok") : nullptr) {
                page_->SetFocusedButton(ok);
            }
        });
        if (shown_) {
            QTimer::singleShot(0, this, [this] {
                // Tested again because the callback may have been replaced by an empty one, or the
                // page destroyed, since the timer was set. The callback runs inside exec(), so it
                // can answer the box.
                if (shown_ && page_) {
                    shown_(*this);
                }
            });
        }
        // Set around exec() because that is where events are dispatched and can call ShowPage
        // again; without the flag such a call would replace the page on the screen.
        open_ = true;
        result = exec() == QDialog::Accepted ? kMessageOk : kMessageCancel;
        open_ = false;
        hide();
    }
    commandEdit_->hide();
    command_.clear();
    // The page is destroyed here and not in OnClick, because OnClick is called by the page itself.
    // accept() and reject() only end the wait, so the callback has returned by now.
    page_.reset();
    return result;
}

// Needs page_ to be set, and runs before the first Redraw.
void MessageBox::StyleTexts(const QString& message, const QString& title, const QString& detail) {
    // Captions are plain texts: centred, black, bold, fitted to their text and not clickable.
    struct Caption {
        std::string_view name;
        QString text;
        int size;
        bool wrap;
    };
    const std::array<Caption, 3> captions = {{
        {"Caption Title", title.isEmpty() ? Text(kTextWarning) : title, 16, false},
        {"Caption Message", message, 12, true},
        {"Caption Message1", detail, 10, true},
    }};
    for (const Caption& c : captions) {
        SkinTextLayout layout;
        layout.text = c.text;
        layout.alignment = 0;
        layout.disabled = true;
        layout.wordWrap = c.wrap;
        layout.fitToText = true;
        page_->SetTextStyle(c.name, layout, c.size, kBlack, kBlack, kBlack, kSkinBold);
    }
    const std::array<std::pair<std::string_view, int>, 3> buttons = {{
        {"Ok", kTextOk},
        {"Cancel", kTextCancel},
        {"Copy", kTextCopy},
    }};
    for (const auto& [name, textId] : buttons) {
        // Page files differ in the buttons they have, so one that is missing is skipped.
        if (SkinControl* button = page_->FindButton(name)) {
            SkinTextLayout layout;
            layout.text = Text(textId);
            layout.alignment = 0;
            page_->SetTextStyle(*button, layout, 10, kButtonNormal, kButtonOver, kButtonDown,
                                kButtonDisabled, kSkinBold);
        }
    }
}

void MessageBox::OnClick(SkinPage* /*page*/, SkinControl* button) {
    // The position in this list is the case number below, so the two must change together. "Exit"
    // answers like "Cancel", while "Copy" leaves the box open.
    static constexpr std::array<std::string_view, 4> kNames = {"Ok", "Cancel", "Exit", "Copy"};
    switch (SkinPage::IndexOfName(button->name, kNames)) {
        case 3:
            QGuiApplication::clipboard()->setText(command_);
            break;
        case 0:
            accept();
            break;
        case 1:
        case 2:
            reject();
            break;
        default:
            break;
    }
}

// True means the key was used up and must go no further; on false the callers pass it on to the
// usual handling.
bool MessageBox::AnswerKey(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter answers as "Ok" would where the box has one, whichever control has the focus.
            if (page_ && page_->FindButton("Ok") != nullptr) {
                accept();
                return true;
            }
            return false;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            return false;
    }
}

bool MessageBox::eventFilter(QObject* watched, QEvent* event) {
    // A filter sees the event before the picture does, and returning true keeps it from arriving
    // there. The type test comes first because it is what makes the cast to QKeyEvent valid.
    if (watched == picture_ && event->type() == QEvent::KeyPress &&
        AnswerKey(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Serves keys that reach the dialog without passing the picture's filter, so they get the same
// answers.
void MessageBox::keyPressEvent(QKeyEvent* event) {
    if (!AnswerKey(*event)) {
        QDialog::keyPressEvent(event);
    }
}

}  // namespace zk
