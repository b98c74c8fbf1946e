/*
 * Runs the real program against a simulated mouse on a virtual X display of its own and operates
 * it from outside, as a user would. The display has to come first, because its number goes into
 * the environment of the processes started after it; the simulator and the program then meet at a
 * socket in the work folder. Clicks are worked out from control rectangles in the skin files plus
 * the window position that xdotool reports. Waiting is done by polling with Qt events running,
 * mostly on the program's collected log. The fixture adds set-up, evidence on failure and checks
 * shared by tests.
 */
#include "e2e/e2e_session.h"

#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>

#include "device/profile_files.h"
#include "device/profile_model.h"
#include "qorlib/ini_file.h"
#include "skin/control_line.h"

namespace zk::e2e {

namespace {

// An upper limit for a child process to start or report ready, not a delay: waits end as soon as
// their condition holds.
constexpr int kStartTimeoutMs = 30000;

}  // namespace

E2eSession::E2eSession() = default;

// The display is stopped last, because the others are its clients and would lose their connection
// before they could end by themselves.
E2eSession::~E2eSession() {
    for (auto& peer : peers_) {
        Stop(peer);
    }
    Stop(program_);
    Stop(sim_);
    Stop(windowManager_);
    Stop(xvfb_);
}

QString E2eSession::SkinDir() {
    return QStringLiteral(ZK_E2E_SKIN_DIR);
}
QString E2eSession::ProgramPath() {
    return QStringLiteral(ZK_E2E_PROGRAM);
}
QString E2eSession::SimPath() {
    return QStringLiteral(ZK_E2E_SIM);
}

// The simulator listens here, while its control commands and the program connect here, so the
// three must use this one path.
QString E2eSession::SocketPath() const {
    return workDir_.filePath(QStringLiteral("sim.sock"));
}

// Builds the environment afresh for each process started. It begins with the caller's variables,
// replaces those that would lead to the user's own desktop, settings or language, and lets the
// test's extra variables have the last word.
QProcessEnvironment E2eSession::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("ZARKEMO_SIM_SOCKET"), SocketPath());
    env.insert(QStringLiteral("ZARKEMO_CONFIG_DIR"), configDir_.path());
    env.insert(QStringLiteral("ZARKEMO_SKIN_DIR"), SkinDir());
    // Runtime, configuration and cache folders are moved into the work folder, so a run neither
    // reads nor changes the user's own.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), workDir_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), workDir_.filePath(QStringLiteral("xdg")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), workDir_.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // LC_ALL and LC_MESSAGES outrank LANG; left in place they could still change the language of
    // the texts.
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // How programs are noticed follows the session; the tests choose it themselves.
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));
    env.remove(QStringLiteral("ZARKEMO_PROGRAM_WATCH"));
    // The program's log lines that the tests wait for; a test may ask for a quiet run.
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    env.insert(QStringLiteral("ZARKEMO_DEBUG"), QStringLiteral("1"));
    // Inserted last, so that a test can override a value set above or bring back a variable that
    // was removed.
    env.insert(extraEnv_);
    return env;
}

// Returns null when the process does not start, and callers check for that. The environment is
// fixed at this moment, so the display number and a test's extra variables must be set before.
std::unique_ptr<QProcess> E2eSession::Start(const QString& program, const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    // Qt programs usually log to standard error; merging the channels lets the readers of standard
    // output see those lines too.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->setProcessEnvironment(Environment());
    p->setProgram(program);
    p->setArguments(args);
    p->start();
    if (!p->waitForStarted(kStartTimeoutMs)) {
        return nullptr;
    }
    return p;
}

// Asks with SIGTERM first, so that the process can clean up, and kills it if it is still there
// after 5 seconds. The pointer is null afterwards, so stopping twice, or stopping something that
// never started, does nothing.
void E2eSession::Stop(std::unique_ptr<QProcess>& process) {
    if (process == nullptr) {
        return;
    }
    if (process->state() != QProcess::NotRunning) {
        // By its own process id, never by name.
        ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

// The server picks a free display number itself, so sessions running side by side do not collide.
// The window manager is optional.
bool E2eSession::StartDisplay(bool windowManager) {
    // Start() is not used here, since the environment it builds needs the display number that this
    // process has yet to report.
    xvfb_ = std::make_unique<QProcess>();
    xvfb_->setProgram(QStringLiteral("Xvfb"));
    // The server writes its display number to standard output once it accepts connections.
    xvfb_->setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
    // The number is read from standard output, so messages on standard error must not be mixed
    // into it.
    xvfb_->setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_->start();
    if (!xvfb_->waitForStarted(kStartTimeoutMs)) {
        return false;
    }
    QByteArray number;
    const bool ok = WaitFor(
        [&] {
            // The number may arrive in pieces; the newline marks it as complete. A server that has
            // ended stops the wait early.
            number += xvfb_->readAllStandardOutput();
            return number.contains('\n') || xvfb_->state() == QProcess::NotRunning;
        },
        kStartTimeoutMs);
    // The wait also succeeds when the server ended without a word, and the empty number catches
    // that case.
    if (!ok || number.trimmed().isEmpty()) {
        return false;
    }
    // The output "99" with its newline becomes ":99".
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    if (windowManager) {
        windowManager_ = Start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (windowManager_ == nullptr) {
            return false;
        }
        // The window manager is ready once it owns the screen's selection.
        WaitFor(
            [&] {
                QString out;
                RunOnDisplay(QStringLiteral("xprop"),
                             {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                             &out, 5000);
                // As long as the property is not set, xprop answers without a window id.
                return out.contains(QStringLiteral("window id"));
            },
            kStartTimeoutMs);
    }
    return true;
}

// The extra arguments follow the socket option, so a test can choose how the simulated mouse
// starts.
bool E2eSession::StartSim(const QStringList& args) {
    sim_ = Start(SimPath(), QStringList{QStringLiteral("--socket"), SocketPath()} + args);
    if (sim_ == nullptr) {
        return false;
    }
    // It says so once it listens (a simulator that ended before leaves its socket file behind).
    QByteArray out;
    return WaitFor(
        [&] {
            // Output is added up over the polls, because the phrase may be split between two
            // reads.
            out += sim_->readAllStandardOutput();
            return out.contains("listening on");
        },
        kStartTimeoutMs);
}

// Leaves the program running, and StartSim can be called again later on the same socket path.
void E2eSession::StopSim() {
    Stop(sim_);
}

// Returns once the process has started, not once it is ready; callers wait for a log line for
// that. The log is emptied first, so positions taken during an earlier run no longer apply.
bool E2eSession::StartProgram(const QStringList& args) {
    log_.clear();
    program_ = Start(ProgramPath(), args);
    if (program_ == nullptr) {
        return false;
    }
    // Collects output whenever events are processed. WaitForLog reads from the same process, but
    // each read takes the data away, so no line is added twice.
    QObject::connect(program_.get(), &QProcess::readyReadStandardOutput,
                     [this] { log_ += QString::fromUtf8(program_->readAllStandardOutput()); });
    return true;
}

// The session keeps ownership. The pointer stays valid when more peers are added, because the list
// holds pointers, and it ends with the session.
QProcess* E2eSession::StartPeer(const QString& program, const QStringList& args) {
    std::unique_ptr<QProcess> p = Start(program, args);
    if (p == nullptr) {
        return nullptr;
    }
    peers_.push_back(std::move(p));
    return peers_.back().get();
}

bool E2eSession::StartTrayHost() {
    const QStringList args = {
        "--edge", "bottom",   "--align", "right",         "--widthtype", "pixel",         "--width",
        "120",    "--height", "32",      "--SetDockType", "true",        "--transparent", "false"};
    if (StartPeer(QStringLiteral("trayer"), args) == nullptr) {
        return false;
    }
    // The panel counts as started when its window can be found on the screen.
    return WaitFor([&] { return TrayArea().has_value(); }, kWaitMs);
}

std::optional<QRect> E2eSession::TrayArea() {
    QString ids;
    if (RunOnDisplay(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--class"), QStringLiteral("^trayer$")},
                     &ids) != 0) {
        return std::nullopt;
    }
    // trayer's panel is its largest window.
    std::optional<QRect> best;
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
        const std::optional<QRect> r = WindowGeometry(id.trimmed());
        // With windows of equal width the first one found is kept.
        if (r && (!best || r->width() > best->width())) {
            best = r;
        }
    }
    return best;
}

bool E2eSession::ClickTrayIcon(int button) {
    const std::optional<QRect> tray = TrayArea();
    if (!tray) {
        return false;
    }
    // Aims at the icon beside the panel's right edge. For a panel at x 1160 that is 120 wide,
    // right() is 1279 and the click lands at x 1267.
    return ClickAt(QPoint(tray->right() - 12, tray->center().y()), button);
}

// Runs another instance to its end, separate from the one in program_, and hands back its exit
// code and output. Its output does not go into the session's log.
int E2eSession::RunProgram(const QStringList& args, int timeoutMs, QString* output) {
    return RunOnDisplay(ProgramPath(), args, output, timeoutMs);
}

// Waits for the program to end by itself and does not stop it. The result -1 covers both a program
// that was not started and one still running at the timeout.
int E2eSession::WaitProgramEnd(int timeoutMs) {
    if (program_ == nullptr) {
        return -1;
    }
    WaitFor([&] { return program_->state() == QProcess::NotRunning; }, timeoutMs);
    if (program_->state() != QProcess::NotRunning) {
        return -1;
    }
    return program_->exitCode();
}

// Sends one control command to the running simulator. A failed command gives a null string, which
// tests look for with isNull().
QString E2eSession::Sim(const QStringList& args) {
    QString out;
    const int rc = RunOnDisplay(
        SimPath(),
        QStringList{QStringLiteral("--socket"), SocketPath(), QStringLiteral("ctl")} + args, &out);
    return rc == 0 ? out : QString();
}

// If the command fails there is nothing to parse and the object is empty, so looking up a key
// gives an undefined value instead of an error.
QJsonObject E2eSession::SimDump() {
    return QJsonDocument::fromJson(Sim({QStringLiteral("dump")}).toUtf8()).object();
}

// Polls about every 25 ms. The condition is tested before the deadline, so it runs at least once
// even with a timeout of 0. It is called repeatedly and may have side effects, such as collecting
// output, but must stand being repeated. A slow condition can exceed the timeout, since the clock
// is looked at between calls.
bool E2eSession::WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        // A local event loop instead of a sleep keeps process signals and output moving. Because
        // each turn has its own loop, a condition may itself call WaitFor.
        QEventLoop loop;
        QTimer::singleShot(25, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Searches from a position in the log, not from the time of the call. To wait for a new line, take
// the log's size before the action and pass it as the start; otherwise an older line with the same
// text satisfies the wait at once.
bool E2eSession::WaitForLog(const QString& text, int timeoutMs, qsizetype from) {
    return WaitFor(
        [&] {
            if (program_ != nullptr) {
                log_ += QString::fromUtf8(program_->readAllStandardOutput());
            }
            // The collected log is searched rather than the latest piece, so text split between
            // two reads is still found.
            return log_.indexOf(text, from) >= 0;
        },
        timeoutMs);
}

// Runs a helper to its end and returns its exit code, or -1 if it did not start, did not end in
// time or crashed. The output is filled in even when the exit code is not 0, but stays untouched
// when the helper did not start or ran out of time.
int E2eSession::RunOnDisplay(const QString& program, const QStringList& args, QString* output,
                             int timeoutMs) {
    QProcess p;
    p.setProcessEnvironment(Environment());
    // Callers parse standard output, so warnings on standard error are kept apart.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    if (!p.waitForStarted(kStartTimeoutMs)) {
        return -1;
    }
    // Events keep flowing meanwhile (the program under test may be a child of this process).
    WaitFor([&] { return p.state() == QProcess::NotRunning; }, timeoutMs);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    if (output != nullptr) {
        *output = QString::fromUtf8(p.readAllStandardOutput());
    }
    // An exit code means something only after a normal exit; after a crash it must not be taken
    // for success.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

std::optional<QRect> E2eSession::VisibleWindow(const QString& namePattern) {
    QString ids;
    if (RunOnDisplay(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), namePattern},
                     &ids) != 0) {
        return std::nullopt;
    }
    const QStringList list = ids.split('\n', Qt::SkipEmptyParts);
    if (list.isEmpty()) {
        return std::nullopt;
    }
    // When several windows match, the first one listed is used, so the pattern should be narrow
    // enough to name one window.
    return WindowGeometry(list.first().trimmed());
}

// Reads lines such as X=100 and WIDTH=800; keys that are not needed are passed over.
std::optional<QRect> E2eSession::WindowGeometry(const QString& id) {
    QString geometry;
    if (RunOnDisplay(QStringLiteral("xdotool"),
                     {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id},
                     &geometry) != 0) {
        return std::nullopt;
    }
    QRect r;
    for (const QString& line : geometry.split('\n', Qt::SkipEmptyParts)) {
        const QStringList kv = line.split('=');
        if (kv.size() != 2) {
            continue;
        }
        const int v = kv[1].toInt();
        if (kv[0] == "X") {
            // moveLeft and moveTop shift the rectangle without changing its size, and setWidth and
            // setHeight keep the corner, so the lines may come in any order. setLeft would change
            // the width instead.
            r.moveLeft(v);
        } else if (kv[0] == "Y") {
            r.moveTop(v);
        } else if (kv[0] == "WIDTH") {
            r.setWidth(v);
        } else if (kv[0] == "HEIGHT") {
            r.setHeight(v);
        }
    }
    return r;
}

std::optional<QRect> E2eSession::MainWindow() {
    return VisibleWindow(kMainWindowPattern);
}

// Looks a control up in the skin file that describes the page, so clicks follow the skin and not
// numbers kept in the tests. The rectangle is relative to the page, and the name must match
// exactly.
std::optional<QRect> E2eSession::ControlRect(const QString& pageFile, const QString& control) {
    const std::optional<IniFile> ini = IniFile::Load((SkinDir() + '/' + pageFile).toStdString());
    if (!ini) {
        return std::nullopt;
    }
    for (const std::string& value : ini->SectionValues("BUTTONPOS")) {
        const ControlLineScan scan = ScanControlLine(value);
        // A line with fewer than four numbers has no complete rectangle and is skipped.
        if (QString::fromStdString(scan.name) == control && scan.NumbersRead() >= 4) {
            return QRect(scan.values[0], scan.values[1], scan.values[2], scan.values[3]);
        }
    }
    return std::nullopt;
}

std::optional<QPoint> E2eSession::ControlCentre(const QString& pageFile, const QString& control) {
    const std::optional<QRect> r = ControlRect(pageFile, control);
    if (!r) {
        return std::nullopt;
    }
    return QPoint(r->x() + r->width() / 2, r->y() + r->height() / 2);
}

// Gives a position only if both coordinates were reported, so half an answer is not mistaken for a
// point on the edge of the screen.
std::optional<QPoint> E2eSession::PointerPosition() {
    QString shell;
    if (RunOnDisplay(QStringLiteral("xdotool"),
                     {QStringLiteral("getmouselocation"), QStringLiteral("--shell")},
                     &shell) != 0) {
        return std::nullopt;
    }
    std::optional<int> x;
    std::optional<int> y;
    for (const QString& line : shell.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("X="))) {
            x = line.mid(2).toInt();
        } else if (line.startsWith(QStringLiteral("Y="))) {
            y = line.mid(2).toInt();
        }
    }
    return x && y ? std::optional<QPoint>(QPoint(*x, *y)) : std::nullopt;
}

bool E2eSession::MoveTo(const QPoint& screen) {
    // "mousemove --sync" waits for a motion, which never comes when the pointer is there.
    if (PointerPosition() == screen) {
        return true;
    }
    return RunOnDisplay(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                         QString::number(screen.x()), QString::number(screen.y())}) == 0;
}

// Buttons are numbered as X does: 1 left, 2 middle, 3 right.
bool E2eSession::ClickAt(const QPoint& screen, int button) {
    // As a user clicks: the pointer goes to the control (no motion when it is there already),
    // then the button goes down and up.
    return MoveTo(screen) &&
           RunOnDisplay(QStringLiteral("xdotool"),
                        {QStringLiteral("click"), QString::number(button)}) == 0;
}

// Gives up after kWaitMs with no value, so callers must check the result before using it.
std::optional<QRect> E2eSession::WindowToClick(const QString& namePattern) {
    // A window that closes while xdotool walks the tree makes one search fail; the window to
    // click is looked for again.
    std::optional<QRect> window;
    WaitFor(
        [&] {
            window = VisibleWindow(namePattern);
            return window.has_value();
        },
        kWaitMs);
    return window;
}

bool E2eSession::ClickInWindow(const QString& namePattern, const QString& pageFile,
                               const QString& control) {
    const std::optional<QRect> window = WindowToClick(namePattern);
    const std::optional<QPoint> centre = ControlCentre(pageFile, control);
    // Control positions count from the window's corner: a window at (100, 50) and a centre at (40,
    // 20) give a click at (140, 70).
    return window && centre && ClickAt(window->topLeft() + *centre);
}

bool E2eSession::ClickMain(const QString& control) {
    const std::optional<QRect> window = WindowToClick(kMainWindowPattern);
    const std::optional<QPoint> centre = ControlCentre(QStringLiteral("skin_main.ini"), control);
    return window && centre && ClickAt(window->topLeft() + *centre);
}

// Adds three offsets: the window on the screen, the device page inside the window and the control
// inside the page. The fraction says how far along the control's width to click. On a bar at x 20
// that is 200 wide, 0.75 gives 20 + 150 = 170.
bool E2eSession::ClickDevicePage(const QString& control, double across) {
    const std::optional<QRect> window = WindowToClick(kMainWindowPattern);
    const std::optional<QPoint> pagePos =
        ControlCentre(QStringLiteral("skin_main.ini"), QStringLiteral("Page Pos"));
    const std::optional<IniFile> main =
        IniFile::Load((SkinDir() + QStringLiteral("/skin_main.ini")).toStdString());
    // The page's controls are measured from the top left corner of "Page Pos", so its centre will
    // not do here.
    std::optional<QPoint> origin;
    if (main) {
        for (const std::string& value : main->SectionValues("BUTTONPOS")) {
            const ControlLineScan scan = ScanControlLine(value);
            if (scan.name == "Page Pos" && scan.NumbersRead() >= 4) {
                origin = QPoint(scan.values[0], scan.values[1]);
            }
        }
    }
    const std::optional<QRect> rect =
        ControlRect(QStringLiteral("QX740R/skin_assignment.ini"), control);
    if (!window || !origin || !rect || !pagePos) {
        return false;
    }
    const QPoint at(rect->x() + static_cast<int>(rect->width() * across),
                    rect->y() + rect->height() / 2);
    return ClickAt(window->topLeft() + *origin + at);
}

// The text goes to whatever window has the focus, so make sure of that first. Keys follow one
// another at 20 ms intervals.
bool E2eSession::TypeText(const QString& text) {
    return RunOnDisplay(QStringLiteral("xdotool"),
                        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                         text}) == 0;
}

// Presses the keys one after the other in a single xdotool run. Names are X key names, and a plus
// sign joins keys held together, as in "ctrl+a".
bool E2eSession::Keys(const QStringList& keys) {
    return RunOnDisplay(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys) == 0;
}

// Captures the whole virtual screen, popups included, with ImageMagick; the file's extension
// decides the image format.
bool E2eSession::Screenshot(const QString& path) {
    return RunOnDisplay(QStringLiteral("import"),
                        {QStringLiteral("-window"), QStringLiteral("root"), path}) == 0;
}

// Two lower-case digits per byte without separators, so 0x0A becomes "0a", the form in which the
// simulator's dump gives the settings.
QString Hex(std::span<const std::uint8_t> bytes) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size()))
                                   .toHex());
}

// A failed assertion here keeps the test body from running. With no simulator arguments set, the
// test begins without a mouse and can start one itself.
void E2eTest::SetUp() {
    ASSERT_TRUE(s.StartDisplay());
    if (simArgs_) {
        ASSERT_TRUE(s.StartSim(*simArgs_));
    }
}

// The session's processes are still alive at this point, so the picture shows the screen as the
// failed test left it. The file is named after the test, and a later failure of the same test
// overwrites it.
void E2eTest::TearDown() {
    if (!HasFailure()) {
        return;
    }
    const QString shot = QDir::tempPath() + "/zk-e2e-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
    s.Screenshot(shot);
    std::fprintf(stderr, "screenshot: %s\nprogram log:\n%s\n", qPrintable(shot),
                 qPrintable(s.Log()));
}

// Writes a file for each profile into the configuration folder, after the caller has changed the
// factory image as needed. A failed assertion leaves this helper but not the test that called it.
void E2eTest::WriteProfiles(const std::function<void(int, ProfileImage&)>& edit) {
    for (int i = 0; i < kProfileCount; ++i) {
        ProfileImage image = MakeFactoryImage(i);
        edit(i, image);
        ProfileModel model;
        model.profiles[static_cast<std::size_t>(i)] = image;
        // Edits to slots or settings do not reach the device records and sums by themselves. The
        // rebuild works on a whole model, so the image is placed in one for that.
        model.RebuildDeviceImages();
        ASSERT_TRUE(WriteProfileFile(ProfileFileName(s.ConfigDir().toStdString(), i),
                                     model.profiles[static_cast<std::size_t>(i)]));
    }
}

// StartProgram has emptied the log, so the message cannot come from an earlier run.
bool E2eTest::StartShown(const QStringList& args) {
    return s.StartProgram(args) && s.WaitForLog(QStringLiteral("main window shown"), kWaitMs);
}

// With "Hide" there is no main window to wait for; the tray line is the sign that the program is
// up.
bool E2eTest::StartHidden() {
    return s.StartProgram({QStringLiteral("Hide")}) &&
           s.WaitForLog(QStringLiteral("tray plugged"), kWaitMs);
}

bool E2eTest::WaitShown(bool shown) {
    return E2eSession::WaitFor([&] { return s.MainWindowVisible() == shown; }, kWaitMs);
}

// Waits for a window to appear or, with false, to go away. A search that fails counts as no
// window.
bool E2eTest::WaitWindow(const QString& pattern, bool shown) {
    return E2eSession::WaitFor([&] { return s.VisibleWindow(pattern).has_value() == shown; },
                               kWaitMs);
}

bool E2eTest::WaitActive(const QString& pattern) {
    const QRegularExpression name(pattern);
    return E2eSession::WaitFor(
        [&] {
            QString active;
            s.RunOnDisplay(QStringLiteral("xdotool"),
                           {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")},
                           &active);
            // The pattern may match anywhere in the title, so a caller that means the whole title
            // needs ^ and $.
            return name.match(active.trimmed()).hasMatch();
        },
        kWaitMs);
}

int E2eTest::VisibleWindowCount(const QString& pattern) {
    QString ids;
    if (s.RunOnDisplay(QStringLiteral("xdotool"),
                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), pattern},
                       &ids) != 0) {
        // A search that fails is counted as no windows.
        return 0;
    }
    return static_cast<int>(ids.split('\n', Qt::SkipEmptyParts).size());
}

bool E2eTest::ChooseInFileDialog(const QString& title, const QString& path) {
    // The file name field has the focus when the dialog opens; its text is replaced whole.
    return WaitActive('^' + QRegularExpression::escape(title) + '$') &&
           s.Keys({QStringLiteral("ctrl+a")}) && s.TypeText(path) &&
           s.Keys({QStringLiteral("Return")});
}

// Decodes the settings from the simulator's dump. If the dump failed or is too short, the result
// is a default block, not an error.
SettingsBlock E2eTest::SimSettings() {
    SettingsBlock block;
    const QByteArray bytes =
        QByteArray::fromHex(s.SimDump()[QStringLiteral("settings")].toString().toLatin1());
    if (bytes.size() >= static_cast<qsizetype>(SettingsBlock::kSize)) {
        std::copy_n(bytes.begin(), SettingsBlock::kSize, block.bytes.begin());
    }
    return block;
}

// Starts a small program that receives typed text, and returns it only when it has reported ready
// and has the focus. On failure the result is null, but the process still belongs to the session
// and is stopped with it.
QProcess* E2eTest::StartTextPeer() {
    QProcess* peer = s.StartPeer(QStringLiteral(ZK_E2E_TEXT_PEER), {});
    if (peer == nullptr) {
        return nullptr;
    }
    QByteArray out;
    const bool ready = E2eSession::WaitFor(
        [&] {
            out += peer->readAllStandardOutput();
            return out.contains("ready");
        },
        kWaitMs);
    // The peer is useful only once the window manager has moved the focus to it.
    const QString pid = QString::number(peer->processId());
    const bool focused = ready && E2eSession::WaitFor(
                                      [&] {
                                          QString active;
                                          s.RunOnDisplay(QStringLiteral("xdotool"),
                                                         {QStringLiteral("getactivewindow"),
                                                          QStringLiteral("getwindowpid")},
                                                         &active);
                                          // The focus is recognised by process id, so another
                                          // window with a similar title cannot be mistaken for the
                                          // peer.
                                          return active.trimmed() == pid;
                                      },
                                      kWaitMs);
    return focused ? peer : nullptr;
}

QString E2eTest::PeerLine(QProcess* peer) {
    QByteArray out;
    const bool got = E2eSession::WaitFor(
        [&] {
            out += peer->readAllStandardOutput();
            return out.contains('\n');
        },
        kWaitMs);
    return got ? QString::fromUtf8(out.left(out.indexOf('\n'))) : QStringLiteral("<none>");
}

}  // namespace zk::e2e
