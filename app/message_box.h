// The program's message box: one borderless, skinned, modal window for every question and notice.
// Its look comes from the page file the caller names ("skin_message.ini" for a question with "Ok"
// and "Cancel", "skin_message_hint.ini" for a notice); the page is built when the box opens and
// destroyed when it closes. The box is created once at start and installs itself as the box that
// ShowMessageBox (skin/modal_dialogs.h) opens.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "skin/modal_dialogs.h"

namespace zk {

class SkinPicture;
class SkinPage;
class SkinControl;

class MessageBox : public QDialog {
    Q_OBJECT
  public:
    // mainWindow: the window the box is centred on when the caller names none. The box installs
    // itself as the one ShowMessageBox opens, until it is destroyed.
    explicit MessageBox(std::filesystem::path skinDir, QWidget* mainWindow = nullptr);
    ~MessageBox() override;

    // Shows the box modally over `over` (null: the main window) and returns kMessageOk when the
    // user clicked "Ok", kMessageCancel otherwise. A page file that is missing or unusable shows
    // nothing and answers kMessageCancel at once. An empty title shows "Warning!".
    int Show(QWidget* over, const std::string& skinFile, const QString& message,
             const QString& title, const QString& detail);
    // The notice "skin_message_command.ini": the message, then `command` in a read-only field
    // the user can select from; "Copy" puts the command on the clipboard.
    int ShowCommand(QWidget* over, const QString& message, const QString& command);
    // The command field of the open box (hidden while no command is shown).
    QLineEdit* CommandField() const { return commandEdit_; }

    void SetMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }

    // The page of the open box (null while closed).
    SkinPage* Page() const { return page_.get(); }
    SkinPicture* Picture() const { return picture_; }

    // Called once the page of a box is shown, before the user can act (tests answer from here).
    void SetShownCallback(std::function<void(MessageBox&)> callback) {
        shown_ = std::move(callback);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // A box for a question asked while this one is open (it stays open below the new one).
    MessageBox(std::filesystem::path skinDir, QWidget* mainWindow, bool install);
    int ShowPage(QWidget* over, const std::string& skinFile, const QString& message,
                 const QString& title, const QString& detail, const QString& command);
    void OnClick(SkinPage* page, SkinControl* button);
    // Enter answers "Ok", Escape "Cancel"; false for other keys.
    bool AnswerKey(const QKeyEvent& event);
    void StyleTexts(const QString& message, const QString& title, const QString& detail);

    std::filesystem::path skinDir_;
    QPointer<QWidget> mainWindow_;
    SkinPicture* picture_ = nullptr;
    QLineEdit* commandEdit_ = nullptr;
    QString command_;
    std::unique_ptr<SkinPage> page_;
    std::function<void(MessageBox&)> shown_;
    bool installed_ = false;
    bool open_ = false;
};

}  // namespace zk
