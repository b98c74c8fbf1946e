// The update window as a user meets it: the real program against the simulated mouse (firmware
// 1.00; the test build's built-in firmware is 1.01) on a real X display, driven by real input.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>

#include "e2e/e2e_session.h"
#include "firmware/builtin_firmware.h"
#include "qorlib/ini_file.h"

namespace zk::e2e {
namespace {

constexpr int kFlashWaitMs = 90000;
const QString kUpdateWindow = QStringLiteral("^UPDATE$");
const QString kListPage = QStringLiteral("skin_update_hint.ini");
const QString kProgressPage = QStringLiteral("skin_update_exe.ini");

// The numbers of the log lines "<what> N" from `from` on, in order.
QList<int> LoggedNumbers(const QString& log, const QString& what, qsizetype from = 0) {
    QList<int> numbers;
    const QRegularExpression line(QRegularExpression::escape(what) + QStringLiteral(" (\\d+)"));
    auto it = line.globalMatch(log.mid(from));
    while (it.hasNext()) {
        numbers << it.next().captured(1).toInt();
    }
    return numbers;
}

// The program area of the built-in image as the simulator's dump writes the flash.
QString BuiltInProgramHex() {
    const auto image = BuiltInFirmwareImage();
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(image.data()) + 0xC000, 0xF800 - 0xC000).toHex());
}

class UpdateE2e : public E2eTest {
  protected:
    // Each test starts the simulator with the mouse it needs (StartMouse).
    UpdateE2e() : E2eTest(std::nullopt) {}

    // The simulated mouse on `version`, coming back from a flash with 1.01; each loader request
    // answered after 1 ms, so the progress has time to show.
    void StartMouse(const QString& version) {
        ASSERT_TRUE(s.StartSim({"--version", version}));
        ASSERT_FALSE(s.Sim({"loader-version", "0101"}).isEmpty());
        ASSERT_FALSE(s.Sim({"latency", "1"}).isEmpty());
    }
    // Light pixels on the screen inside the update window's file field, less those of the
    // page picture's own field there: what the field's text adds.
    int ShownFieldTextPixels() {
        const std::optional<QRect> window = s.VisibleWindow(kUpdateWindow);
        const std::optional<QRect> field =
            E2eSession::ControlRect(kProgressPage, "local file name");
        const QString shot = QDir::temp().filePath(
            QStringLiteral("zk-e2e-field-%1.png").arg(QCoreApplication::applicationPid()));
        if (!window || !field || !s.Screenshot(shot)) {
            return -1;
        }
        const QImage screen(shot);
        QFile::remove(shot);
        const std::optional<IniFile> ini =
            IniFile::Load((E2eSession::SkinDir() + '/' + kProgressPage).toStdString());
        const QImage page(
            E2eSession::SkinDir() + '/' +
            QString::fromStdString(ini ? ini->ReadString("SCREEN", "Normal", "") : ""));
        if (page.isNull()) {
            return -1;
        }
        auto light = [](const QImage& image, const QRect& r) {
            int count = 0;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    if (image.valid(x, y) && qGray(image.pixel(x, y)) > 170) {
                        ++count;
                    }
                }
            }
            return count;
        };
        return light(screen, field->translated(window->topLeft())) - light(page, *field);
    }
    bool WaitLog(const QString& text, qsizetype from, int timeoutMs = kWaitMs) {
        return s.WaitForLog(text, timeoutMs, from);
    }
    // Starts the program on a mouse with 1.00, flashes it from the list and, once the firmware
    // is being written, asks the program to end with `askToEnd`. The flash must finish (the mouse
    // back with 1.01, never left in its loader) and the program then end by itself.
    void ExitDuringFlash(const std::function<void()>& askToEnd, const QString& latency = "1") {
        StartMouse("0100");
        ASSERT_FALSE(s.Sim({"latency", latency}).isEmpty());
        ASSERT_TRUE(s.StartProgram());
        ASSERT_TRUE(WaitShown());
        ASSERT_TRUE(s.WaitForLog("update count 1", kWaitMs));
        ASSERT_TRUE(s.ClickMain("Update Tool"));
        ASSERT_TRUE(WaitWindow(kUpdateWindow));
        ASSERT_TRUE(s.ClickInWindow(kUpdateWindow, kListPage, "DeviceSel1"));
        const qsizetype mark = s.Log().size();
        ASSERT_TRUE(s.ClickInWindow(kUpdateWindow, kListPage, "Update"));
        ASSERT_TRUE(WaitLog("update state 224", mark));
        askToEnd();
        ASSERT_EQ(s.WaitProgramEnd(kFlashWaitMs), 0);
        EXPECT_EQ(s.Program()->exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(s.Log().contains("exit requested while updating"));
        EXPECT_EQ(LoggedNumbers(s.Log(), "update state", mark),
                  (QList<int>{222, 224, 226, 228, 230}));
        const QJsonObject dump = s.SimDump();
        EXPECT_EQ(dump["version"].toString(), "0101");
        EXPECT_TRUE(dump["plugged"].toBool());
        EXPECT_FALSE(dump["waitsInLoader"].toBool());
    }
    // Checks the first item of the list and presses "Update"; waits for the run's last state.
    void UpdateFirstItem(int lastState) {
        ASSERT_TRUE(s.ClickInWindow(kUpdateWindow, kListPage, "DeviceSel1"));
        const qsizetype mark = s.Log().size();
        ASSERT_TRUE(s.ClickInWindow(kUpdateWindow, kListPage, "Update"));
        ASSERT_TRUE(WaitLog(QStringLiteral("update state %1").arg(lastState), mark, kFlashWaitMs));
    }
};

TEST_F(UpdateE2e, OlderMouseIsCountedListedFlashedWithProgressAndComesBackUpToDate) {
    StartMouse("0100");
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitShown());
    ASSERT_TRUE(s.WaitForLog("update count 1", kWaitMs));
    ASSERT_TRUE(s.WaitForLog("FW: 1.00", kWaitMs));

    ASSERT_TRUE(s.ClickMain("Update Tool"));
    ASSERT_TRUE(WaitWindow(kUpdateWindow));
    ASSERT_TRUE(
        s.WaitForLog("update window: list ZARKEMO-4100(QX740R F/W file, V: 1.01)", kWaitMs));
    const qsizetype mark = s.Log().size();
    UpdateFirstItem(230);

    EXPECT_EQ(LoggedNumbers(s.Log(), "update state", mark), (QList<int>{222, 224, 226, 228, 230}));
    // The bar moved through the writing.
    const QString log = s.Log().mid(mark);
    const QString writing =
        log.mid(log.indexOf("update state 224"),
                log.indexOf("update state 226") - log.indexOf("update state 224"));
    EXPECT_GE(LoggedNumbers(writing, "update progress").size(), 10);
    EXPECT_TRUE(LoggedNumbers(writing, "update progress").contains(100));

    const QJsonObject dump = s.SimDump();
    EXPECT_EQ(dump["version"].toString(), "0101");
    EXPECT_EQ(dump["flash"].toString().mid(2 * 0xC000, 2 * (0xF800 - 0xC000)), BuiltInProgramHex());
    EXPECT_TRUE(WaitLog("FW: 1.01", mark));
    EXPECT_TRUE(WaitLog("update count 0", mark));
    // The run over, the window closes as the user asks.
    ASSERT_TRUE(s.ClickInWindow(kUpdateWindow, kProgressPage, "Close"));
    EXPECT_TRUE(WaitWindow(kUpdateWindow, false));
}

TEST_F(UpdateE2e, ChosenFilesThatWouldHarmTheMouseAreRefusedBeforeTheLoaderStarts) {
    StartMouse("0101");  // up to date: "Update Tool" opens the page for a chosen file
    const QString program = QStringLiteral(":03C0000002C0403B\n:00000001FF\n");  // sums to FE05
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"HK-QX740R-VB58LNW-191025-1.00-0100-FE05.hex",  // data below the flash area
         QStringLiteral(":03B0000002C0404B\n:00000001FF\n")},
        {"HK-QX740R-VB58LNW-191025-1.00-0100-0000.hex", QStringLiteral(":00000001FF\n")},
        {"HK-QX740R-VB58LNW-191025-2.00-0200-FE05.hex", program},
        {"HK-QX740R-VB58LNW-191025-1.00-0100-86F2.hex", program},  // wrong sum in the name
    };
    QTemporaryDir files;
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitShown());
    ASSERT_TRUE(s.WaitForLog("update count 0", kWaitMs));
    ASSERT_TRUE(s.ClickMain("Update Tool"));
    ASSERT_TRUE(WaitWindow(kUpdateWindow));
    ASSERT_TRUE(s.WaitForLog("update window: file page", kWaitMs));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text.toLatin1());
        file.close();

        const qsizetype mark = s.Log().size();
        ASSERT_TRUE(s.ClickInWindow(kUpdateWindow, kProgressPage, "Borwse"));
        // The file dialog: the name typed into its name field.
        ASSERT_TRUE(WaitWindow(QStringLiteral("^Open$")));
        ASSERT_TRUE(s.TypeText(path));
        ASSERT_TRUE(s.Keys({"Return"}));
        ASSERT_TRUE(WaitLog("firmware refused:", mark));
        ASSERT_TRUE(WaitWindow(kMessageBox));
        ASSERT_TRUE(s.ClickInWindow(kMessageBox, "skin_message_hint.ini", "Ok"));
        ASSERT_TRUE(WaitWindow(kMessageBox, false));
        // The chosen path shows in the window's field (light text over the dark field).
        EXPECT_GT(ShownFieldTextPixels(), 40);
        EXPECT_EQ(s.SimDump()["loaderRequests"].toInt(), 0);
        EXPECT_TRUE(LoggedNumbers(s.Log(), "update state", mark).isEmpty());
    }
    EXPECT_EQ(s.SimDump()["version"].toString(), "0101");
}

TEST_F(UpdateE2e, UnplugWhileProgrammingLeavesTheLoaderWhichTheNextStartOffersAndRecovers) {
    StartMouse("0100");
    ASSERT_FALSE(s.Sim({"loader-fault", "unplug-programming"}).isEmpty());
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitShown());
    ASSERT_TRUE(s.WaitForLog("update count 1", kWaitMs));
    ASSERT_TRUE(s.ClickMain("Update Tool"));
    ASSERT_TRUE(WaitWindow(kUpdateWindow));
    const qsizetype mark = s.Log().size();
    UpdateFirstItem(274);  // "Device disconnected! Please plug it in again ..."
    EXPECT_EQ(LoggedNumbers(s.Log(), "update state", mark), (QList<int>{222, 224, 274}));
    EXPECT_TRUE(s.SimDump()["waitsInLoader"].toBool());
    ASSERT_TRUE(s.ClickInWindow(kUpdateWindow, kProgressPage, "Close"));
    ASSERT_TRUE(WaitWindow(kUpdateWindow, false));
    EXPECT_EQ(s.RunProgram({"Destroy"}, kWaitMs), 0);
    EXPECT_EQ(s.WaitProgramEnd(kWaitMs), 0);

    // Plugged in again, the mouse comes back as its loader; the next start offers it.
    ASSERT_FALSE(s.Sim({"plug"}).isEmpty());
    ASSERT_TRUE(
        E2eSession::WaitFor([&] { return s.SimDump()["loaderPresent"].toBool(); }, kWaitMs));
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(s.WaitForLog("a mouse waits in its loader", kWaitMs));
    ASSERT_TRUE(WaitWindow(kUpdateWindow));
    ASSERT_TRUE(
        s.WaitForLog("update window: list ZARKEMO-4100(QX740R F/W file, V: 1.01)", kWaitMs));
    const qsizetype again = s.Log().size();
    UpdateFirstItem(230);
    EXPECT_EQ(LoggedNumbers(s.Log(), "update state", again), (QList<int>{222, 224, 226, 228, 230}));
    const QJsonObject dump = s.SimDump();
    EXPECT_EQ(dump["version"].toString(), "0101");
    EXPECT_FALSE(dump["waitsInLoader"].toBool());
    EXPECT_TRUE(dump["plugged"].toBool());
    EXPECT_TRUE(WaitLog("update count 0", again));
}

// A flash cut by the cable leaves the mouse in its loader; the window showing the failure is
// closed before or after the mouse is plugged in again. Either way the window comes back by
// itself, offering the built-in firmware, and brings the mouse back.
class LoaderRecoveryE2e : public UpdateE2e, public ::testing::WithParamInterface<bool> {};

TEST_P(LoaderRecoveryE2e, LoaderIsOfferedAgainOnceTheFailedRunsWindowIsClosed) {
    const bool closeBeforePlugging = GetParam();
    StartMouse("0100");
    ASSERT_FALSE(s.Sim({"loader-fault", "unplug-programming"}).isEmpty());
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitShown());
    ASSERT_TRUE(s.WaitForLog("update count 1", kWaitMs));
    ASSERT_TRUE(s.ClickMain("Update Tool"));
    ASSERT_TRUE(WaitWindow(kUpdateWindow));
    UpdateFirstItem(274);
    ASSERT_TRUE(s.SimDump()["waitsInLoader"].toBool());
    const auto plug = [&] {
        ASSERT_FALSE(s.Sim({"plug"}).isEmpty());
        ASSERT_TRUE(
            E2eSession::WaitFor([&] { return s.SimDump()["loaderPresent"].toBool(); }, kWaitMs));
    };
    if (!closeBeforePlugging) {
        plug();
    }
    const qsizetype closed = s.Log().size();
    ASSERT_TRUE(s.ClickInWindow(kUpdateWindow, kProgressPage, "Close"));
    ASSERT_TRUE(WaitLog("update window closed", closed));
    if (closeBeforePlugging) {
        plug();
    }
    ASSERT_TRUE(WaitLog("a mouse waits in its loader", closed));
    ASSERT_TRUE(WaitWindow(kUpdateWindow));
    ASSERT_TRUE(WaitLog("update window: list ZARKEMO-4100(QX740R F/W file, V: 1.01)", closed));
    const qsizetype again = s.Log().size();
    UpdateFirstItem(230);
    EXPECT_EQ(LoggedNumbers(s.Log(), "update state", again), (QList<int>{222, 224, 226, 228, 230}));
    const QJsonObject dump = s.SimDump();
    EXPECT_EQ(dump["version"].toString(), "0101");
    EXPECT_FALSE(dump["waitsInLoader"].toBool());
    EXPECT_TRUE(WaitLog("update count 0", again));
}

INSTANTIATE_TEST_SUITE_P(ClosedBeforeOrAfterPlugging, LoaderRecoveryE2e, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("ClosedFirst")
                                               : std::string("PluggedFirst");
                         });

TEST_F(UpdateE2e, FlashThatFailedItsVerificationIsOfferedAgainThoughTheVersionIsNew) {
    StartMouse("0100");
    ASSERT_FALSE(s.Sim({"loader-fault", "flip-byte"}).isEmpty());
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitShown());
    ASSERT_TRUE(s.WaitForLog("update count 1", kWaitMs));
    ASSERT_TRUE(s.ClickMain("Update Tool"));
    ASSERT_TRUE(WaitWindow(kUpdateWindow));
    const qsizetype mark = s.Log().size();
    UpdateFirstItem(227);  // "Data verification failed!": the loader reboots the mouse
    // The mouse is back and says 1.01, but its program is not the built-in one.
    ASSERT_TRUE(WaitLog("update run ended", mark));
    ASSERT_TRUE(WaitLog("FW: 1.01", mark));
    ASSERT_NE(s.SimDump()["flash"].toString().mid(2 * 0xC000, 2 * (0xF800 - 0xC000)),
              BuiltInProgramHex());
    ASSERT_TRUE(s.ClickInWindow(kUpdateWindow, kProgressPage, "Close"));
    ASSERT_TRUE(WaitWindow(kUpdateWindow, false));
    EXPECT_EQ(LoggedNumbers(s.Log(), "update count", mark).last(), 1);

    ASSERT_TRUE(s.ClickMain("Update Tool"));
    ASSERT_TRUE(WaitWindow(kUpdateWindow));
    ASSERT_TRUE(WaitLog("update window: list ZARKEMO-4100(QX740R F/W file, V: 1.01)", mark));
    // The item is still checked from the first run: "Update" flashes it again.
    const qsizetype again = s.Log().size();
    ASSERT_TRUE(s.ClickInWindow(kUpdateWindow, kListPage, "Update"));
    ASSERT_TRUE(WaitLog("update state 230", again, kFlashWaitMs));
    EXPECT_EQ(s.SimDump()["flash"].toString().mid(2 * 0xC000, 2 * (0xF800 - 0xC000)),
              BuiltInProgramHex());
    EXPECT_TRUE(WaitLog("update count 0", again));
}

TEST_F(UpdateE2e, SecondStartsDestroyDuringTheFlashWaitsForItThenTheProgramEnds) {
    // 4 ms a request: the writing takes longer than the second start's plain 5 s wait, after
    // which it would end the program by force.
    ExitDuringFlash([&] { EXPECT_EQ(s.RunProgram({"Destroy"}, kFlashWaitMs), 0); }, "4");
}

TEST_F(UpdateE2e, SessionEndDuringTheFlashWaitsForItThenTheProgramEnds) {
    // The session ending reaches the program as SIGTERM (systemd stopping the user's session).
    ExitDuringFlash([&] { ::kill(static_cast<pid_t>(s.Program()->processId()), SIGTERM); });
}

}  // namespace
}  // namespace zk::e2e
