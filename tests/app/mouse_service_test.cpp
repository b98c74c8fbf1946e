// The session-bus service on a private bus, served by the driver on the simulated mouse: what a
// client of the session's user gets, what it is refused, and that requests wait for the window.
#include "app/dbus/mouse_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include "app/dbus/mouse_properties.h"
#include "device/mouse_rig.h"
#include "device/profile_files.h"
#include "device/profile_model.h"
#include "support/atspi/accessibility_bus.h"

namespace zk {
namespace {

// Runs MouseService on a private bus and calls it over a second connection from the same thread.
// Calls are therefore asynchronous and Pump keeps events flowing until the answer is there; a
// blocking call would keep the service from running. A request goes from the client to the
// service, on through the driver to the simulated mouse, and the service reports to this host,
// which records what it is told. Its two flags let a test hold requests back or have them refused.
// Profiles count from 1 on the bus and from 0 in the driver, so bus number 2 is index 1.
class FakeServiceHost : public MouseServiceHost {
  public:
    bool DeviceWorkRunning() const override { return busy; }
    bool FirmwareUpdateRunning() const override { return updating; }
    void ProfilesChanged(int index) override { changed.push_back(index); }
    void WriteFinished(int index) override { written.push_back(index); }
    void SetWriting(bool on) override { writing.push_back(on); }
    bool busy = false;
    bool updating = false;
    std::vector<int> changed;
    std::vector<int> written;
    std::vector<bool> writing;
};

// Collects the service's signals by name.
class SignalLog : public QObject {
    Q_OBJECT
  public:
    // Both lists grow together: args[i] belongs to the signal names[i].
    std::vector<QString> names;
    std::vector<QList<QVariant>> args;
  public Q_SLOTS:
    void OnSignal(const QDBusMessage& m) {
        names.push_back(m.member());
        args.push_back(m.arguments());
    }
};

class MouseServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bus.IsRunning()) << bus.Error().toStdString();
        server = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus.Address(), QStringLiteral("service")));
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus.Address(), QStringLiteral("client")));
        ASSERT_TRUE(server->isConnected() && client->isConnected());
        // The mouse must be plugged in and its profile loaded before it is handed to the service,
        // so that the tests start from a known state.
        rig.mouse.Plug();
        rig.Settle();
        ASSERT_TRUE(rig.dev->IsProfileLoaded());
        service = std::make_unique<MouseService>(*server, host);
        QString error;
        ASSERT_TRUE(service->AddMouse(0, *rig.dev, &error)) << error.toStdString();
        ASSERT_TRUE(service->Start(&error)) << error.toStdString();
        // The slot takes the whole message, so signals with different argument lists can all
        // arrive in one place.
        client->connect(kMouseServiceName, MouseObjectPath(0), kMouseInterface, QString(), &log,
                        SLOT(OnSignal(QDBusMessage)));
        // Drops the exchanges made while the mouse was being loaded; a test then sees only the
        // traffic its own requests cause.
        rig.mouse.ClearTraffic();
    }
    void TearDown() override {
        // The service was built on the server connection, so it goes first. Qt keeps connections
        // by name for the whole process, and disconnecting frees both names for the next test.
        service.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    // Calls a method of the mouse object and waits for the answer while events flow.
    QDBusMessage Call(const QString& member, const QList<QVariant>& args = {},
                      const QString& interface = QString::fromLatin1(kMouseInterface)) {
        QDBusMessage m = QDBusMessage::createMethodCall(kMouseServiceName, MouseObjectPath(0),
                                                        interface, member);
        m.setArguments(args);
        // Pump gives up after 10 seconds, before this timeout of 30. reply() then returns an
        // invalid message, so a check of its type fails instead of the test hanging.
        QDBusPendingCall pending = client->asyncCall(m, 30000);
        Pump([&] { return pending.isFinished(); });
        return pending.reply();
    }
    // Returns the same way whether the condition was met or the time ran out, so callers must
    // check the condition themselves afterwards.
    void Pump(const std::function<bool()>& done, int ms = 10000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            QCoreApplication::sendPostedEvents();
        }
    }
    QVariantMap Properties() {
        const QDBusMessage r =
            Call(QStringLiteral("GetAll"), {QString::fromLatin1(kMouseInterface)},
                 QStringLiteral("org.freedesktop.DBus.Properties"));
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        QVariantMap map;
        if (!r.arguments().isEmpty()) {
            // A map inside a reply arrives still marshalled, as a QDBusArgument, and has to be
            // extracted with >>.
            r.arguments()[0].value<QDBusArgument>() >> map;
        }
        return map;
    }
    QByteArray ProfileBytes(int index, int highDpi) {
        ProfileModel model;
        model.MakeFactoryProfile(-1);
        ProfileImage& p = model.profiles[static_cast<std::size_t>(index)];
        p.settings.SetDpiValue(1, highDpi);
        // Sealing follows the last change, so that it applies to the image as it is exported.
        SealProfileImage(p);
        const std::filesystem::path file = rig.dir.path() / "export.QX740R";
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(WriteProfileFile(file, p));
        QFile f(QString::fromStdString(file.string()));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Members are destroyed in reverse order, so the bus, the mouse and the host outlive the
    // connections and the service that use them.
    test::AccessibilityBus bus;
    test::MouseRig rig;
    FakeServiceHost host;
    std::unique_ptr<QDBusConnection> server;
    std::unique_ptr<QDBusConnection> client;
    std::unique_ptr<MouseService> service;
    SignalLog log;
};

TEST_F(MouseServiceTest, AProfileFileAppliedIntoASlotReachesTheMouseAndTheProperties) {
    const QDBusMessage r =
        Call(QStringLiteral("ApplyProfileImage"), {2, ProfileBytes(1, 1300), false});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_TRUE(rig.MouseHolds(1));
    EXPECT_EQ(rig.dev->ShownProfile(), 1);
    EXPECT_EQ(rig.dev->ActiveProfile(), 1);
    // These numbers are the index of the mouse, 0, not of the profile written.
    EXPECT_EQ(host.changed, std::vector<int>{0});
    EXPECT_EQ(host.written, std::vector<int>{0});
    // The window's busy mode is held around the request.
    EXPECT_EQ(host.writing, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.mouse.GarbledCount(), 0);

    const QVariantMap p = Properties();
    EXPECT_EQ(p.value("ActiveProfile").toInt(), 2);
    EXPECT_EQ(p.value("ShownProfile").toInt(), 2);
    EXPECT_EQ(IntList(p.value("DpiLevels")).value(1), 1300);
    EXPECT_EQ(p.value("Firmware").toString(), "1.00");
    EXPECT_TRUE(p.value("Plugged").toBool());
    EXPECT_EQ(p.value("Name").toString(), "ZARKEMO-4100");

    // The signal is a message of its own and may be handled later than the reply, so it gets up to
    // two seconds to arrive.
    Pump([&] { return !log.names.empty(); }, 2000);
    ASSERT_FALSE(log.names.empty());
    EXPECT_EQ(log.names[0], "WriteDone");
    EXPECT_EQ(log.args[0].value(0).toInt(), 2);

    // A full apply writes every block, without reading the mouse first.
    rig.mouse.ClearTraffic();
    ASSERT_EQ(Call(QStringLiteral("ApplyProfile"), {2, true}).type(), QDBusMessage::ReplyMessage);
    const std::vector<int> traffic = rig.mouse.TrafficCommands();
    EXPECT_EQ(std::count(traffic.begin(), traffic.end(), 3), 0);
    EXPECT_EQ(std::count(traffic.begin(), traffic.end(), 6), kBlockCount);
}

TEST_F(MouseServiceTest, SettingsAndStatusEachTakeOnlyTheirExchanges) {
    ASSERT_EQ(Call(QStringLiteral("SetSetting"), {QStringLiteral("report-rate"), 500}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(rig.mouse.Settings()[0], 2);
    EXPECT_EQ(Properties().value("ReportRate").toInt(), 500);
    ASSERT_EQ(Call(QStringLiteral("SetSetting"), {QStringLiteral("brightness"), 2}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(rig.mouse.Settings()[3], 2);
    EXPECT_EQ(Properties().value("Lighting").toByteArray().at(1), 2);
    // Cleared so that the check below counts the exchanges of Status alone: a single command, not
    // a reload of the whole mouse.
    rig.mouse.ClearTraffic();
    const QDBusMessage status = Call(QStringLiteral("Status"));
    ASSERT_EQ(status.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(status.arguments().value(0).toInt(), 500);
    EXPECT_EQ(rig.mouse.TrafficCommands(), std::vector<int>{1});
}

TEST_F(MouseServiceTest, BadRequestsAreRefusedWithTheirReasonAndNothingReachesTheMouse) {
    struct Case {
        QString member;
        QList<QVariant> args;
        QString error;
        QString text;
    };
    // Profile numbers 0 and 6 lie just outside 1..5 on either side. A rate of 300 is refused
    // although 500 is accepted elsewhere and it lies between valid rates. `text` needs to be only
    // a part of the message.
    const Case cases[] = {
        {"SelectProfile", {0}, "InvalidArgument", "1..5"},
        {"ApplyProfile", {6, false}, "InvalidArgument", "1..5"},
        {"ApplyProfileImage", {1, QByteArray(100, 'x'), false}, "InvalidArgument", "wrong length"},
        {"SetSetting", {QStringLiteral("dpi-high"), 5000}, "InvalidArgument", "400..1600"},
        {"SetSetting", {QStringLiteral("report-rate"), 300}, "InvalidArgument", "125"},
        {"SetSetting", {QStringLiteral("speed"), 7}, "InvalidArgument", "0..4"},
        {"SetSetting", {QStringLiteral("colour"), 1}, "InvalidArgument", "no setting"},
    };
    for (const Case& c : cases) {
        const QDBusMessage r = Call(c.member, c.args);
        EXPECT_EQ(r.errorName(), QString::fromLatin1(kMouseErrorPrefix) + c.error)
            << c.member.toStdString();
        EXPECT_TRUE(r.errorMessage().contains(c.text)) << r.errorMessage().toStdString();
    }
    // Unlike `busy`, which makes requests wait, a running update has them answered with an error.
    host.updating = true;
    EXPECT_EQ(Call("SelectProfile", {2}).errorName(),
              QString::fromLatin1(kMouseErrorPrefix) + "UpdateRunning");
    host.updating = false;
    rig.mouse.Unplug();
    rig.Settle();
    EXPECT_EQ(Call("Status").errorName(), QString::fromLatin1(kMouseErrorPrefix) + "NotConnected");
    EXPECT_TRUE(rig.mouse.TrafficCommands().empty());
}

TEST_F(MouseServiceTest, CallersOfAnotherUserAreRefused) {
    // The client runs as the user of this process, so allowing a different uid turns it into a
    // stranger without needing a second account.
    service->SetAllowedUid(::getuid() + 1);
    for (const QString& member : {QStringLiteral("SelectProfile"), QStringLiteral("GetAll")}) {
        // GetAll belongs to the standard properties interface, so this case shows that reading is
        // refused just as changing is.
        const bool property = member == "GetAll";
        const QDBusMessage r = property ? Call(member, {QString::fromLatin1(kMouseInterface)},
                                               QStringLiteral("org.freedesktop.DBus.Properties"))
                                        : Call(member, {2});
        EXPECT_EQ(r.errorName(), "org.freedesktop.DBus.Error.AccessDenied") << member.toStdString();
    }
    EXPECT_TRUE(rig.mouse.TrafficCommands().empty());
}

TEST_F(MouseServiceTest, RequestsWaitWhileTheWindowWritesAndRunInOrder) {
    host.busy = true;
    QDBusMessage first = QDBusMessage::createMethodCall(kMouseServiceName, MouseObjectPath(0),
                                                        kMouseInterface, "SelectProfile");
    first.setArguments({3});
    QDBusMessage second = first;
    second.setArguments({4});
    QDBusPendingCall a = client->asyncCall(first, 30000);
    QDBusPendingCall b = client->asyncCall(second, 30000);
    // A condition that is never met makes Pump run its full 300 ms, time enough for a request that
    // did not wait to show up in the checks below.
    Pump([] { return false; }, 300);
    EXPECT_FALSE(a.isFinished());
    EXPECT_TRUE(rig.mouse.TrafficCommands().empty());
    EXPECT_EQ(service->PendingRequests(), 2);
    // Nothing tells the service about the change; it has to notice by itself while events are
    // pumped.
    host.busy = false;
    Pump([&] { return a.isFinished() && b.isFinished(); });
    EXPECT_FALSE(a.isError()) << a.error().message().toStdString();
    EXPECT_FALSE(b.isError());
    // Bus number 4 is index 3. The driver, its model and the mouse must all agree on it.
    EXPECT_EQ(rig.dev->ActiveProfile(), 3);
    EXPECT_EQ(rig.dev->Model().homeProfile, 3);
    EXPECT_TRUE(rig.MouseHolds(3));
}

TEST_F(MouseServiceTest, TheIntrospectionDataIsTheInterfaceFile) {
    const QDBusMessage r =
        Call("Introspect", {}, QStringLiteral("org.freedesktop.DBus.Introspectable"));
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    const QString xml = r.arguments().value(0).toString();
    // Checked by fragments because the answer to Introspect can also describe the standard
    // interfaces.
    EXPECT_TRUE(xml.contains("<interface name=\"com.zarkemo.Zarkemo4100.Mouse\">"));
    EXPECT_TRUE(xml.contains("<method name=\"ApplyProfileImage\">"));
    EXPECT_TRUE(MouseInterfaceXml().contains("<signal name=\"AutomaticSwitch\">"));
}

}  // namespace
}  // namespace zk

#include "mouse_service_test.moc"
