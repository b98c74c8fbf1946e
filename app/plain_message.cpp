/*
 * Reports a message on standard error first and then, where widgets can be shown, in a system box
 * that blocks until it is closed.
 */
#include "app/plain_message.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

namespace zk {

void ShowPlainMessage(const std::string& text, const std::string& detail) {
    if (detail.empty()) {
        std::fprintf(stderr, "zarkemo-4100: %s\n", text.c_str());
    } else {
        std::fprintf(stderr, "zarkemo-4100: %s: %s\n", text.c_str(), detail.c_str());
    }
    std::fflush(stderr);
    // QMessageBox is a widget and needs a QApplication. The cast gives null both when no
    // application object exists and when it is a plain QCoreApplication, so the function ends
    // after the printed line.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr ||
        QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal")) {
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ZARKEMO-4100"),
                    QString::fromStdString(text), QMessageBox::Ok);
    if (!detail.empty()) {
        box.setInformativeText(QString::fromStdString(detail));
    }
    box.exec();
}

}  // namespace zk
