// A stand-in for a game with windows of its own, driven line by line on standard input:
//   "dialog"        opens a dialog of the main window (a transient window), prints "dialog ID"
//   "close-dialog"  closes it, prints "dialog closed ID"
//   "storm N"       opens N further top-level windows, closes them all, prints "storm done"
//   "quit"          ends the program
// It prints "ready ID" once its main window is shown; IDs are X11 window ids in hex.
#include <unistd.h>
#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString Id(const QWidget& widget) {
    return QString::number(static_cast<qulonglong>(widget.winId()), 16);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget main;
    main.setWindowTitle("zk game peer");
    main.resize(320, 200);
    std::unique_ptr<QDialog> dialog;

    const auto run = [&](const QString& command) {
        if (command == "dialog" && !dialog) {
            dialog = std::make_unique<QDialog>(&main);
            dialog->setWindowTitle("zk game peer dialog");
            dialog->resize(200, 100);
            dialog->show();
            app.processEvents();
            Say("dialog " + Id(*dialog));
        } else if (command == "close-dialog" && dialog) {
            const QString id = Id(*dialog);
            dialog.reset();
            app.processEvents();
            Say("dialog closed " + id);
        } else if (command.startsWith("storm ")) {
            std::vector<std::unique_ptr<QWidget>> windows;
            const int count = command.mid(6).toInt();
            for (int i = 0; i < count; ++i) {
                windows.push_back(std::make_unique<QWidget>());
                windows.back()->setWindowTitle("zk game peer storm");
                windows.back()->resize(40, 30);
                windows.back()->show();
            }
            app.processEvents();
            windows.clear();
            app.processEvents();
            Say("storm done");
        } else if (command == "quit") {
            app.quit();
        }
    };

    QByteArray input;
    QSocketNotifier stdinReady(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinReady, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (n <= 0) {
            stdinReady.setEnabled(false);
            return;
        }
        input.append(buffer, n);
        for (qsizetype end = input.indexOf('\n'); end >= 0; end = input.indexOf('\n')) {
            const QString line = QString::fromUtf8(input.left(end)).trimmed();
            input.remove(0, end + 1);
            run(line);
        }
    });
    main.show();
    QTimer::singleShot(0, [&] { Say("ready " + Id(main)); });
    return app.exec();
}
