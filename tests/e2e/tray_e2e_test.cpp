// The program beside the desktop's tray, through real X input: the window that says there is no
// mouse and gives way to the mouse's page, the quiet start that shows nothing, closing to the tray
// (said once) or, without a tray host, to a minimised window, and the tray menu's profiles and
// "Start at login". The tray host is trayer (XEmbed); the program's icon is its only one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "device/profile_files.h"
#include "device/profile_model.h"
#include "e2e/e2e_session.h"

namespace zk::e2e {
namespace {

// Opens the tray menu and picks an item with the keyboard, as a user does.
bool ChooseInTrayMenu(E2eSession& s, int downs) {
    const qsizetype from = s.Log().size();
    if (!s.ClickTrayIcon() || !s.WaitForLog("tray menu shown", kWaitMs, from)) {
        return false;
    }
    QStringList keys;
    for (int i = 0; i < downs; ++i) {
        keys << "Down";
    }
    return s.Keys(keys << "Return") && s.WaitForLog("tray menu closed", kWaitMs, from);
}

class NoMouseE2e : public E2eTest {
  protected:
    NoMouseE2e() : E2eTest(QStringList{"--unplugged"}) {}
};

TEST_F(NoMouseE2e, AStartWithoutAMouseSaysSoAndTheMousesPageFollowsItsPlug) {
    ASSERT_TRUE(s.StartTrayHost());
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(s.WaitForLog("no-mouse page: no mouse", kWaitMs));
    ASSERT_TRUE(WaitShown(true));

    const qsizetype plugged = s.Log().size();
    ASSERT_FALSE(s.Sim({"plug"}).isNull());
    ASSERT_TRUE(s.WaitForLog("FW: 1.00", kWaitMs, plugged));
    EXPECT_TRUE(s.WaitForLog("no-mouse page: hidden", kWaitMs, plugged));
    EXPECT_TRUE(s.MainWindowVisible());
    // The page in front is the mouse's: its switch reaches the mouse with SAVE.
    ASSERT_TRUE(s.ClickDevicePage("Light Cycle"));
    ASSERT_TRUE(s.ClickMain("Apply"));
    EXPECT_TRUE(E2eSession::WaitFor([&] { return SimSettings().ColorCycle() == 0; }, kWaitMs));
}

TEST_F(NoMouseE2e, AQuietStartWithoutAMouseShowsNothingUntilTheTrayMenuAsks) {
    ASSERT_TRUE(s.StartTrayHost());
    ASSERT_TRUE(s.StartProgram({"Hide"}));
    ASSERT_TRUE(s.WaitForLog("first device scan done", kWaitMs));
    EXPECT_FALSE(s.MainWindowVisible());
    EXPECT_FALSE(s.Log().contains("main window shown"));

    // Without a mouse the menu has no profiles: its first item is "Configuration".
    ASSERT_TRUE(ChooseInTrayMenu(s, 1));
    EXPECT_TRUE(s.WaitForLog("main window shown without a mouse", kWaitMs));
    EXPECT_TRUE(WaitShown(true));
}

TEST_F(NoMouseE2e, WithoutATrayHostAQuietStartIsMinimisedAndClosingMinimises) {
    ASSERT_TRUE(s.StartProgram({"Hide"}));
    ASSERT_TRUE(s.WaitForLog("main window shown without a mouse (minimised)", kWaitMs));
    // Brought forward by a second start, closed again: minimised, never hidden.
    EXPECT_EQ(s.RunProgram({}, kWaitMs), 0);
    ASSERT_TRUE(WaitShown(true));
    const qsizetype closed = s.Log().size();
    ASSERT_TRUE(s.ClickMain("Exit"));
    EXPECT_TRUE(s.WaitForLog("main window minimised (no tray host)", kWaitMs, closed));
    EXPECT_FALSE(s.Log().contains("tray notice:"));
}

class TrayE2e : public E2eTest {};

TEST_F(TrayE2e, AProfileChosenInTheTrayMenuIsAppliedAndNamedInTheTooltip) {
    // Profile 3 differs from what the mouse holds: a DPI the mouse never had.
    const std::filesystem::path config = s.ConfigDir().toStdString();
    ProfileImage p3 = MakeFactoryImage(2);
    p3.settings.SetDpiValue(1, 1200);
    SealProfileImage(p3);
    ASSERT_TRUE(WriteProfileFile(config / "Default3.QX740R", p3));

    ASSERT_TRUE(s.StartTrayHost());
    ASSERT_TRUE(StartHidden());
    ASSERT_TRUE(s.WaitForLog("tray tooltip: ZARKEMO-4100 – PROFILE1", kWaitMs));
    ASSERT_TRUE(ChooseInTrayMenu(s, 3));  // PROFILE3
    EXPECT_TRUE(E2eSession::WaitFor([&] { return SimDpi(1) == 1200; }, kWaitMs)) << SimDpi(1);
    EXPECT_TRUE(s.WaitForLog("tray tooltip: ZARKEMO-4100 – PROFILE3", kWaitMs));
    EXPECT_FALSE(s.MainWindowVisible());
}

TEST_F(TrayE2e, StartAtLoginInTheTrayMenuWritesTheUsersAutostartEntry) {
    QTemporaryDir systemConfig;  // no system-wide entry
    s.SetEnvironment("XDG_CONFIG_DIRS", systemConfig.path());
    ASSERT_TRUE(s.StartTrayHost());
    ASSERT_TRUE(StartHidden());
    // After the five profiles and "Configuration"; the entry starts the program quietly.
    const QString entry =
        s.Environment().value("XDG_CONFIG_HOME") + "/autostart/com.zarkemo.Zarkemo4100.desktop";
    ASSERT_TRUE(ChooseInTrayMenu(s, 7));
    ASSERT_TRUE(E2eSession::WaitFor([&] { return QFile::exists(entry); }, kWaitMs));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(" Hide\n"));
}

TEST_F(TrayE2e, TheFirstHideSaysOnceWhereTheProgramWent) {
    ASSERT_TRUE(s.StartTrayHost());
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(s.ClickMain("Exit"));
    ASSERT_TRUE(WaitShown(false));
    ASSERT_TRUE(s.WaitForLog("tray notice:", kWaitMs));
    EXPECT_EQ(s.RunProgram({}, kWaitMs), 0);
    ASSERT_TRUE(WaitShown(true));
    ASSERT_TRUE(s.ClickMain("Exit"));
    ASSERT_TRUE(WaitShown(false));
    EXPECT_EQ(s.Log().count("tray notice:"), 1);
}

}  // namespace
}  // namespace zk::e2e
