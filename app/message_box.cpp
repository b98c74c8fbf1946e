#include "app/message_box.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <array>
#include <string_view>

#include "qorlib/language_table.h"
#include "skin/skin_page.h"
#include "skin/skin_picture.h"
#include "skin/window_helpers.h"

namespace zk {
namespace {

constexpr int kTextIdOk = 80;
constexpr int kTextIdCancel = 82;
constexpr int kTextIdWarning = 136;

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
    if (over != nullptr) {
        return QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen->geometry();
    }
    return {};
}

}  // namespace

MessageBox::MessageBox(std::filesystem::path skinDir, QWidget* mainWindow)
    : MessageBox(std::move(skinDir), mainWindow, true) {}

MessageBox::MessageBox(std::filesystem::path skinDir, QWidget* mainWindow, bool install)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      skinDir_(std::move(skinDir)),
      mainWindow_(mainWindow),
      installed_(install) {
    setModal(true);
    setWindowTitle(QStringLiteral("ZARKEMO-4100"));
    picture_ = new SkinPicture(this);
    SetDoubleBuffered(this, true);
    if (installed_) {
        SetMessageBoxHandler(
            [this](QWidget* over, const std::string& skinFile, const QString& message,
                   const QString& title,
                   const QString& detail) { return Show(over, skinFile, message, title, detail); });
    }
}

MessageBox::~MessageBox() {
    if (installed_) {
        SetMessageBoxHandler(nullptr);
    }
    page_.reset();
}

int MessageBox::Show(QWidget* over, const std::string& skinFile, const QString& message,
                     const QString& title, const QString& detail) {
    if (open_) {
        // Events keep flowing while the box is open (a device may go away meanwhile); a second
        // message gets a box of its own above this one.
        MessageBox nested(skinDir_, mainWindow_, false);
        nested.shown_ = shown_;
        return nested.Show(over, skinFile, message, title, detail);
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
            setFont(centreOn->font());
        }
        page_->SetPageFont(font().family(), 1, false);
        const QRect target = TargetRect(centreOn);
        page_->PlaceWindow(target.left(), target.top(), target.left() + target.width(),
                           target.top() + target.height(), true, 0xFFFFFF);
        StyleTexts(message, title, detail);
        page_->Redraw("", false);
        page_->Flush(true);
        if (shown_) {
            QTimer::singleShot(0, this, [this] {
                if (shown_ && page_) {
                    shown_(*this);
                }
            });
        }
        open_ = true;
        result = exec() == QDialog::Accepted ? kMessageOk : kMessageCancel;
        open_ = false;
        hide();
    }
    page_.reset();
    return result;
}

void MessageBox::StyleTexts(const QString& message, const QString& title, const QString& detail) {
    // Captions are plain texts: centred, black, bold, fitted to their text and not clickable.
    struct Caption {
        std::string_view name;
        QString text;
        int size;
        bool wrap;
    };
    const std::array<Caption, 3> captions = {{
        {"Caption Title", title.isEmpty() ? Text(kTextIdWarning) : title, 16, false},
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
    const std::array<std::pair<std::string_view, int>, 2> buttons = {{
        {"Ok", kTextIdOk},
        {"Cancel", kTextIdCancel},
    }};
    for (const auto& [name, textId] : buttons) {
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
    static constexpr std::array<std::string_view, 3> kNames = {"Ok", "Cancel", "Exit"};
    switch (SkinPage::IndexOfName(button->name, kNames)) {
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

void MessageBox::keyPressEvent(QKeyEvent* event) {
    // Enter answers as "Ok" would where the box has one; Escape closes as "Cancel" (QDialog).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && page_ &&
        page_->FindButton("Ok") != nullptr) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zk
