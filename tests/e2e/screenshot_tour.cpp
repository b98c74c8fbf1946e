// Takes the README's pictures from the real program on a private X display against the
// simulated mouse, as a new user meets it: the main window in English and in German, the
// assignment menu of a button open, and the macro window with a freshly recorded macro.
// scripts/screenshots.sh runs it.
//   zk_screenshot_tour OUT_DIR
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <cstdio>

#include "e2e/e2e_session.h"

namespace zk::e2e {
namespace {

constexpr int kWaitMs = 30000;
const QString kMacroWindow = QStringLiteral("^ZARKEMO-4100 Macro$");

void Pause(int ms) {
    E2eSession::WaitFor([] { return false; }, ms);
}

class Tour {
  public:
    explicit Tour(QString out) : out_(std::move(out)) {}

    // The screen cut to `area` (grown by a margin for the window's shadowless edge).
    bool Shot(const QString& name, const QRect& area) {
        const QString full = out_ + "/.screen.png";
        if (!s.Screenshot(full)) {
            return Fail("screenshot " + name);
        }
        const QString geometry = QStringLiteral("%1x%2+%3+%4")
                                     .arg(area.width())
                                     .arg(area.height())
                                     .arg(area.x())
                                     .arg(area.y());
        const int rc = QProcess::execute(
            "convert", {full, "-crop", geometry, "+repage", "-strip", out_ + "/" + name});
        QFile::remove(full);
        std::printf("%s: %s\n", qPrintable(name), rc == 0 ? "taken" : "failed");
        return rc == 0 || Fail("crop " + name);
    }
    bool ShotMain(const QString& name) {
        const auto main = s.MainWindow();
        return main ? Shot(name, *main) : Fail("main window not visible for " + name);
    }

    bool Run() {
        if (!s.StartDisplay() || !s.StartSim() || !s.StartProgram({}) ||
            !s.WaitForLog("main window shown", kWaitMs)) {
            return Fail("start");
        }
        Pause(1000);  // the first paint of every page
        if (!ShotMain("main-window-en.png")) {
            return false;
        }

        // The assignment menu of button 5, with the pointer on "Macro Manager".
        if (!s.ClickDevicePage("Btn5")) {
            return Fail("Btn5");
        }
        Pause(800);
        s.Keys({"Down"});
        Pause(500);
        const auto main = s.MainWindow();
        if (!main) {
            return Fail("main window");
        }
        // The menu opens below the button and reaches past the window's bottom edge.
        if (!Shot("assignment-menu.png", main->adjusted(0, 0, 0, 160))) {
            return false;
        }
        s.Keys({"Escape"});
        Pause(300);
        s.Keys({"Escape"});
        Pause(300);

        // A macro recorded in the macro window: "hello" typed while recording.
        if (!s.ClickDevicePage("Btn5")) {
            return Fail("Btn5 again");
        }
        Pause(500);
        s.Keys({"Down", "Return"});
        if (!E2eSession::WaitFor([&] { return s.VisibleWindow(kMacroWindow).has_value(); },
                                 kWaitMs)) {
            return Fail("macro window");
        }
        const auto macroClick = [&](const QString& control) {
            return s.ClickInWindow(kMacroWindow, "skin_macro_manager.ini", control);
        };
        macroClick("BUTTON_New");
        s.TypeText("hello");
        s.Keys({"Return"});
        macroClick("BUTTON_Start_Record");
        Pause(300);
        s.RunOnDisplay("xdotool", {"type", "--delay", "150", "hello"});
        macroClick("BUTTON_Start_Record");
        Pause(800);
        const auto macro = s.VisibleWindow(kMacroWindow);
        if (!macro || !Shot("macro-manager.png", *macro)) {
            return Fail("macro window shot");
        }
        macroClick("Ok");
        E2eSession::WaitFor([&] { return !s.VisibleWindow(kMacroWindow).has_value(); }, kWaitMs);
        s.ClickMain("Apply");
        Pause(500);

        // German, chosen from the language menu (the fourth language).
        if (!s.ClickMain("Language")) {
            return Fail("Language");
        }
        Pause(500);
        s.Keys({"Down", "Down", "Down", "Down", "Return"});
        if (!s.WaitForLog("language changed to 3", kWaitMs)) {
            return Fail("German");
        }
        Pause(1000);
        return ShotMain("main-window-de.png");
    }

  private:
    bool Fail(const QString& what) {
        std::fprintf(stderr, "screenshot tour: %s failed\nprogram log:\n%s\n", qPrintable(what),
                     qPrintable(s.Log()));
        return false;
    }

    QString out_;
    E2eSession s;
};

}  // namespace
}  // namespace zk::e2e

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zk_screenshot_tour OUT_DIR\n");
        return 2;
    }
    QDir().mkpath(argv[1]);
    zk::e2e::Tour tour(QDir(argv[1]).absolutePath());
    return tour.Run() ? 0 : 1;
}
