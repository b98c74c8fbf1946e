// Automatic profile switching as games behave, through the real program against the simulated
// mouse, with a stand-in game (zk_game_window_peer) on the display: a dialog of the game closing,
// a game started by a script that does not `exec`, and a storm of windows. Profile 3 names the
// game; each profile has its own DPI, so the mouse tells which one it holds.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "e2e/e2e_session.h"

namespace zk::e2e {
namespace {

constexpr int kGameDpi = 1200;  // profile 3's
const QString kGame = QStringLiteral(ZK_E2E_GAME_PEER);

class SwitchingE2e : public E2eTest {
  protected:
    // Profile i has DPI 1000 + 100 i; profile 3 names `program`. Then the program starts hidden
    // and the mouse's DPI is the home profile's.
    void StartWithGameProfile(const QString& program) {
        WriteProfiles([&](int i, ProfileImage& p) {
            p.settings.SetDpiValue(1, 1000 + 100 * i);
            if (i == 2) {
                p.SetProgramPathText(program.toStdU16String());
            }
        });
        ASSERT_TRUE(StartHidden());
        home_ = SimDpi(1);
        ASSERT_NE(home_, kGameDpi);
    }
    // Starts the game (or what starts it) and waits until its main window is up; returns the
    // window's id.
    QString StartGame(const QString& program) {
        game_ = s.StartPeer(program, {});
        return game_ != nullptr ? GameSays("ready ") : QString();
    }
    void Tell(const QString& command) { game_->write((command + '\n').toUtf8()); }
    // The rest of the game's next line that begins with `prefix` ("<none>" when none came).
    QString GameSays(const QString& prefix) {
        QString found = QStringLiteral("<none>");
        E2eSession::WaitFor(
            [&] {
                output_ += QString::fromUtf8(game_->readAllStandardOutput());
                for (qsizetype end = output_.indexOf('\n'); end >= 0; end = output_.indexOf('\n')) {
                    const QString line = output_.left(end);
                    output_.remove(0, end + 1);
                    if (line.startsWith(prefix)) {
                        found = line.mid(prefix.size());
                        return true;
                    }
                }
                return false;
            },
            kWaitMs);
        return found;
    }
    bool MouseHolds(int dpi) {
        return E2eSession::WaitFor([&] { return SimDpi(1) == dpi; }, kWaitMs);
    }
    // The mouse keeps `dpi` for a while (a switch the program posted would be written by then).
    bool MouseKeeps(int dpi) {
        return !E2eSession::WaitFor([&] { return SimDpi(1) != dpi; }, 2500);
    }

    int home_ = 0;
    QProcess* game_ = nullptr;
    QString output_;
};

TEST_F(SwitchingE2e, AGameClosingOneOfItsDialogsKeepsItsProfile) {
    StartWithGameProfile(kGame);
    ASSERT_NE(StartGame(kGame), "<none>");
    ASSERT_TRUE(MouseHolds(kGameDpi)) << SimDpi(1);

    Tell("dialog");
    const QString dialog = GameSays("dialog ");
    ASSERT_NE(dialog, "<none>");
    ASSERT_TRUE(s.WaitForLog("window created " + dialog, kWaitMs));
    EXPECT_TRUE(MouseKeeps(kGameDpi)) << SimDpi(1);
    Tell("close-dialog");
    ASSERT_EQ(GameSays("dialog closed "), dialog);
    ASSERT_TRUE(s.WaitForLog("window destroyed " + dialog, kWaitMs));
    EXPECT_TRUE(MouseKeeps(kGameDpi)) << SimDpi(1);

    // The game's last window ends: the home profile comes back.
    Tell("quit");
    EXPECT_TRUE(MouseHolds(home_)) << SimDpi(1);
}

TEST_F(SwitchingE2e, AGameStartedByAScriptThatDoesNotExecMatchesTheScriptsProfile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString script = folder.filePath("start-game.sh");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The game runs as the script's child: the shell waits for it, then says so.
    file.write(("#!/bin/sh\n'" + kGame + "'\necho \"game ended\"\n").toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    StartWithGameProfile(script);
    ASSERT_NE(StartGame(script), "<none>");
    EXPECT_TRUE(MouseHolds(kGameDpi)) << SimDpi(1);
    Tell("quit");
    ASSERT_NE(GameSays("game ended"), "<none>");
    EXPECT_TRUE(MouseHolds(home_)) << SimDpi(1);
}

TEST_F(SwitchingE2e, AfterAStormOfWindowsTheMouseEndsOnTheProfileTheWindowsAskFor) {
    StartWithGameProfile(kGame);
    ASSERT_NE(StartGame(kGame), "<none>");
    ASSERT_TRUE(MouseHolds(kGameDpi)) << SimDpi(1);

    // A thousand windows of the game come and go while its main window stays: the game profile.
    Tell("storm 1000");
    ASSERT_NE(GameSays("storm done"), "<none>");
    EXPECT_TRUE(MouseKeeps(kGameDpi)) << SimDpi(1);

    // Another storm, and the game ends right after it, while the program still follows it.
    Tell("storm 1000");
    Tell("quit");
    EXPECT_TRUE(MouseHolds(home_)) << SimDpi(1);
    EXPECT_TRUE(MouseKeeps(home_)) << SimDpi(1);
}

}  // namespace
}  // namespace zk::e2e
