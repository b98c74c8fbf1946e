// zarkemo-ctl firmware flash against zarkemo-sim on a local socket: the real programs, the socket
// backend, the real clock.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>

#include "firmware/builtin_firmware.h"
#include "firmware/firmware_image.h"

namespace zk {
namespace {

// `image` (64 KiB) as Intel HEX with 16-byte records, the bytes 0..end-1 only.
std::string ToHex(const FirmwareImage& image, size_t end) {
    // Each record is a colon, the length 10, the address, the type 00, sixteen data bytes and a
    // checksum that brings the low byte of the record's sum to zero. Sixteen FF bytes at C000 give
    // 10 + C0 + 00 = D0, plus FF0 = 10C0, low byte C0, so the record ends in 40. Type 00 adds
    // nothing to the sum. `end` must be a multiple of 16, or the last record would run past it.
    std::string text;
    char line[64];
    for (size_t a = 0; a < end; a += 16) {
        uint8_t sum = 16 + static_cast<uint8_t>(a >> 8) + static_cast<uint8_t>(a);
        int n = std::snprintf(line, sizeof line, ":10%04X00", static_cast<unsigned>(a));
        for (size_t i = 0; i < 16; ++i) {
            sum = static_cast<uint8_t>(sum + image.bytes[a + i]);
            n += std::snprintf(line + n, sizeof line - n, "%02X", image.bytes[a + i]);
        }
        std::snprintf(line + n, sizeof line - n, "%02X\n", static_cast<uint8_t>(-sum));
        text += line;
    }
    return text + ":00000001FF\n";
}

// The fill comes first so that every byte the built-in image does not cover reads as FF, and the
// sum comes last because it must cover the final bytes. A test that changes a byte afterwards has
// to compute the sum again.
FirmwareImage BuiltIn() {
    FirmwareImage image;
    image.Fill(0xFF);
    const auto bytes = BuiltInFirmwareImage();
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
    image.ComputeSum();
    return image;
}

// Gives each test its own simulator process on a socket in its own temporary folder. Ctl and
// SimCtl start short-lived programs that meet at that socket, so what one call sets up in the
// simulator is still there for the next call of the same test.
struct SimRig : ::testing::Test {
    QTemporaryDir dir;
    QString socket;
    QProcess sim;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        socket = dir.filePath("sim.sock");
        // Its log of every report goes nowhere: an unread pipe would fill up and stop it.
        sim.setStandardErrorFile(QProcess::nullDevice());
        sim.start(ZK_SIM_PROGRAM, {"--socket", socket});
        // The first output on standard output is the sign that the simulator is up; a command
        // started earlier could find no socket to connect to.
        ASSERT_TRUE(sim.waitForReadyRead(10000)) << "zarkemo-sim did not start";
    }
    void TearDown() override {
        sim.kill();
        sim.waitForFinished(5000);
    }

    // Runs zarkemo-ctl; -1 when it did not end within `ceilingMs`.
    int Ctl(const QStringList& args, QString* out = nullptr, int ceilingMs = 120000) {
        // Standard error is merged into standard output, so `out` holds messages from both. It is
        // overwritten by each call and holds the last run only.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZARKEMO_SIM_SOCKET", socket);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(ZK_CTL_PROGRAM, args);
        // A command that read standard input would get end of file here instead of waiting until
        // the ceiling.
        p.closeWriteChannel();
        if (!p.waitForFinished(ceilingMs)) {
            p.kill();
            p.waitForFinished(5000);
            ADD_FAILURE() << "zarkemo-ctl did not end within " << ceilingMs << " ms";
        }
        if (out != nullptr) {
            *out = QString::fromUtf8(p.readAll());
        }
        // A program that crashed gives -1 as well, so it cannot be mistaken for one that returned
        // an ordinary failure code.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Starts the simulator program a second time, as a client of the running one, and returns the
    // JSON object it prints. Output that is no JSON object gives an empty one, whose absent keys
    // read as false, 0 or empty text. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    QJsonObject SimCtl(const QStringList& args) {
        QProcess p;
        p.start(ZK_SIM_PROGRAM, QStringList{"--socket", socket, "ctl"} + args);
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(0, p.exitCode()) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
};

TEST_F(SimRig, BuiltInFlashLeavesTheImageInFlashAndTheMouseBackWithTheNewVersion) {
    // Sets the version the mouse reports once it is back, so the 0105 expected below can be told
    // from the version before the update.
    SimCtl({"loader-version", "0105"});
    QString out;
    // The mouse is back 100 ms after the reboot request: the program must end on its return, well
    // before the 30 s it would give a mouse that does not come back.
    ASSERT_EQ(0, Ctl({"firmware", "flash", "--builtin"}, &out, 20000)) << out.toStdString();
    EXPECT_TRUE(out.contains("Firmware update is successful.")) << out.toStdString();
    EXPECT_TRUE(out.contains("now reports firmware 0105")) << out.toStdString();

    const QJsonObject dump = SimCtl({"dump"});
    EXPECT_EQ("0105", dump.value("version").toString().toStdString());
    EXPECT_TRUE(dump.value("plugged").toBool());
    EXPECT_FALSE(dump.value("loaderPresent").toBool());
    const QByteArray flash = QByteArray::fromHex(dump.value("flash").toString().toLatin1());
    // The size has to be right before the comparison below, which reads up to offset F800. It
    // covers C000 to F7FF, 14336 bytes, and leaves the rest of the 64 KiB unchecked.
    ASSERT_EQ(0x10000, flash.size());
    const FirmwareImage image = BuiltIn();
    EXPECT_TRUE(std::equal(image.bytes.begin() + 0xC000, image.bytes.begin() + 0xF800,
                           reinterpret_cast<const uint8_t*>(flash.constData()) + 0xC000));
}

TEST_F(SimRig, ImageWithBytesOutsideTheFlashAreaIsRefusedBeforeTheLoaderStarts) {
    FirmwareImage image = BuiltIn();
    image.bytes[0x0100] = 0x00;
    // The name's last field carries this sum. Computing it again after the change keeps name and
    // content in step, so the address of the byte at 0100 is what gets the file refused.
    image.ComputeSum();
    char name[64];
    std::snprintf(name, sizeof name, "HK-QX740R-VB58LNW-191025-1.00-0101-%04X.hex", image.sum);
    const QString path = dir.filePath(name);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the command opens it.
    std::ofstream(path.toStdString()) << ToHex(image, 0xF800);

    QString out;
    EXPECT_EQ(1, Ctl({"firmware", "check", path}, &out));
    EXPECT_TRUE(out.contains("outside the flash area")) << out.toStdString();
    EXPECT_EQ(1, Ctl({"firmware", "flash", path}, &out));
    EXPECT_TRUE(out.contains("Firmware file error!")) << out.toStdString();
    EXPECT_FALSE(out.contains("Device initial")) << out.toStdString();
    // The simulator's own state backs up the messages: the mouse never left and its loader got no
    // request.
    const QJsonObject dump = SimCtl({"dump"});
    EXPECT_TRUE(dump.value("plugged").toBool());
    EXPECT_FALSE(dump.value("loaderPresent").toBool());
    EXPECT_EQ(0, dump.value("loaderRequests").toInt());
}

// A flash counts as successful only when the returned mouse can be read, so the exit code is 1
// even though the mouse came back.
TEST_F(SimRig, AReturnedMouseThatCannotBeReadFailsTheFlash) {
    // Nothing is read before the update; the returned mouse's status request gets no answer.
    SimCtl({"fault", "lose-echo", "1"});
    QString out;
    EXPECT_EQ(1, Ctl({"firmware", "flash", "--builtin"}, &out));
    EXPECT_TRUE(out.contains("reading it failed")) << out.toStdString();
    EXPECT_FALSE(out.contains("now reports firmware")) << out.toStdString();
}

TEST_F(SimRig, ReadReplyLaterThanThreeSecondsFailsTheReadBack) {
    SimCtl({"loader-fault", "late-reply"});
    QString out;
    EXPECT_EQ(1, Ctl({"firmware", "flash", "--builtin"}, &out));
    EXPECT_TRUE(out.contains("Data validation failed!")) << out.toStdString();
    // The failed read-back does not strand the mouse: it is plugged in again afterwards.
    EXPECT_TRUE(SimCtl({"dump"}).value("plugged").toBool());
}

// Walks through one recovery on the same simulator: the mouse vanishes while being programmed,
// comes back as a loader only, is refused by a plain flash and is then flashed with --loader.
TEST_F(SimRig, MouseLeftInItsLoaderIsRecoveredWithTheLoaderOption) {
    SimCtl({"loader-fault", "unplug-programming"});
    QString out;
    EXPECT_EQ(1, Ctl({"firmware", "flash", "--builtin"}, &out));
    EXPECT_TRUE(out.contains("Device disconnected!")) << out.toStdString();
    // A mouse that disappears must be reported as disconnected, not as holding wrong data.
    EXPECT_FALSE(out.contains("Data validation failed!")) << out.toStdString();

    // Plugged in again, the mouse has no firmware: only its loader appears.
    SimCtl({"plug"});
    QJsonObject dump = SimCtl({"dump"});
    EXPECT_TRUE(dump.value("waitsInLoader").toBool());
    EXPECT_TRUE(dump.value("loaderPresent").toBool());
    EXPECT_FALSE(dump.value("plugged").toBool());

    EXPECT_EQ(1, Ctl({"firmware", "flash", "--builtin"}, &out));
    EXPECT_TRUE(out.contains("waits in its loader")) << out.toStdString();
    SimCtl({"loader-version", "0101"});
    ASSERT_EQ(0, Ctl({"firmware", "flash", "--loader", "--builtin"}, &out)) << out.toStdString();
    EXPECT_TRUE(out.contains("now reports firmware 0101")) << out.toStdString();
    dump = SimCtl({"dump"});
    EXPECT_TRUE(dump.value("plugged").toBool());
    EXPECT_FALSE(dump.value("waitsInLoader").toBool());
    EXPECT_EQ("0101", dump.value("version").toString().toStdString());
}

TEST_F(SimRig, TerminationDuringTheFlashIsRefusedAndTheUpdateFinishes) {
    SimCtl({"latency", "1"});
    // Ctl only returns when the program has ended; this test has to read the output and send a
    // signal while it still runs.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZARKEMO_SIM_SOCKET", socket);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ZK_CTL_PROGRAM, {"firmware", "flash", "--builtin"});
    QByteArray out;
    // The text may arrive split over several reads, so the output is collected and searched as a
    // whole. The loop also ends when the program exits or stays silent for 30 seconds, and the
    // assertion after it then fails.
    while (!out.contains("Data written in") && p.waitForReadyRead(30000)) {
        out += p.readAll();
    }
    ASSERT_TRUE(out.contains("Data written in")) << out.toStdString();
    p.terminate();  // SIGTERM
    ASSERT_TRUE(p.waitForFinished(120000));
    out += p.readAll();
    // A program killed by the signal would show up as a crash exit, so this tells a refused signal
    // from one that took effect.
    EXPECT_EQ(QProcess::NormalExit, p.exitStatus());
    EXPECT_EQ(0, p.exitCode()) << out.toStdString();
    EXPECT_TRUE(out.contains("cannot be stopped now")) << out.toStdString();
    EXPECT_TRUE(out.contains("Firmware update is successful.")) << out.toStdString();
    EXPECT_FALSE(SimCtl({"dump"}).value("loaderPresent").toBool());
}

TEST_F(SimRig, StandInFirmwareIsNeverWrittenToARealMouse) {
    // The command below runs without the simulator's socket and could reach a mouse on this
    // computer. The assertion ends the test before the program starts if the build carries an
    // image that may be written.
    ASSERT_TRUE(BuiltInFirmwareIsStandIn());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable may be inherited from the shell that runs the tests, so it is taken out
    // explicitly.
    env.remove("ZARKEMO_SIM_SOCKET");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ZK_CTL_PROGRAM, {"firmware", "flash", "--builtin"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(1, p.exitCode());
    EXPECT_TRUE(out.contains("this build carries no firmware")) << out.toStdString();
}

}  // namespace
}  // namespace zk
