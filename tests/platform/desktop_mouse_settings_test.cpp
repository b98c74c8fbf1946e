// Desktop mouse settings: KDE's kdeglobals, GNOME's settings through the real gsettings program
// (on a private key-file backend), and no desktop at all.
#include "platform/event_wait.h"
#include "platform/linux/desktop_mouse_settings_linux.h"
#include "platform/linux/kde_settings_notice.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDBusConnection>
#include <QProcess>
#include <QtGlobal>
#include <filesystem>

namespace zk {

// Receives KDE's settings-change signal on a private bus.
class KdeNoticeListener : public QObject {
    Q_OBJECT
  public:
    int notices = 0;
    // The test expects 3 and 0, so a field that still holds -1 shows that no signal arrived.
    int type = -1;
    int category = -1;
  public Q_SLOTS:
    // The D-Bus connection finds this slot through its text signature, so the name and the two int
    // parameters must match the SLOT() string in the test below.
    void notifyChange(int changeType, int arg) {
        ++notices;
        type = changeType;
        category = arg;
    }
};

namespace {

TEST(KdeMouseSettings, WritesTheKdeSectionAndKeepsTheRestOfTheFile) {
    test::TempDir dir;
    const auto file = dir / "kdeglobals";
    // ColorScheme lies in another section and SingleClick in the same one; both must survive the
    // writes.
    test::WriteText(file, "[General]\nColorScheme=Breeze\n\n[KDE]\nSingleClick=false\n");
    int notices = 0;
    KdeMouseSettings settings(file, [&] { ++notices; });
    // A key that is absent from the file gives no value rather than a default.
    EXPECT_FALSE(settings.DoubleClickTimeMs().has_value());
    EXPECT_TRUE(settings.SetDoubleClickTimeMs(550));
    EXPECT_TRUE(settings.SetWheelScrollLines(7));
    EXPECT_EQ(settings.DoubleClickTimeMs(), 550);
    EXPECT_EQ(settings.WheelScrollLines(), 7);
    const std::string text = test::ReadText(file);
    EXPECT_NE(text.find("ColorScheme=Breeze"), std::string::npos);
    EXPECT_NE(text.find("SingleClick=false"), std::string::npos);
    EXPECT_NE(text.find("DoubleClickInterval=550"), std::string::npos);
    EXPECT_NE(text.find("WheelScrollLines=7"), std::string::npos);
    // One notice for each changed value: 550 for the double click and 7 for the wheel.
    EXPECT_EQ(2, notices);

    // The same values again: the file is not rewritten and nobody is told.
    const auto stamp = std::filesystem::last_write_time(file);
    // With the time set back by an hour, a rewrite would show even where the file system keeps
    // coarse time stamps. The time is then read again, because the file system may round what was
    // set.
    std::filesystem::last_write_time(file, stamp - std::chrono::hours(1));
    const auto old = std::filesystem::last_write_time(file);
    EXPECT_TRUE(settings.SetDoubleClickTimeMs(550));
    EXPECT_TRUE(settings.SetWheelScrollLines(7));
    EXPECT_EQ(std::filesystem::last_write_time(file), old);
    EXPECT_EQ(2, notices);
}

// Running KDE programs hear of the change on the session bus as KDE's own settings module tells
// them: notifyChange(SettingsChanged = 3, SETTINGS_MOUSE = 0) on /KGlobalSettings.
TEST(KdeMouseSettings, TheNoticeReachesListenersOnTheSessionBus) {
    QProcess daemon;
    // A private bus keeps the test off the user's session. --nofork leaves the daemon as this
    // QProcess's own child, so terminate() reaches it, and --print-address=1 writes the address to
    // standard output, where it is read below.
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForStarted(5000)) << "dbus-daemon (scripts/install-deps.sh) missing";
    ASSERT_TRUE(daemon.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        // Two separate connections, so the signal really travels through the bus. The enclosing
        // block ends their lifetime before disconnectFromBus, which cannot close a connection
        // while a QDBusConnection object still refers to it.
        QDBusConnection sender = QDBusConnection::connectToBus(address, "zk-sender");
        QDBusConnection receiver = QDBusConnection::connectToBus(address, "zk-receiver");
        ASSERT_TRUE(sender.isConnected());
        KdeNoticeListener listener;
        // Subscribing has to come before the write, since the bus does not keep signals for late
        // listeners. The empty service name accepts the signal from whichever sender emits it.
        ASSERT_TRUE(receiver.connect(QString(), "/KGlobalSettings", "org.kde.KGlobalSettings",
                                     "notifyChange", &listener, SLOT(notifyChange(int, int))));

        test::TempDir dir;
        KdeMouseSettings settings(dir / "kdeglobals", [&] { SendKdeMouseSettingsNotice(sender); });
        ASSERT_TRUE(settings.SetDoubleClickTimeMs(420));
        EXPECT_TRUE(EventWait().WaitUntil([&] { return listener.notices == 1; }, 10000));
        EXPECT_EQ(3, listener.type);
        EXPECT_EQ(0, listener.category);
    }
    QDBusConnection::disconnectFromBus("zk-sender");
    QDBusConnection::disconnectFromBus("zk-receiver");
    daemon.terminate();
    daemon.waitForFinished(5000);
}

TEST(KdeMouseSettings, AMissingFileIsCreatedButNotItsFolder) {
    test::TempDir dir;
    KdeMouseSettings fresh(dir / "kdeglobals", [] {});
    EXPECT_TRUE(fresh.SetWheelScrollLines(3));
    EXPECT_EQ(fresh.WheelScrollLines(), 3);
    // The parent folder is absent, so the write fails and the setter reports it.
    KdeMouseSettings nowhere(dir / "missing" / "kdeglobals", [] {});
    EXPECT_FALSE(nowhere.SetWheelScrollLines(3));
}

TEST(GnomeMouseSettings, DoubleClickTimeThroughGsettingsAndNoWheelLines) {
    test::TempDir dir;
    // A key-file backend in a private folder: the user's settings are never touched.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    // gsettings runs as a child process and inherits these variables, so they must be set before
    // the first read.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.path().string()));
    GnomeMouseSettings settings;
    const auto before = settings.DoubleClickTimeMs();
    ASSERT_TRUE(before.has_value()) << "gsettings or the GNOME schemas are missing";
    // The new value must differ from the present one, or reading it back would prove nothing: 640
    // becomes 650, and other values become 640.
    const int wanted = *before == 640 ? 650 : 640;
    EXPECT_TRUE(settings.SetDoubleClickTimeMs(wanted));
    EXPECT_EQ(settings.DoubleClickTimeMs(), wanted);
    // Shows that the write landed in the private folder and not in the user's own settings.
    EXPECT_TRUE(std::filesystem::exists(dir / "glib-2.0" / "settings" / "keyfile"));
    // GNOME offers no wheel line setting here, so the getter has no value and the setter refuses.
    EXPECT_FALSE(settings.WheelScrollLines().has_value());
    EXPECT_FALSE(settings.SetWheelScrollLines(5));
    qunsetenv("GSETTINGS_BACKEND");
    qunsetenv("XDG_CONFIG_HOME");

    // A program that cannot be started ends in an empty value and a false result, the same answers
    // as for an unsupported setting.
    GnomeMouseSettings missing("/nonexistent/gsettings");
    EXPECT_FALSE(missing.DoubleClickTimeMs().has_value());
    EXPECT_FALSE(missing.SetDoubleClickTimeMs(500));
}

TEST(DesktopMouseSettings, TheDesktopIsChosenFromItsName) {
    test::TempDir dir;
    struct Case {
        const char* currentDesktop;
        const char* chosen;
    };
    // The name may be a colon-separated list, as in XDG_CURRENT_DESKTOP: "ubuntu:GNOME" is matched
    // through its second entry. Unknown and empty names both give "none".
    const Case cases[] = {{"KDE", "KDE"},
                          {"ubuntu:GNOME", "GNOME"},
                          {"GNOME-Flashback:GNOME", "GNOME"},
                          {"XFCE", "none"},
                          {"", "none"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CreateDesktopMouseSettingsFor(c.currentDesktop, dir.path())->DesktopName(),
                  c.chosen)
            << c.currentDesktop;
    }
    // An unknown desktop still yields an object, so callers can use it without a null check; it
    // has no values and refuses writes.
    const auto none = CreateDesktopMouseSettingsFor("XFCE", dir.path());
    EXPECT_FALSE(none->DoubleClickTimeMs().has_value());
    EXPECT_FALSE(none->SetDoubleClickTimeMs(500));
    EXPECT_FALSE(none->SetWheelScrollLines(3));
    // Neither the KDE choice in the loop nor the refused writes may leave a file in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace zk

#include "desktop_mouse_settings_test.moc"
