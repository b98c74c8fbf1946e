// What the main window does for the user, driven with real X input against the simulated mouse:
// "RESET DEFAULT" through the message box, the language menu, the button actions the mouse asks
// for (typed text, started programs) and automatic profile switching.
#include <gtest/gtest.h>

#include <signal.h>
#include <QDir>
#include <QFile>
#include <QJsonObject>

#include "device/preset_assignments.h"
#include "device/profile_files.h"
#include "device/profile_model.h"
#include "device/utf16_field.h"
#include "e2e/e2e_session.h"
#include "qorlib/ini_file.h"

namespace zk::e2e {
namespace {

class ActionsE2e : public E2eTest {
  protected:
    // Presses button 4 of the simulated mouse (it holds "send text") while a fresh text field
    // has the focus and the given keys are held (xdotool key names; "Caps_Lock" is toggled on
    // and off again). Before the press an "a" is typed by hand, so the line shows the keyboard's
    // state too; returns the line the field received.
    QString TypedIntoPeer(const QStringList& held) {
        QProcess* peer = StartTextPeer();
        if (peer == nullptr) {
            return "<peer not ready>";
        }
        for (const QString& key : held) {
            key == "Caps_Lock" ? s.Keys({key}) : s.RunOnDisplay("xdotool", {"keydown", key});
        }
        s.RunOnDisplay("xdotool", {"key", "a"});
        s.Sim({"press", "4"});
        const QString line = PeerLine(peer);
        for (const QString& key : held) {
            key == "Caps_Lock" ? s.Keys({key}) : s.RunOnDisplay("xdotool", {"keyup", key});
        }
        return line;
    }
    // The mouse holds a changed profile (DPI High 1500) when the program starts and shows.
    void StartWithAChangedMouse() {
        WriteProfiles([](int, ProfileImage& p) { p.settings.SetDpiValue(1, 1500); });
        const QString file = s.ConfigDir() + "/changed.QX740R";
        ASSERT_TRUE(QFile::copy(s.ConfigDir() + "/Default1.QX740R", file));
        ASSERT_EQ(s.RunOnDisplay(ZK_E2E_CTL, {"device", "apply", "1", "--file", file}), 0);
        ASSERT_EQ(SimDpi(1), 1500);
        ASSERT_TRUE(StartShown());
    }
    // Waits until the mouse holds the factory's first profile.
    bool WaitFactoryProfile() {
        ProfileModel factory;
        factory.profiles[0] = MakeFactoryImage(0);
        factory.RebuildDeviceImages();
        const QString settings = Hex(factory.profiles[0].settings.bytes);
        const QString buttons = Hex(factory.profiles[0].deviceImage);
        return E2eSession::WaitFor(
            [&] {
                const QJsonObject dump = s.SimDump();
                return dump["settings"].toString() == settings &&
                       dump["buttons"].toString() == buttons;
            },
            kWaitMs);
    }
};

TEST_F(ActionsE2e, ResetDefaultAsksAndWritesTheFactoryProfileToTheMouse) {
    ASSERT_NO_FATAL_FAILURE(StartWithAChangedMouse());
    ASSERT_TRUE(s.ClickMain("RESET DEFAULT"));
    ASSERT_TRUE(WaitWindow(kMessageBox));
    ASSERT_TRUE(s.ClickInWindow(kMessageBox, "skin_message.ini", "Ok"));
    EXPECT_TRUE(WaitFactoryProfile());
}

TEST_F(ActionsE2e, TheResetQuestionTakesEscapeAsCancelAndEnterAsOk) {
    ASSERT_NO_FATAL_FAILURE(StartWithAChangedMouse());
    ASSERT_TRUE(s.ClickMain("RESET DEFAULT"));
    ASSERT_TRUE(WaitActive(kMessageBox));
    ASSERT_TRUE(s.Keys({"Escape"}));
    ASSERT_TRUE(WaitWindow(kMessageBox, false));
    E2eSession::WaitFor([] { return false; }, 1000);
    EXPECT_EQ(SimDpi(1), 1500);
    // Asked again with the pointer still on the control: Enter answers OK.
    ASSERT_TRUE(s.ClickMain("RESET DEFAULT"));
    ASSERT_TRUE(WaitActive(kMessageBox));
    ASSERT_TRUE(s.Keys({"Return"}));
    EXPECT_TRUE(WaitFactoryProfile());
}

TEST_F(ActionsE2e, ALanguageChosenFromTheMenuIsKeptAfterARestart) {
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(s.ClickMain("Language"));
    // English, simplified and traditional Chinese, German, Japanese: the fourth item.
    ASSERT_TRUE(s.Keys({"Down", "Down", "Down", "Down", "Return"}));
    ASSERT_TRUE(s.WaitForLog("language changed to 3", kWaitMs));
    const std::string ini = (s.ConfigDir() + "/config_main.ini").toStdString();
    EXPECT_EQ(IniReadString(ini, "Setting", "Language").value_or(""), "3");

    EXPECT_EQ(s.RunProgram({"Destroy"}, kWaitMs), 0);
    ASSERT_EQ(s.WaitProgramEnd(kWaitMs), 0);
    ASSERT_TRUE(s.StartProgram({"Hide"}));
    EXPECT_TRUE(s.WaitForLog("language 3 (stored 3 )", kWaitMs));
}

TEST_F(ActionsE2e, SendStringButtonTypesItsTextExactlyWhateverTheKeyboardHolds) {
    WriteProfiles([](int, ProfileImage& p) {
        p.slots[3].assignment = PresetAssignment(kPresetAssignString);
        p.slots[3].assignment.SetEvent(0, kEventSendText | 3);
        WriteUtf16Field(p.sendTexts[3], u"ab Cd\n", ProfileImage::kMaxTextUnits);
    });
    // The mouse holds the record (the program takes the mouse's buttons on arrival).
    const QString file = s.ConfigDir() + "/typing.QX740R";
    ASSERT_TRUE(QFile::copy(s.ConfigDir() + "/Default1.QX740R", file));
    ASSERT_EQ(s.RunOnDisplay(ZK_E2E_CTL, {"device", "apply", "1", "--file", file, "--full"}), 0);
    ASSERT_TRUE(StartHidden());
    // The hand-typed "a" shows the state: capital with Caps Lock or Shift, small with both.
    const struct {
        QStringList held;
        const char* expected;
    } cases[] = {
        {{}, "aab Cd"},
        {{"Caps_Lock"}, "Aab Cd"},
        {{"shift"}, "Aab Cd"},
        {{"Caps_Lock", "shift"}, "aab Cd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypedIntoPeer(c.held).toStdString(), c.expected)
            << c.held.join('+').toStdString();
    }
}

TEST_F(ActionsE2e, LaunchButtonStartsItsProgramAndAMissingOneIsReported) {
    WriteProfiles([](int, ProfileImage& p) {
        p.slots[4].assignment = PresetAssignment(kPresetAssignLaunch);
        WriteUtf16Field(p.launchPaths[4], u"/usr/bin/xterm", ProfileImage::kMaxTextUnits);
        p.slots[5].assignment = PresetAssignment(kPresetAssignLaunch);
        WriteUtf16Field(p.launchPaths[5], u"/nonexistent/game", ProfileImage::kMaxTextUnits);
    });
    ASSERT_TRUE(StartHidden());
    ASSERT_FALSE(s.Sim({"button-action", QString::number(0x80 | 4)}).isNull());
    std::optional<QRect> xterm;
    ASSERT_TRUE(E2eSession::WaitFor(
        [&] {
            xterm = s.VisibleWindow("^xterm$");
            return xterm.has_value();
        },
        kWaitMs));
    QString pid;
    s.RunOnDisplay("xdotool", {"search", "--name", "^xterm$", "getwindowpid"}, &pid);
    if (pid.trimmed().toInt() > 0) {
        ::kill(pid.trimmed().toInt(), SIGTERM);
    }
    ASSERT_FALSE(s.Sim({"button-action", QString::number(0x80 | 5)}).isNull());
    EXPECT_TRUE(WaitWindow(kMessageBox));
    EXPECT_TRUE(s.WaitForLog("/nonexistent/game", kWaitMs));
}

TEST_F(ActionsE2e, AProgramsWindowSwitchesTheMouseToItsProfileAndBack) {
    WriteProfiles([](int i, ProfileImage& p) {
        p.settings.SetDpiValue(1, 1000 + 100 * i);
        if (i == 2) {
            p.SetProgramPathText(u"/usr/bin/xterm");
        }
    });
    ASSERT_TRUE(StartHidden());
    // The active profile took what the mouse holds; that is the home profile.
    const int home = SimDpi(1);
    ASSERT_NE(home, 1200);
    QProcess* xterm = s.StartPeer("/usr/bin/xterm", {});
    ASSERT_NE(xterm, nullptr);
    EXPECT_TRUE(E2eSession::WaitFor([&] { return SimDpi(1) == 1200; }, kWaitMs)) << SimDpi(1);
    ::kill(static_cast<pid_t>(xterm->processId()), SIGTERM);
    EXPECT_TRUE(E2eSession::WaitFor([&] { return SimDpi(1) == home; }, kWaitMs)) << SimDpi(1);
}

}  // namespace
}  // namespace zk::e2e
