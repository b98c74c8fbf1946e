// The running program as the one owner of the mouse: zarkemo-ctl's device commands reach the
// mouse through the program's session-bus service (on a private bus), the open window follows
// at once, and commands and the window's Apply running at the same time never interleave their
// exchanges on the mouse.
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <set>

#include "device/profile_files.h"
#include "device/profile_model.h"
#include "e2e/e2e_session.h"
#include "qorlib/ini_int.h"
#include "support/atspi/accessibility_bus.h"

namespace zk::e2e {
namespace {

class ServiceE2e : public E2eTest {
  protected:
    void SetUp() override {
        E2eTest::SetUp();
        ASSERT_TRUE(bus_.IsRunning()) << bus_.Error().toStdString();
        // The bus is for the programs started here; this process needs no accessibility.
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        s.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus_.Address());
    }

    // A profile file for profile `index` whose DPI of the level in use is `dpi`.
    QString ProfileFile(const QString& name, int index, int dpi) {
        ProfileModel model;
        model.MakeFactoryProfile(-1);
        ProfileImage& p = model.profiles[static_cast<std::size_t>(index)];
        p.settings.SetDpiValue(p.settings.DpiLevel(), dpi);
        SealProfileImage(p);
        const QString path = s.ConfigDir() + "/" + name;
        EXPECT_TRUE(WriteProfileFile(path.toStdString(), p));
        return path;
    }
    std::unique_ptr<QProcess> StartCtl(const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(s.Environment());
        p->start(ZK_E2E_CTL, args);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    // The clients (hosts) that sent the commands the mouse received.
    std::set<int> Clients() {
        std::set<int> out;
        for (const QJsonValue& v : s.SimDump()["trafficLog"].toArray()) {
            out.insert(v.toObject()["client"].toInt());
        }
        return out;
    }

    test::AccessibilityBus bus_;
};

TEST_F(ServiceE2e, AProfileAppliedFromTheCommandLineReachesTheMouseAndTheOpenWindow) {
    const QString file = ProfileFile("two.QX740R", 1, 1300);
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(s.WaitForLog("serving com.zarkemo.Zarkemo4100", kWaitMs));
    ASSERT_NE(SimDpi(0), 1300);
    ASSERT_FALSE(s.Sim({"clear-traffic"}).isEmpty());
    const qsizetype mark = s.Log().size();

    QString out;
    ASSERT_EQ(s.RunOnDisplay(ZK_E2E_CTL, {"device", "apply", "2", "--file", file}, &out), 0);
    EXPECT_TRUE(out.contains("profile 2 applied")) << out.toStdString();
    // The page showed the new value before the program answered; a second is plenty.
    QElapsedTimer shown;
    shown.start();
    EXPECT_TRUE(s.WaitForLog("DPI caption \"1300\"", 1000, mark))
        << s.Log().mid(mark).toStdString();
    EXPECT_LT(shown.elapsed(), 1000);
    EXPECT_EQ(SimDpi(0), 1300);
    // Only the program spoke to the mouse (the command could not have opened it: it is held).
    EXPECT_EQ(Clients().size(), 1u);
    EXPECT_EQ(s.SimDump()["garbled"].toInt(), 0);

    // The window holds the applied profile: its own Apply writes it again, not the old one.
    ASSERT_TRUE(s.ClickMain("Apply"));
    EXPECT_TRUE(s.WaitForLog("DPI caption \"1300\"", kWaitMs, mark));
    EXPECT_EQ(SimDpi(0), 1300);

    ASSERT_EQ(s.RunOnDisplay(ZK_E2E_CTL, {"device", "set", "--brightness", "1"}, &out), 0);
    EXPECT_TRUE(out.contains("brightness 1")) << out.toStdString();
    EXPECT_EQ(SimSettings().LightBright(), 1);
    EXPECT_EQ(Clients().size(), 1u);

    ASSERT_EQ(s.RunOnDisplay(ZK_E2E_CTL, {"device", "status"}, &out), 0);
    EXPECT_TRUE(out.contains("active profile: 2")) << out.toStdString();
    EXPECT_TRUE(out.contains("(1300 DPI)")) << out.toStdString();

    // The program's signals reach a watching command.
    auto watch = StartCtl({"device", "watch", "--max-events", "1"});
    QString watched;
    ASSERT_TRUE(E2eSession::WaitFor(
        [&] {
            watched += QString::fromUtf8(watch->readAllStandardOutput());
            return watched.contains("through the running program");
        },
        kWaitMs))
        << watched.toStdString() << watch->readAllStandardError().toStdString();
    ASSERT_FALSE(s.Sim({"dpi-button"}).isEmpty());
    ASSERT_TRUE(
        E2eSession::WaitFor([&] { return watch->state() == QProcess::NotRunning; }, kWaitMs));
    watched += QString::fromUtf8(watch->readAllStandardOutput());
    EXPECT_TRUE(watched.contains("status: report rate code")) << watched.toStdString();
}

TEST_F(ServiceE2e, TwoCommandsAndTheWindowsApplyAtOnceEndWithTheLastWrite) {
    const QString three = ProfileFile("three.QX740R", 2, 900);
    const QString four = ProfileFile("four.QX740R", 3, 1100);
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(s.WaitForLog("serving com.zarkemo.Zarkemo4100", kWaitMs));
    // A slow mouse keeps the window's write going until both commands have come.
    ASSERT_FALSE(s.Sim({"latency", "400"}).isEmpty());
    ASSERT_FALSE(s.Sim({"clear-traffic"}).isEmpty());
    const qsizetype mark = s.Log().size();

    ASSERT_TRUE(s.ClickMain("Apply"));
    auto a = StartCtl({"device", "apply", "3", "--file", three, "--full"});
    auto b = StartCtl({"device", "apply", "4", "--file", four, "--full"});
    EXPECT_TRUE(E2eSession::WaitFor(
        [&] {
            s.WaitForLog(QString(), 0);
            return s.Log().mid(mark).count("ApplyProfileImage waits for the write in progress") ==
                   2;
        },
        kWaitMs))
        << s.Log().mid(mark).toStdString();
    ASSERT_FALSE(s.Sim({"latency", "1"}).isEmpty());
    ASSERT_TRUE(E2eSession::WaitFor(
        [&] { return a->state() == QProcess::NotRunning && b->state() == QProcess::NotRunning; },
        kWaitMs));
    EXPECT_EQ(a->exitCode(), 0) << a->readAllStandardError().toStdString();
    EXPECT_EQ(b->exitCode(), 0) << b->readAllStandardError().toStdString();

    // Whatever order the three writes took, none interleaved with another, and the mouse holds
    // what the last one wrote: the profile that became active, as its file keeps it.
    ASSERT_TRUE(E2eSession::WaitFor(
        [&] {
            const QJsonObject dump = s.SimDump();
            const auto log = dump["trafficLog"].toArray();
            return !log.isEmpty() && log.last().toObject()["command"].toInt() == 7;
        },
        kWaitMs));
    const QJsonObject dump = s.SimDump();
    EXPECT_EQ(dump["garbled"].toInt(), 0);
    int sessions = 0;
    for (const QJsonValue& v : dump["trafficLog"].toArray()) {
        sessions += v.toObject()["command"].toInt() == 2 ? 1 : 0;
    }
    EXPECT_GE(sessions, 3);
    EXPECT_EQ(Clients().size(), 1u);
    const std::string dir = s.ConfigDir().toStdString();
    const int active =
        IniReadInt(dir + "/Config_QX740R.ini", "Setting", "ActiveProfile", -1, false);
    ASSERT_GE(active, 0);
    const ProfileFileResult last = ReadProfileFile(ProfileFileName(dir, active));
    ASSERT_TRUE(last.Valid());
    EXPECT_EQ(dump["settings"].toString(), Hex(last.image.settings.bytes));
    EXPECT_EQ(dump["buttons"].toString(), Hex(last.image.deviceImage));
}

}  // namespace
}  // namespace zk::e2e
