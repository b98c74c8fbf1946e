// One whole-program run for end-to-end tests: a private Xvfb display with the openbox window
// manager, zarkemo-sim on a private socket, the real program with a throw-away configuration
// folder, and real X input through xdotool. Everything started here is ended by its process id
// when the session ends.
//
// Control positions come from the generated skin pages (the "BUTTONPOS" lines), so a test says
// "click Apply" and the session finds the pixel.
#pragma once

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "device/profile_image.h"

namespace zk::e2e {

// The caption of the program's main window once it has started.
inline constexpr const char* kMainWindowName = "HK-QX74R-VB58LNW Gaming Device Semaphore";
// How long a test waits for anything the program or the simulator does (the machine is shared).
inline constexpr int kWaitMs = 30000;
// The message box's window name, as a pattern for `VisibleWindow`.
inline const QString kMessageBox = QStringLiteral("^ZARKEMO-4100$");

class E2eSession {
  public:
    E2eSession();
    ~E2eSession();
    E2eSession(const E2eSession&) = delete;
    E2eSession& operator=(const E2eSession&) = delete;

    // Xvfb on a display number it picks itself, then openbox (when `windowManager`).
    bool StartDisplay(bool windowManager = true);
    // zarkemo-sim on the session's socket, with extra arguments ("--version", "0100" ...).
    bool StartSim(const QStringList& args = {});
    // Ends the simulator as a signal would (its socket file stays behind).
    void StopSim();
    // The program with its words; its standard error is collected (see WaitForLog).
    bool StartProgram(const QStringList& args = {});
    // Runs the program once more and waits for it to end; returns its exit code (-1: it did
    // not end within `timeoutMs`).
    int RunProgram(const QStringList& args, int timeoutMs, QString* output = nullptr);
    QProcess* Program() { return program_.get(); }
    // A tray on the display (trayer: XEmbed, 120 x 32 px at the bottom right) for the program's
    // icon to dock into; without it the display has no tray host.
    bool StartTrayHost();
    // Right-clicks the program's icon in that tray (the only icon: at its right end).
    bool ClickTrayIcon(int button = 3);
    // Starts another program on the display (a peer window); ended with the session.
    QProcess* StartPeer(const QString& program, const QStringList& args);
    // Waits for the program to end; its exit code, or -1 when it still runs.
    int WaitProgramEnd(int timeoutMs);

    // Simulator control ("dump", "unplug", "button-action", ...): its output; empty on failure.
    QString Sim(const QStringList& args);
    QJsonObject SimDump();

    // Waits until `done` holds, checking after every event batch and at least every 25 ms.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs);
    // Waits until the program's standard error contains `text` (counted from `from`).
    bool WaitForLog(const QString& text, int timeoutMs, qsizetype from = 0);
    const QString& Log() const { return log_; }

    // X side.
    QString Display() const { return display_; }
    // Geometry of the visible main window, nothing while it is hidden.
    std::optional<QRect> MainWindow();
    bool MainWindowVisible() { return MainWindow().has_value(); }
    // Geometry of a visible top-level window whose name matches the regular expression.
    std::optional<QRect> VisibleWindow(const QString& namePattern);
    // The centre of a control of a skin page file (relative to the skin folder), in page pixels.
    static std::optional<QPoint> ControlCentre(const QString& pageFile, const QString& control);
    static std::optional<QRect> ControlRect(const QString& pageFile, const QString& control);
    // Clicks a control of the main window's page or of the device page (which lies at the
    // control "Page Pos" of the main page). A device page control is clicked on its middle line,
    // `across` its width from its left edge (a track bar's value lies there).
    bool ClickMain(const QString& control);
    bool ClickDevicePage(const QString& control, double across = 0.5);
    // Clicks a control of the page file shown in a visible top-level window (the message box
    // "ZARKEMO-4100", say).
    bool ClickInWindow(const QString& namePattern, const QString& pageFile, const QString& control);
    bool ClickAt(const QPoint& screen, int button = 1);
    bool MoveTo(const QPoint& screen);
    std::optional<QPoint> PointerPosition();
    bool TypeText(const QString& text);
    bool Keys(const QStringList& keys);
    // Runs a program on the session's display (xdotool, xterm ...); its exit code.
    int RunOnDisplay(const QString& program, const QStringList& args, QString* output = nullptr,
                     int timeoutMs = 15000);
    // Saves a screenshot of the whole screen (for looking at a failure).
    bool Screenshot(const QString& path);

    // Sets a variable for every program started after this (a private bus address, say).
    void SetEnvironment(const QString& name, const QString& value) {
        extraEnv_.insert(name, value);
    }

    QString ConfigDir() const { return configDir_.path(); }
    QString SocketPath() const;
    QProcessEnvironment Environment() const;
    static QString SkinDir();
    static QString ProgramPath();
    static QString SimPath();

  private:
    inline static const QString kMainWindowPattern =
        QStringLiteral("^") + QString::fromLatin1(kMainWindowName) + QStringLiteral("$");
    // The visible window to click in, looked for until it is found or the wait is over.
    std::optional<QRect> WindowToClick(const QString& namePattern);
    // The geometry of a window by its id (as xdotool prints it).
    std::optional<QRect> WindowGeometry(const QString& id);
    // The panel of the tray host, once it is shown.
    std::optional<QRect> TrayArea();
    std::unique_ptr<QProcess> Start(const QString& program, const QStringList& args);
    void Stop(std::unique_ptr<QProcess>& process);

    QTemporaryDir workDir_;
    QTemporaryDir configDir_;
    QString display_;
    std::unique_ptr<QProcess> xvfb_;
    std::unique_ptr<QProcess> windowManager_;
    std::unique_ptr<QProcess> sim_;
    std::unique_ptr<QProcess> program_;
    std::vector<std::unique_ptr<QProcess>> peers_;
    QString log_;
    QProcessEnvironment extraEnv_;
};

// Bytes as lower-case hex digits, as the simulator's dump shows memory.
QString Hex(std::span<const std::uint8_t> bytes);

// The base of every whole-program test: a display with a window manager and the simulated mouse
// before the test, and on a failure a screenshot and the program's log on standard error.
class E2eTest : public ::testing::Test {
  protected:
    // The simulator starts with `simArgs` ("--version", "0101" ...); without them (std::nullopt)
    // the test starts it itself (s.StartSim), for tests that each need another mouse.
    E2eTest() = default;
    explicit E2eTest(std::optional<QStringList> simArgs) : simArgs_(std::move(simArgs)) {}

    void SetUp() override;
    void TearDown() override;

    // Starts the program and waits until its main window has been shown on the first arrival.
    bool StartShown(const QStringList& args = {});
    // Starts the program with "Hide" and waits until the tray shows the mouse plugged.
    bool StartHidden();
    // Waits until the main window is shown (or hidden).
    bool WaitShown(bool shown = true);
    // Waits until a top-level window whose name matches `pattern` is shown (or gone).
    bool WaitWindow(const QString& pattern, bool shown = true);
    // The five profile files as the factory makes them, with `edit` applied to each first.
    void WriteProfiles(const std::function<void(int, ProfileImage&)>& edit);

    // The settings block as the simulated mouse holds it (all zero when the dump fails).
    SettingsBlock SimSettings();
    // The DPI value of a level (0: Low, 1: High) as the simulated mouse holds it.
    int SimDpi(int level) { return SimSettings().DpiValue(level); }

    // Waits until the active window's name matches `pattern` (a dialog has the keyboard).
    bool WaitActive(const QString& pattern);
    // How many visible top-level windows have a name that matches `pattern`.
    int VisibleWindowCount(const QString& pattern);
    // Chooses `path` in the program's file dialog titled `title` ("Open", "Save As") as a user
    // does: waits until the dialog has the keyboard, replaces the file name with the whole path
    // and presses Return.
    bool ChooseInFileDialog(const QString& title, const QString& path);

    // A peer window with one text field that prints each line typed into it; returns once it is
    // ready and the window manager has given it the focus (nullptr otherwise).
    QProcess* StartTextPeer();
    // Waits for the next line the text peer prints (without its line end); "<none>" if none came.
    QString PeerLine(QProcess* peer);

    E2eSession s;

  private:
    std::optional<QStringList> simArgs_ = QStringList{};
};

}  // namespace zk::e2e
