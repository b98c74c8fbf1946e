// What every skinned window shares about modal dialogs: the count of open ones (ModalDepth) and
// the way to ask a question or give a notice in the program's message box. The box itself is a
// window of the program (app/message_box.h) that installs itself here when it is created, so that
// windows of every layer reach it without linking the program; tests install their own answer.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace zk {

// The two looks of the message box: a question with "Ok" and "Cancel", a notice with "Ok" alone.
enum class MessageKind { Question, Notice };

inline constexpr int kMessageOk = 1;      // the user clicked "Ok"
inline constexpr int kMessageCancel = 2;  // anything else: "Cancel", "Exit", Escape, no box

// The page file of a kind: "skin_message.ini" or "skin_message_hint.ini".
std::string MessageSkinFile(MessageKind kind);

// Open modal skinned dialogs of the process (message box, editors, macro dialogs, update window).
int ModalDepth();

// Counts one open modal dialog for as long as it lives.
class ModalScope {
  public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// over: the window the box is centred on (null: the program's main window); skinFile: the page
// file in the skin folder; an empty title shows the standard "Warning!" title.
using MessageBoxHandler =
    std::function<int(QWidget* over, const std::string& skinFile, const QString& message,
                      const QString& title, const QString& detail)>;

// Installs the box that ShowMessageBox opens (an empty handler removes it).
void SetMessageBoxHandler(MessageBoxHandler handler);
bool HasMessageBoxHandler();

// Shows the modal message box and returns kMessageOk or kMessageCancel. Without an installed box
// nothing is shown and the answer is kMessageCancel, so a question counts as declined.
int ShowMessageBox(QWidget* over, MessageKind kind, const QString& message,
                   const QString& title = {}, const QString& detail = {});
int ShowMessageBox(QWidget* over, const std::string& skinFile, const QString& message,
                   const QString& title = {}, const QString& detail = {});

// A notice that ends with a shell command for the user to run: the message, then the command in
// a field the user can select from, with a button that copies it. The program's message box
// installs the handler; without one the command follows the message in the plain notice.
using CommandNoticeHandler =
    std::function<int(QWidget* over, const QString& message, const QString& command)>;
void SetCommandNoticeHandler(CommandNoticeHandler handler);
int ShowCommandNotice(QWidget* over, const QString& message, const QString& command);

}  // namespace zk
