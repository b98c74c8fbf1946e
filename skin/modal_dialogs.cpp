/*
 * Holds the process-wide modal state: a count of open dialogs and two replaceable handlers. The
 * message box calls end in the installed handler, or in a fixed answer when there is none. Nothing
 * here is locked, so the calls belong on one thread. Opening a box does not change the count; a
 * ModalScope has to do that.
 */
#include "skin/modal_dialogs.h"

#include <QLoggingCategory>

namespace zk {
namespace {

Q_LOGGING_CATEGORY(lcModal, "zk.skin.modal", QtWarningMsg)

int gModalDepth = 0;

// A static inside the function exists from its first use, so a handler can be installed even
// during static initialisation.
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

CommandNoticeHandler& CommandHandler() {
    static CommandNoticeHandler handler;
    return handler;
}

}  // namespace

std::string MessageSkinFile(MessageKind kind) {
    return kind == MessageKind::Question ? "skin_message.ini" : "skin_message_hint.ini";
}

int ModalDepth() {
    return gModalDepth;
}

ModalScope::ModalScope() {
    ++gModalDepth;
}

ModalScope::~ModalScope() {
    // Keeps the count from going below 0.
    if (gModalDepth > 0) {
        --gModalDepth;
    }
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
    Handler() = std::move(handler);
}

bool HasMessageBoxHandler() {
    return static_cast<bool>(Handler());
}

int ShowMessageBox(QWidget* over, MessageKind kind, const QString& message, const QString& title,
                   const QString& detail) {
    return ShowMessageBox(over, MessageSkinFile(kind), message, title, detail);
}

int ShowMessageBox(QWidget* over, const std::string& skinFile, const QString& message,
                   const QString& title, const QString& detail) {
    // A copy: the box may be replaced while it is open.
    const MessageBoxHandler handler = Handler();
    if (!handler) {
        qCWarning(lcModal) << "no message box to show" << message << "(taken as declined)";
        return kMessageCancel;
    }
    return handler(over, skinFile, message, title, detail);
}

void SetCommandNoticeHandler(CommandNoticeHandler handler) {
    CommandHandler() = std::move(handler);
}

int ShowCommandNotice(QWidget* over, const QString& message, const QString& command) {
    const CommandNoticeHandler handler = CommandHandler();
    if (!handler) {
        // Without a message box handler either, this logs a warning and returns kMessageCancel.
        return ShowMessageBox(over, MessageKind::Notice,
                              message + QStringLiteral("\n\n") + command);
    }
    return handler(over, message, command);
}

}  // namespace zk
