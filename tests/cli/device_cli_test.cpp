// zarkemo-ctl's device commands against the simulator program, both run as real processes.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "device/preset_assignments.h"
#include "device/profile_files.h"
#include "device/profile_model.h"
#include "macro/macro_store.h"

namespace zk {
namespace {

// The exit codes these tests expect: 0 for success, 1 when the mouse or a file fails the command,
// 2 for refused arguments, 3 when another program keeps the mouse.
struct ProcResult {
    int code = -1;
    QString out;
    QString err;
};

// Each test gets its own folder with the socket and the configuration in it, so tests share no
// state. The simulator is not started in SetUp, because one test needs it to begin unplugged.
class DeviceCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        socket_ = dir_.filePath("sim.sock");
        config_ = dir_.filePath("config");
    }
    // A test that stops at a failed assertion also ends here, so the simulator is stopped in this
    // place. The wait lets the process end before the folder with its socket is removed.
    void TearDown() override {
        if (sim_.state() != QProcess::NotRunning) {
            sim_.kill();
            sim_.waitForFinished(5000);
        }
    }

    void StartSim(QStringList extra = {}) {
        sim_.setProgram(ZK_SIM_PROGRAM);
        sim_.setArguments(QStringList{"--socket", socket_} + extra);
        sim_.start();
        ASSERT_TRUE(sim_.waitForStarted(5000));
        // A started process need not have its socket yet. Its first line of output is the sign
        // that commands can connect; without this wait the first one could come too early.
        ASSERT_TRUE(sim_.waitForReadyRead(5000));  // "listening on ..."
    }

    // The commands' environment: the simulator, a private configuration folder, and a session
    // bus that is not there (no running program's service is used).
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZARKEMO_SIM_SOCKET", socket_);
        env.insert("ZARKEMO_CONFIG_DIR", config_);
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir_.filePath("no-bus"));
        return env;
    }
    // Blocks until the program ends, so it does not suit commands that must run beside others;
    // those tests use a QProcess of their own. The 60 s limit has to stay above the waits inside
    // the commands, such as the 5000 ms echo timeout.
    ProcResult Exec(const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Puts "device" in front, so commands of another group, such as the firmware update, have to
    // go through Exec.
    ProcResult Ctl(const QStringList& args) {
        return Exec(ZK_CTL_PROGRAM, QStringList{"device"} + args);
    }
    // Runs the simulator program a second time, as a client that steers the running one through
    // the same socket.
    ProcResult SimCtl(const QStringList& args) {
        return Exec(ZK_SIM_PROGRAM, QStringList{"--socket", socket_, "ctl"} + args);
    }
    QJsonObject Dump() {
        const ProcResult r = SimCtl({"dump"});
        // Output that is not JSON would parse into an empty object, and its missing traffic would
        // look just like a mouse that was not asked anything. The exit code tells the two apart.
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

    // Declared before the process, so it is destroyed after it and the folder outlives the
    // simulator.
    QTemporaryDir dir_;
    QString socket_;
    QString config_;
    QProcess sim_;
};

// Two lower-case digits for each byte, the form in which the simulator's dump gives its memory.
QByteArray Hex(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()))
        .toHex();
}

TEST_F(DeviceCliTest, ReadThenApplyLeavesProfile2InTheMouse) {
    StartSim();
    ProcResult r = Ctl({"list"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("3c5a:2e47")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("firmware 1.00  supported")) << r.out.toStdString();

    r = Ctl({"read", "--json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8()).object().value("name").toString(),
              "PROFILE1");

    // Profile 2 differs from what the mouse holds: a DPI the mouse never had.
    ProfileFileResult p2 =
        ReadProfileFile(std::filesystem::path(config_.toStdString()) / "Default2.QX740R");
    // The test has written no profile 2 itself, yet expects a valid one after the commands above.
    ASSERT_TRUE(p2.Valid());
    p2.image.settings.SetDpiValue(1, 1200);
    // The settings carry a sum over their bytes, so sealing has to come after the last change.
    p2.image.settings.Seal();
    ASSERT_TRUE(WriteProfileFile(std::filesystem::path(config_.toStdString()) / "Default2.QX740R",
                                 p2.image));

    r = Ctl({"apply", "2"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Read again because apply saves the profile too; the mouse must match the file as it is now.
    p2 = ReadProfileFile(std::filesystem::path(config_.toStdString()) / "Default2.QX740R");
    ASSERT_TRUE(p2.Valid());
    const QJsonObject dump = Dump();
    // Compared with the simulator's own memory and not with what the command reports about it.
    EXPECT_EQ(dump.value("settings").toString().toLatin1(), Hex(p2.image.settings.bytes));
    EXPECT_EQ(dump.value("buttons").toString().toLatin1(), Hex(p2.image.deviceImage));
    // The new DPI is still in the file, so apply did not replace it with the value the mouse held
    // before.
    EXPECT_EQ(p2.image.settings.DpiValue(1), 1200);

    r = Ctl({"status"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("active profile: 2")) << r.out.toStdString();
}

TEST_F(DeviceCliTest, SetWritesTheReportRateAndLightingAsExactBytes) {
    StartSim();
    ProcResult r = Ctl({"set", "--report-rate", "1000", "--brightness", "3", "--speed", "2",
                        "--colour-cycle", "off"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              "profile 1: report rate 1000 Hz, colour cycle off, brightness 3, lighting "
              "speed 2\n");
    // The factory settings with rate code 1, colour cycle 0, brightness 3, speed 2 and their sum.
    EXPECT_EQ(Dump().value("settings").toString(),
              "0100000302019001ffff00014006"
              "00ff00000a0a00163a");
    const ProfileFileResult p1 =
        ReadProfileFile(std::filesystem::path(config_.toStdString()) / "Default1.QX740R");
    ASSERT_TRUE(p1.Valid());
    // The same bytes as in the mouse: set has to keep the saved profile and the device in step.
    EXPECT_EQ(Hex(p1.image.settings.bytes), "0100000302019001ffff0001400600ff00000a0a00163a");

    r = Ctl({"status"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(
        r.out.contains("report rate: 1000 Hz\ncolour cycle: off\nbrightness: 3\n"
                       "lighting speed: 2\n"))
        << r.out.toStdString();

    // Refused before the mouse is asked anything.
    ASSERT_EQ(SimCtl({"clear-traffic"}).code, 0);
    struct Case {
        QStringList args;
        const char* message;
    };
    // A valid brightness beside a wrong speed does not help: the command is refused as a whole.
    // The value -1 fails as a number, before the range check that catches 5. No options at all is
    // an error too, not a silent success.
    const Case refused[] = {
        {{"--report-rate", "300"}, "the report rate must be 1000, 500, 250 or 125 Hz, not 300"},
        {{"--brightness", "5"}, "the brightness must be 0..4, not 5"},
        {{"--speed", "7", "--brightness", "1"}, "the lighting speed must be 0..4, not 7"},
        {{"--brightness", "-1"}, "--brightness needs a whole number, not \"-1\""},
        {{"--report-rate", "fast"}, "--report-rate needs a whole number, not \"fast\""},
        {{"--colour-cycle", "yes"}, "--colour-cycle takes on or off, not \"yes\""},
        {{}, "nothing to set"},
    };
    for (const Case& c : refused) {
        r = Ctl(QStringList{"set"} + c.args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_TRUE(Dump().value("traffic").toArray().isEmpty());
}

TEST_F(DeviceCliTest, NoMouseUnsupportedFirmwareAndLostEchoesFail) {
    StartSim({"--unplugged"});
    ProcResult r = Ctl({"read"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("no ZARKEMO-4100 found")) << r.err.toStdString();

    // The version is set while the mouse is still unplugged, so the next command meets it with
    // this firmware from the start. The command shows 19A as 1.9A.
    ASSERT_EQ(SimCtl({"version", "19A"}).code, 0);
    ASSERT_EQ(SimCtl({"plug"}).code, 0);
    r = Ctl({"apply", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("1.9A is not supported")) << r.err.toStdString();
    // An unsupported version is refused before anything is exchanged, so apply cannot leave such a
    // mouse half written.
    EXPECT_TRUE(Dump().value("traffic").toArray().isEmpty());

    // Back to a version that passes the check; otherwise read would stop there and not reach the
    // lost echo.
    ASSERT_EQ(SimCtl({"version", "0150"}).code, 0);
    ASSERT_EQ(SimCtl({"fault", "lose-echo"}).code, 0);
    r = Ctl({"read"});  // waits out the 5000 ms echo timeout
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("reading the mouse failed")) << r.err.toStdString();

    // A profile number out of range is an argument error, hence 2 and not the 1 of the failures
    // above.
    EXPECT_EQ(Ctl({"apply", "9"}).code, 2);
}

TEST_F(DeviceCliTest, AMouseThisUserMayNotOpenNamesTheUdevRuleAndTheCommandThatInstallsIt) {
    StartSim();
    ASSERT_EQ(SimCtl({"access", "none"}).code, 0);
    ProcResult r = Ctl({"list"});
    // Listing a mouse that cannot be opened is still a success: the mouse goes to the output and
    // the advice to the error channel. The read below needs the device open and therefore fails.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("3c5a:2e47")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("(no access)")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("the udev rule 70-zarkemo-4100.rules is missing"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("sudo udevadm control --reload && sudo udevadm trigger"))
        << r.err.toStdString();

    r = Ctl({"read"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("is connected, but you have no access")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("udevadm trigger")) << r.err.toStdString();

    // The HID interface opens but USB transfers are refused: the update stops at once with the
    // same advice instead of waiting for a loader that cannot come.
    ASSERT_EQ(SimCtl({"access", "hid-only"}).code, 0);
    QElapsedTimer took;
    took.start();
    // Called through Exec because the command belongs to the firmware group.
    r = Exec(ZK_CTL_PROGRAM, {"firmware", "flash", "--builtin"});
    EXPECT_EQ(r.code, 1);
    EXPECT_LT(took.elapsed(), 25000);
    EXPECT_TRUE(r.err.contains("the udev rule 70-zarkemo-4100.rules is missing"))
        << r.err.toStdString();
    // The refused update must leave the mouse connected as it was.
    EXPECT_TRUE(Dump().value("plugged").toBool());

    // The simulator keeps running, so the next list must look at the access afresh and drop both
    // the mark and the advice.
    ASSERT_EQ(SimCtl({"access", "full"}).code, 0);
    r = Ctl({"list"});
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(r.out.contains("no access")) << r.out.toStdString();
    EXPECT_FALSE(r.err.contains("udev")) << r.err.toStdString();
}

TEST_F(DeviceCliTest, WatchPrintsWhatHappensOnTheMouse) {
    StartSim();
    // Watch has to run while other commands cause events, so it gets its own process instead of
    // the blocking Exec.
    QProcess watch;
    watch.setProcessEnvironment(Environment());
    watch.start(ZK_CTL_PROGRAM, {"device", "watch", "--max-events", "3"});
    // The first line shows that watch is ready; an event caused before it could be missed. The
    // line is left unread here and becomes part of the output collected at the end.
    ASSERT_TRUE(watch.waitForReadyRead(30000));  // "watching ..."
    ASSERT_EQ(SimCtl({"dpi-button"}).code, 0);
    ASSERT_EQ(SimCtl({"button-action", "7"}).code, 0);
    ASSERT_EQ(SimCtl({"unplug"}).code, 0);
    // No signal is needed: the DPI press, the button action and the unplugging are the three
    // events after which watch ends by itself.
    ASSERT_TRUE(watch.waitForFinished(30000));
    const QString out = QString::fromUtf8(watch.readAllStandardOutput());
    EXPECT_EQ(watch.exitCode(), 0);
    EXPECT_TRUE(out.contains("status: report rate code 8, dpi level 1")) << out.toStdString();
    EXPECT_TRUE(out.contains("button action: 7")) << out.toStdString();
    EXPECT_TRUE(out.contains("unplugged")) << out.toStdString();
}

// A command exchanges only what it needs with the mouse: the status alone, or a full write
// without reading first; the profile command reads (to send only what changed) and writes.
TEST_F(DeviceCliTest, CommandsExchangeOnlyWhatTheyNeed) {
    StartSim();
    struct Case {
        QStringList args;
        int reads;   // command 3
        int writes;  // command 2 (a write session)
        int total;
    };
    // A total of -1 is not checked: profile sends just what differs, so its length depends on the
    // contents. The full apply has to show no read and a single write session within its 83
    // exchanges.
    const Case cases[] = {
        {{"status"}, 0, 0, 1},
        {{"apply", "2", "--full"}, 0, 1, 83},
        {{"profile", "3"}, 71, 1, -1},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since the counts are meant for one command and the traffic would
        // otherwise add up.
        ASSERT_EQ(SimCtl({"clear-traffic"}).code, 0);
        const ProcResult r = Ctl(c.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        std::vector<int> traffic;
        for (const QJsonValue& v : Dump().value("traffic").toArray()) {
            traffic.push_back(v.toInt());
        }
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(std::count(traffic.begin(), traffic.end(), 3), c.reads) << what;
        EXPECT_EQ(std::count(traffic.begin(), traffic.end(), 2), c.writes) << what;
        if (c.total >= 0) {
            EXPECT_EQ(static_cast<int>(traffic.size()), c.total) << what;
        }
    }
    // The cases ran in order on one mouse, so the profile chosen by the last of them is the active
    // one.
    const ProcResult status = Ctl({"status"});
    EXPECT_TRUE(status.out.contains("active profile: 3")) << status.out.toStdString();
}

// Without the program, a command holds the mouse for its whole run: a second command waits for
// it, and says so; when the first keeps it too long, the second gives up without touching it.
TEST_F(DeviceCliTest, ASecondCommandWaitsForTheMouseThatTheFirstHolds) {
    StartSim();
    QProcess watch;
    watch.setProcessEnvironment(Environment());
    // Without a limit on events this watch holds the mouse until the test ends it.
    watch.start(ZK_CTL_PROGRAM, {"device", "watch"});
    ASSERT_TRUE(watch.waitForReadyRead(30000));  // "watching ..."
    // Removes what watch exchanged while starting, so that the empty traffic below proves that the
    // waiting command stayed away from the mouse.
    ASSERT_EQ(SimCtl({"clear-traffic"}).code, 0);

    const ProcResult held = Ctl({"status"});
    // Code 3 sets a held mouse apart from a failed one, so a script can try again later.
    EXPECT_EQ(held.code, 3);
    EXPECT_TRUE(held.err.contains("the mouse is in use by another program; waiting"))
        << held.err.toStdString();
    EXPECT_TRUE(held.err.contains("still in use by another program; nothing was done"))
        << held.err.toStdString();
    EXPECT_TRUE(Dump().value("traffic").toArray().isEmpty());

    // This time the holder must end while the second command is still waiting, so that command
    // cannot run through the blocking helper.
    QProcess status;
    status.setProcessEnvironment(Environment());
    // waitForReadyRead watches just the current read channel, and the notice comes on the error
    // channel.
    status.setReadChannel(QProcess::StandardError);
    status.start(ZK_CTL_PROGRAM, {"device", "status"});
    ASSERT_TRUE(status.waitForReadyRead(30000));  // the waiting notice
    // Sent once the notice is there, so status is known to be waiting when the mouse becomes free.
    // It must then go on by itself and succeed.
    watch.terminate();
    ASSERT_TRUE(watch.waitForFinished(30000));
    ASSERT_TRUE(status.waitForFinished(30000));
    EXPECT_EQ(status.exitCode(), 0) << status.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(status.readAllStandardOutput()).contains("active profile: 1"));
    // The change of holder must not mix the exchanges of the two processes at the mouse.
    EXPECT_EQ(Dump().value("garbled").toInt(), 0);
}

// The returned mouse is read from inside the device-change handler: its answers must keep
// arriving while that handler waits for them.
TEST_F(DeviceCliTest, WatchReadsTheReturnedMouseAfterAReplug) {
    StartSim();
    QProcess watch;
    watch.setProcessEnvironment(Environment());
    // Events: unplugged, the status answer of the arrival read, plugged in, the DPI press.
    watch.start(ZK_CTL_PROGRAM, {"device", "watch", "--max-events", "4"});
    ASSERT_TRUE(watch.waitForReadyRead(30000));  // "watching ..."
    ASSERT_EQ(SimCtl({"unplug"}).code, 0);
    ASSERT_EQ(SimCtl({"plug"}).code, 0);
    QString out;
    // One wait may bring just part of the output, so the pieces are gathered until the arrival is
    // reported. Reading empties the buffer, which is why out has to keep them all.
    while (!out.contains("plugged in")) {
        ASSERT_TRUE(watch.waitForReadyRead(30000)) << out.toStdString();
        out += QString::fromUtf8(watch.readAllStandardOutput());
    }
    // Pressed after the arrival was reported, so it is the fourth event and cannot fall into the
    // read of the returned mouse.
    ASSERT_EQ(SimCtl({"dpi-button"}).code, 0);
    ASSERT_TRUE(watch.waitForFinished(30000));
    out += QString::fromUtf8(watch.readAllStandardOutput());
    EXPECT_EQ(watch.exitCode(), 0);
    EXPECT_TRUE(
        out.contains("unplugged\nstatus: report rate code 8, dpi level 0\n"
                     "plugged in: read into profile 1\n"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("status: report rate code 8, dpi level 1")) << out.toStdString();
    // The whole read went out once more, and nothing was written.
    const QJsonArray traffic = Dump().value("traffic").toArray();
    // A whole read is 72 exchanges: one of command 1 and 71 of command 3. The read at the start
    // and the one after the replug make 144.
    EXPECT_EQ(traffic.size(), 2 * 72);
    for (const QJsonValue& v : traffic) {
        EXPECT_TRUE(v.toInt() == 1 || v.toInt() == 3) << v.toInt();
    }
}

TEST_F(DeviceCliTest, AProfileFileThatCannotBeSavedFailsTheApply) {
    StartSim();
    // A folder under the profile's file name makes saving fail whatever rights the user has.
    ASSERT_TRUE(QDir().mkpath(config_ + "/Default1.QX740R"));
    const ProcResult r = Ctl({"apply", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("cannot save")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Default1.QX740R")) << r.err.toStdString();
    // Success must not be reported when the file was not saved, even though the mouse has taken
    // the profile.
    EXPECT_FALSE(r.out.contains("applied")) << r.out.toStdString();
    // The mouse was written all the same: the session ended with command 7.
    const QJsonArray traffic = Dump().value("traffic").toArray();
    ASSERT_FALSE(traffic.isEmpty());
    EXPECT_EQ(traffic.last().toInt(), 7);
}

TEST_F(DeviceCliTest, ReadKeepsTheMousesMacroInTheMacroStore) {
    StartSim();
    // A profile with a macro on button 3 goes to the mouse.
    ProfileImage image = MakeFactoryImage(0);
    ButtonAssignment macro = PresetAssignment(kPresetMacro);
    // Three events of two bytes each, which gives the 6 used bytes checked at the end.
    const MacroEvent events[] = {0x0015, 0xC064, 0x4015};
    for (std::size_t i = 0; i < 3; ++i) {
        macro.SetEvent(i, events[i]);
    }
    macro.SetEventCount(3);
    // Slots count from 0, so index 2 is button 3.
    image.slots[2].assignment = macro;
    // Lies outside the configuration folder, so apply has to be given it by path.
    const std::string file = dir_.filePath("macro.QX740R").toStdString();
    ASSERT_TRUE(WriteProfileFile(file, image));
    ProcResult r = Ctl({"apply", "1", "--file", QString::fromStdString(file)});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Clears a store that apply may have left, so the macro found below can come just from the
    // read. A missing file does no harm here.
    QFile::remove(config_ + "/macro.qor");

    r = Ctl({"read"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    MacroStore store(config_.toStdString());
    ASSERT_TRUE(store.Load(false));
    // Exactly one: the read must not store the macro twice.
    ASSERT_EQ(store.Count(), 1);
    EXPECT_EQ(store.Slot(0).assignment.UsedEventBytes().size(), 6u);
    EXPECT_EQ(store.Slot(0).assignment.Event(1), 0xC064);
    // The name has to be filled in, because the profile refers to the stored macro by it, as the
    // last check shows.
    EXPECT_FALSE(store.Slot(0).header.Name().empty());
    // The profile's slot carries the store's name.
    const ProfileFileResult p1 =
        ReadProfileFile(std::filesystem::path(config_.toStdString()) / "Default1.QX740R");
    EXPECT_EQ(p1.image.slots[2].header.Name(), store.Slot(0).header.Name());
}

}  // namespace
}  // namespace zk
