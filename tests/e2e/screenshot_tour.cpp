// Takes the README's pictures from the real program on a private X display against the
// simulated mouse, as a new user meets it: the main window in English and in German, the
// update window while it flashes the built-in firmware onto the mouse (firmware 1.00, the
// built-in image 1.01), the assignment menu of a button open, and the macro window with a
// freshly recorded macro.
// scripts/screenshots.sh runs it.
//   zk_screenshot_tour OUT_DIR
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <cstdio>

#include "e2e/e2e_session.h"

namespace zk::e2e {
namespace {

constexpr int kFlashWaitMs = 90000;
const QString kMacroWindow = QStringLiteral("^ZARKEMO-4100 Macro$");
const QString kUpdateWindow = QStringLiteral("^UPDATE$");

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
        if (!ShotMain("main-window-en.png") || !UpdateShot()) {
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
    // The update window with its progress bar part-way: the mouse (1.00) is offered the built-in
    // 1.01, the first item checked and "Update" pressed; the picture is taken once the bar has
    // passed a third of the writing, then the flash runs to its end and the window is closed.
    bool UpdateShot() {
        // Each loader request answered after a few milliseconds, so the bar moves for seconds.
        if (s.Sim({"loader-version", "0101"}).isEmpty() || s.Sim({"latency", "4"}).isEmpty()) {
            return Fail("simulator set-up for the update");
        }
        const qsizetype mark = s.Log().size();
        if (!s.ClickMain("Update Tool") ||
            !E2eSession::WaitFor([&] { return s.VisibleWindow(kUpdateWindow).has_value(); },
                                 kWaitMs) ||
            !s.WaitForLog("update window: list", kWaitMs, mark)) {
            return Fail("update window");
        }
        const QString list = QStringLiteral("skin_update_hint.ini");
        if (!s.ClickInWindow(kUpdateWindow, list, "DeviceSel1") ||
            !s.ClickInWindow(kUpdateWindow, list, "Update") ||
            !s.WaitForLog("update state 224", kWaitMs, mark)) {
            return Fail("update start");
        }
        // The progress lines ("update progress N") of this run, the last one counting.
        const auto progress = [&] {
            const qsizetype at = s.Log().lastIndexOf("update progress ");
            int percent = 0;
            for (qsizetype i = at + 16; at >= mark && i < s.Log().size() && s.Log()[i].isDigit();
                 ++i) {
                percent = percent * 10 + s.Log()[i].digitValue();
            }
            return percent;
        };
        if (!E2eSession::WaitFor(
                [&] {
                    s.WaitForLog(QString(), 0);  // gathers what the program wrote so far
                    return progress() >= 35;
                },
                kFlashWaitMs)) {
            return Fail("update progress");
        }
        std::printf("update-window.png: taken with the writing at %d %%\n", progress());
        const auto window = s.VisibleWindow(kUpdateWindow);
        if (!window || !Shot("update-window.png", *window)) {
            return Fail("update window shot");
        }
        if (!s.WaitForLog("update state 230", kFlashWaitMs, mark) ||
            !s.ClickInWindow(kUpdateWindow, QStringLiteral("skin_update_exe.ini"), "Close") ||
            !E2eSession::WaitFor([&] { return !s.VisibleWindow(kUpdateWindow).has_value(); },
                                 kWaitMs)) {
            return Fail("update end");
        }
        s.Sim({"latency", "0"});
        return s.WaitForLog("FW: 1.01", kWaitMs, mark) || Fail("mouse back with 1.01");
    }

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
