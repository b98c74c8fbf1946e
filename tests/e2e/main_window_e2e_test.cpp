// The program as a user meets it: started against the simulated mouse on a real X display with
// a window manager, driven by real pointer and keyboard input.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include "device/profile_files.h"
#include "e2e/e2e_session.h"

namespace zk::e2e {
namespace {

class MainWindowE2e : public E2eTest {
  protected:
    // Types a value into the High edit of the device page's DPI box and closes the box with Ok.
    bool SetHighDpi(const QString& value) {
        return s.ClickDevicePage("DPI Setup Box") && s.ClickDevicePage("DPI Setup Box High Edit") &&
               s.Keys({"ctrl+a"}) && s.TypeText(value) && s.ClickDevicePage("DPI Setup Box Ok");
    }
    QByteArray FileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// A mouse the user may not open: the box shows the command that gives access, whole, and its
// copy button puts it on the clipboard, from where it pastes into another program.
TEST_F(MainWindowE2e, NoAccessShowsTheWholeCommandWhichCopiesToTheClipboard) {
    ASSERT_FALSE(s.Sim({"access", "none"}).isEmpty());
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitWindow(kMessageBox));
    ASSERT_TRUE(s.ClickInWindow(kMessageBox, "skin_message_command.ini", "Copy"));
    ASSERT_TRUE(s.ClickInWindow(kMessageBox, "skin_message_command.ini", "Ok"));
    ASSERT_TRUE(WaitWindow(kMessageBox, false));
    QProcess* peer = StartTextPeer();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(s.Keys({"ctrl+v", "Return"}));
    const QString line = PeerLine(peer);
    EXPECT_TRUE(line.startsWith("sudo ")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("sudo udevadm control --reload && sudo udevadm trigger"))
        << line.toStdString();
}

TEST_F(MainWindowE2e, FirstArrivalShowsTheWindowWithTheFirmwareVersion) {
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitShown(true));
    EXPECT_TRUE(s.WaitForLog("FW: 1.00", kWaitMs));
    EXPECT_TRUE(s.Log().contains("header: SW: "));
}

// Standard error holds warnings only, unless ZARKEMO_DEBUG asks for more.
TEST_F(MainWindowE2e, ANormalRunWritesNoDebugLinesAndZarkemoDebugTurnsThemOn) {
    // Each line says what kind it is ("debug", "info", "warning" ...).
    s.SetEnvironment("QT_MESSAGE_PATTERN", "%{type} %{category}: %{message}");
    s.SetEnvironment("ZARKEMO_DEBUG", "");
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitShown(true));
    // Another page, then the mouse unplugged: nothing of it is told.
    ASSERT_TRUE(s.ClickMain("Page2"));
    ASSERT_FALSE(s.Sim({"unplug"}).isNull());
    ASSERT_TRUE(WaitShown(false));
    EXPECT_EQ(s.RunProgram({"Destroy"}, kWaitMs), 0);
    ASSERT_EQ(s.WaitProgramEnd(kWaitMs), 0);
    for (const QString& line : s.Log().split('\n', Qt::SkipEmptyParts)) {
        EXPECT_FALSE(line.startsWith("debug ") || line.startsWith("info ")) << line.toStdString();
    }

    s.SetEnvironment("ZARKEMO_DEBUG", "1");
    ASSERT_FALSE(s.Sim({"plug"}).isNull());
    ASSERT_TRUE(s.StartProgram());
    EXPECT_TRUE(s.WaitForLog("debug zk.app: main window shown", kWaitMs));
}

// The hidden window that groups the program's windows (the toolkit's client leader) carries no
// name that a window list could show and asks never to be listed.
TEST_F(MainWindowE2e, TheHiddenHelperWindowStaysOutOfWindowLists) {
    ASSERT_TRUE(StartShown());
    QString main;
    s.RunOnDisplay("xdotool", {"search", "--onlyvisible", "--name", kMainWindowName}, &main);
    main = main.trimmed();
    ASSERT_FALSE(main.isEmpty());
    QString leader;
    s.RunOnDisplay("xprop", {"-id", main, "WM_CLIENT_LEADER"}, &leader);
    leader = leader.section('#', 1).trimmed();
    ASSERT_TRUE(leader.startsWith("0x")) << leader.toStdString();
    ASSERT_NE(leader.toULongLong(nullptr, 16), main.toULongLong());

    QString props;
    EXPECT_TRUE(E2eSession::WaitFor(
        [&] {
            s.RunOnDisplay("xprop", {"-id", leader, "WM_NAME", "_NET_WM_NAME", "_NET_WM_STATE"},
                           &props);
            return props.contains("_NET_WM_STATE_SKIP_TASKBAR") &&
                   props.contains("_NET_WM_STATE_SKIP_PAGER") &&
                   props.contains("WM_NAME:  not found") &&
                   props.contains("_NET_WM_NAME:  not found");
        },
        kWaitMs))
        << props.toStdString();
    // Nothing named after the program but its real windows (none other is open).
    QString named;
    s.RunOnDisplay("xdotool", {"search", "--name", "^ZARKEMO-4100$"}, &named);
    EXPECT_TRUE(named.trimmed().isEmpty()) << named.toStdString();
}

TEST_F(MainWindowE2e, HideStaysInTheTrayAndUnplugReplugNeverShowsTheWindow) {
    ASSERT_TRUE(s.StartTrayHost());  // without one a quiet start shows the window minimised
    ASSERT_TRUE(s.StartProgram({"Hide"}));
    ASSERT_TRUE(s.WaitForLog("tray plugged", kWaitMs));
    EXPECT_FALSE(s.MainWindowVisible());
    const qsizetype mark = s.Log().size();
    ASSERT_FALSE(s.Sim({"unplug"}).isNull());
    ASSERT_TRUE(s.WaitForLog("tray unplugged", kWaitMs, mark));
    const qsizetype mark2 = s.Log().size();
    ASSERT_FALSE(s.Sim({"plug"}).isNull());
    ASSERT_TRUE(s.WaitForLog("tray plugged", kWaitMs, mark2));
    EXPECT_FALSE(s.MainWindowVisible());
}

// The simulated mouse is found again when the simulator comes back, as a replugged mouse is; and
// a program started before the simulator finds it when it starts.
TEST_F(MainWindowE2e, TheSimulatedMouseIsFoundAgainWhenTheSimulatorComesBack) {
    ASSERT_TRUE(StartShown());
    qsizetype mark = s.Log().size();
    s.StopSim();
    ASSERT_TRUE(s.WaitForLog("tray unplugged", kWaitMs, mark));
    mark = s.Log().size();
    ASSERT_TRUE(s.StartSim({"--version", "0101"}));
    ASSERT_TRUE(s.WaitForLog("tray plugged", kWaitMs, mark));
    EXPECT_TRUE(s.WaitForLog("FW: 1.01", kWaitMs, mark));

    EXPECT_EQ(s.RunProgram({"Destroy"}, kWaitMs), 0);
    ASSERT_EQ(s.WaitProgramEnd(kWaitMs), 0);
    s.StopSim();
    ASSERT_TRUE(s.StartProgram({"Hide"}));
    ASSERT_TRUE(s.WaitForLog("tray unplugged", kWaitMs));
    mark = s.Log().size();
    ASSERT_TRUE(s.StartSim());
    EXPECT_TRUE(s.WaitForLog("tray plugged", kWaitMs, mark));
}

TEST_F(MainWindowE2e, SecondStartBringsTheWindowBackAndDestroyDeleteEndsAndCleansUp) {
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitShown(true));
    ASSERT_TRUE(s.ClickMain("Exit"));
    ASSERT_TRUE(WaitShown(false));
    ASSERT_TRUE(QFile::exists(s.ConfigDir() + "/Default1.QX740R"));

    EXPECT_EQ(s.RunProgram({}, kWaitMs), 0);
    EXPECT_TRUE(WaitShown(true));

    EXPECT_EQ(s.RunProgram({"Destroy", "DestroyDelete"}, kWaitMs), 0);
    EXPECT_EQ(s.WaitProgramEnd(kWaitMs), 0);
    for (const char* gone : {"Default1.QX740R", "Default5.QX740R", "Config_QX740R.ini",
                             "config_main.ini", "lightSyncData.bin", "macro.qor"}) {
        EXPECT_FALSE(QFile::exists(s.ConfigDir() + '/' + gone)) << gone;
    }
}

TEST_F(MainWindowE2e, DpiTypedIntoTheBoxReachesTheMouseOnApplyAndOnOk) {
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitShown(true));
    ASSERT_TRUE(s.WaitForLog("FW: 1.00", kWaitMs));
    ASSERT_TRUE(SetHighDpi("1200"));
    ASSERT_TRUE(s.ClickMain("Apply"));
    EXPECT_TRUE(E2eSession::WaitFor([&] { return SimDpi(1) == 1200; }, kWaitMs)) << SimDpi(1);

    // "Ok" of the window with the box still open applies the entry before hiding.
    ASSERT_TRUE(s.ClickDevicePage("DPI Setup Box"));
    ASSERT_TRUE(s.ClickDevicePage("DPI Setup Box High Edit"));
    ASSERT_TRUE(s.Keys({"ctrl+a"}));
    ASSERT_TRUE(s.TypeText("1300"));
    ASSERT_TRUE(s.ClickMain("Ok"));
    EXPECT_TRUE(E2eSession::WaitFor([&] { return SimDpi(1) == 1300; }, kWaitMs)) << SimDpi(1);
    EXPECT_TRUE(WaitShown(false));
}

// A changed profile exported and imported again through the real file dialogs: after Apply the
// mouse and the stored profile file hold exactly what was exported. The program's own profile
// files are no export target, even when the user confirms the dialog's overwrite question.
TEST_F(MainWindowE2e, ExportThenImportThroughTheFileDialogsRestoresTheProfileExactly) {
    // The refusal is logged with the file's name.
    s.SetEnvironment("QT_LOGGING_RULES", "zk.app.debug=true;zk.app.info=true");
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(s.WaitForLog("FW: 1.00", kWaitMs));
    QTemporaryDir elsewhere;
    const QString exported = elsewhere.filePath("tuned.QX740R");
    const QString stored = s.ConfigDir() + "/Default1.QX740R";

    ASSERT_TRUE(SetHighDpi("1400"));
    ASSERT_TRUE(s.ClickMain("Export"));
    ASSERT_TRUE(ChooseInFileDialog("Save As", exported));
    ASSERT_TRUE(E2eSession::WaitFor([&] { return QFile::exists(exported); }, kWaitMs));
    ASSERT_TRUE(WaitWindow("^Save As$", false));
    const ProfileFileResult file = ReadProfileFile(exported.toStdString());
    ASSERT_TRUE(file.Valid());
    ASSERT_EQ(file.image.settings.DpiValue(1), 1400);
    const QByteArray exportedBytes = FileBytes(exported);

    // Changed again and applied: the mouse and the stored file move away from the export.
    ASSERT_TRUE(SetHighDpi("1100"));
    ASSERT_TRUE(s.ClickMain("Apply"));
    ASSERT_TRUE(E2eSession::WaitFor([&] { return SimDpi(1) == 1100; }, kWaitMs)) << SimDpi(1);
    ASSERT_NE(FileBytes(stored), exportedBytes);

    ASSERT_TRUE(s.ClickMain("Import"));
    ASSERT_TRUE(ChooseInFileDialog("Open", exported));
    ASSERT_TRUE(WaitWindow("^Open$", false));
    ASSERT_TRUE(s.ClickMain("Apply"));
    ASSERT_TRUE(E2eSession::WaitFor([&] { return SimDpi(1) == 1400; }, kWaitMs)) << SimDpi(1);
    const SettingsBlock settings = SimSettings();
    EXPECT_EQ(Hex(settings.bytes), Hex(file.image.settings.bytes));
    EXPECT_EQ(s.SimDump()["buttons"].toString(), Hex(file.image.deviceImage));
    EXPECT_TRUE(E2eSession::WaitFor([&] { return FileBytes(stored) == exportedBytes; }, kWaitMs));

    // Onto the program's own profile file: the dialog asks whether to replace it, the user says
    // yes, and the program refuses in a box that names the file.
    const QByteArray storedBytes = FileBytes(stored);
    ASSERT_TRUE(SetHighDpi("900"));
    const qsizetype mark = s.Log().size();
    ASSERT_TRUE(s.ClickMain("Export"));
    ASSERT_TRUE(ChooseInFileDialog("Save As", stored));
    ASSERT_TRUE(E2eSession::WaitFor([&] { return VisibleWindowCount("^Save As$") == 2; }, kWaitMs));
    ASSERT_TRUE(s.Keys({"y"}));  // "... already exists. Do you want to replace it?"
    ASSERT_TRUE(WaitWindow(kMessageBox));
    EXPECT_TRUE(s.WaitForLog("export onto a stored profile file refused: \"" + stored + '"',
                             kWaitMs, mark));
    EXPECT_EQ(FileBytes(stored), storedBytes);
    ASSERT_TRUE(s.ClickInWindow(kMessageBox, "skin_message_hint.ini", "Ok"));
    ASSERT_TRUE(WaitWindow(kMessageBox, false));
}

// The program serves one mouse of its model at a time: a second one waits until the first is
// gone, and meanwhile the device arrows and the device menu have nothing to switch to.
TEST_F(MainWindowE2e, ASecondMouseOfTheModelIsTakenWhenTheFirstIsUnplugged) {
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(s.WaitForLog("FW: 1.00", kWaitMs));
    const qsizetype mark = s.Log().size();
    ASSERT_TRUE(s.Sim({"add-mouse", "0101"}).contains("plugged in"));
    for (const char* control : {"Next Device Page", "Prev Device Page", "Device Select Popup"}) {
        ASSERT_TRUE(s.ClickMain(control));
    }
    // Another look at the devices (the language menu's choice rebuilds the header) still shows
    // the first mouse.
    ASSERT_TRUE(s.ClickMain("Language"));
    ASSERT_TRUE(s.Keys({"Down", "Return"}));
    ASSERT_TRUE(s.WaitForLog("language changed to 0", kWaitMs, mark));
    ASSERT_TRUE(s.WaitForLog("header:", kWaitMs, s.Log().lastIndexOf("language changed")));
    EXPECT_FALSE(s.Log().mid(mark).contains("FW: 1.01")) << s.Log().mid(mark).toStdString();

    const qsizetype mark2 = s.Log().size();
    ASSERT_FALSE(s.Sim({"unplug"}).isNull());
    EXPECT_TRUE(s.WaitForLog("FW: 1.01", kWaitMs, mark2));
}

}  // namespace
}  // namespace zk::e2e
