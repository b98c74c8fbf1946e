// The game profile manager through the real program with real X input against the simulated
// mouse: a profile named for a program with that program's path, the mouse following the
// program's start and end (by its windows, and by the process list when that way is forced), and
// the names and paths kept across a restart.
#include <gtest/gtest.h>

#include <signal.h>
#include <QJsonDocument>
#include <QJsonObject>

#include "device/profile_files.h"
#include "device/profile_model.h"
#include "e2e/e2e_session.h"

namespace zk::e2e {
namespace {

const QString kManager = QStringLiteral("^GAME PROFILE MANAGEMENT$");
const QString kManagerPage = QStringLiteral("skin_profile_manager.ini");
constexpr int kThirdDpi = 1200;

class ProfileManagerE2e : public E2eTest {
  protected:
    // The five profile files as the factory makes them, each with its own DPI so that the mouse
    // tells which one it holds: profile i has 1000 + 100 i (the active one takes what the mouse
    // holds when the program starts; that is the home profile's).
    void WriteProfiles() {
        E2eTest::WriteProfiles(
            [](int i, ProfileImage& p) { p.settings.SetDpiValue(1, 1000 + 100 * i); });
    }
    // Types into the manager's field at `control` and confirms with Enter.
    bool TypeIntoField(const QString& control, const QString& text) {
        return s.ClickInWindow(kManager, kManagerPage, control) && s.Keys({"ctrl+a"}) &&
               s.TypeText(text) && s.Keys({"Return"});
    }
    // "Profile Management": profile 3 gets `name` and `path`, then "Ok".
    void NameTheThirdProfile(const QString& name, const QString& path) {
        ASSERT_TRUE(s.ClickMain("Profile Management"));
        ASSERT_TRUE(WaitWindow(kManager));
        ASSERT_TRUE(s.ClickInWindow(kManager, kManagerPage, "Profile3"));
        ASSERT_TRUE(TypeIntoField("Profile name", name));
        ASSERT_TRUE(TypeIntoField("Gaming path to executeable", path));
        ASSERT_TRUE(s.ClickInWindow(kManager, kManagerPage, "Ok"));
        ASSERT_TRUE(WaitWindow(kManager, false));
    }
    // Starts xterm: the mouse holds profile 3 while it runs and the home profile once it ends.
    void XtermSwitchesTheThirdProfile() {
        const int home = SimDpi(1);
        ASSERT_NE(home, kThirdDpi);
        QProcess* xterm = s.StartPeer("/usr/bin/xterm", {});
        ASSERT_NE(xterm, nullptr);
        EXPECT_TRUE(E2eSession::WaitFor([&] { return SimDpi(1) == kThirdDpi; }, kWaitMs))
            << SimDpi(1);
        ::kill(static_cast<pid_t>(xterm->processId()), SIGTERM);
        EXPECT_TRUE(E2eSession::WaitFor([&] { return SimDpi(1) == home; }, kWaitMs)) << SimDpi(1);
    }
    QJsonObject StoredProfile(int index) {
        QString out;
        s.RunOnDisplay(
            ZK_E2E_CTL,
            {"profile", "show", "--json",
             QString::fromStdString(ProfileFileName(s.ConfigDir().toStdString(), index).string())},
            &out);
        return QJsonDocument::fromJson(out.toUtf8()).object();
    }
};

TEST_F(ProfileManagerE2e, AProfileNamedForXtermFollowsItAndSurvivesARestart) {
    WriteProfiles();
    ASSERT_TRUE(StartShown());
    NameTheThirdProfile("Shooter", "/usr/bin/xterm");
    XtermSwitchesTheThirdProfile();
    const QJsonObject stored = StoredProfile(2);
    EXPECT_EQ(stored["name"].toString(), "Shooter");
    EXPECT_EQ(stored["programPath"].toString(), "/usr/bin/xterm");

    EXPECT_EQ(s.RunProgram({"Destroy"}, kWaitMs), 0);
    ASSERT_EQ(s.WaitProgramEnd(kWaitMs), 0);
    ASSERT_TRUE(StartHidden());
    XtermSwitchesTheThirdProfile();
}

TEST_F(ProfileManagerE2e, AProfilesNumberLabelSelectsItAsItsNameDoes) {
    WriteProfiles();
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(s.ClickMain("Profile Management"));
    ASSERT_TRUE(WaitWindow(kManager));
    ASSERT_TRUE(s.ClickInWindow(kManager, kManagerPage, "Profile4_1"));  // "PROFILE 4"
    ASSERT_TRUE(TypeIntoField("Profile name", "Racer"));
    ASSERT_TRUE(s.ClickInWindow(kManager, kManagerPage, "Ok"));
    ASSERT_TRUE(WaitWindow(kManager, false));
    ASSERT_TRUE(s.ClickMain("Apply"));  // "SAVE": the profiles go to their files
    EXPECT_TRUE(E2eSession::WaitFor([&] { return StoredProfile(3)["name"].toString() == "Racer"; },
                                    kWaitMs))
        << StoredProfile(3)["name"].toString().toStdString();
    EXPECT_EQ(StoredProfile(0)["name"].toString(), "PROFILE1");
}

TEST_F(ProfileManagerE2e, TheProcessListSwitchesTheSameWayAndIsNotScannedForNoProgram) {
    WriteProfiles();
    s.SetEnvironment("ZARKEMO_PROGRAM_WATCH", "processes");
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(
        s.WaitForLog("the process list is not scanned: no profile names a program", kWaitMs));
    // No profile names xterm: it runs without a switch and without a scan.
    QProcess* unnamed = s.StartPeer("/usr/bin/xterm", {});
    ASSERT_NE(unnamed, nullptr);
    const int home = SimDpi(1);
    ASSERT_TRUE(WaitWindow("^xterm$"));
    ::kill(static_cast<pid_t>(unnamed->processId()), SIGTERM);
    ASSERT_TRUE(WaitWindow("^xterm$", false));
    EXPECT_EQ(SimDpi(1), home);
    EXPECT_FALSE(s.Log().contains("the process list is scanned"));

    NameTheThirdProfile("Shooter", "/usr/bin/xterm");
    ASSERT_TRUE(s.WaitForLog("programs looked for: 1", kWaitMs));
    XtermSwitchesTheThirdProfile();
}

}  // namespace
}  // namespace zk::e2e
