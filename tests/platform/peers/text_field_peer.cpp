// A real text field for typing tests: shows a line edit, prints "ready" once it has the keyboard
// focus, and prints the field's text (UTF-8, one line) when Enter is pressed, then ends.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLineEdit edit;
    edit.setWindowTitle("zk text field");
    edit.resize(400, 40);
    bool announced = false;
    QObject::connect(&app, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
        if (now == &edit && !announced) {
            announced = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    });
    QObject::connect(&edit, &QLineEdit::returnPressed, [&] {
        std::printf("%s\n", edit.text().toUtf8().constData());
        std::fflush(stdout);
        QTimer::singleShot(0, &app, &QApplication::quit);
    });
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    return app.exec();
}
