// Every zarkemo-ctl command that reads a file refuses a FIFO at once instead of waiting for a
// writer, whether the FIFO is given on the command line or sits in the configuration folder.
// The programs run as real processes with a ceiling, so a reader that blocks fails the test
// instead of hanging it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>

namespace zk {
namespace {

struct ProcResult {
    bool finished = false;
    int code = -1;
    QString err;
};

class FileReaderCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        socket_ = dir_.filePath("sim.sock");
        config_ = dir_.filePath("config");
        std::filesystem::create_directories(config_.toStdString());
        fifo_ = dir_.filePath("given.fifo");
        ASSERT_EQ(0, ::mkfifo(fifo_.toLocal8Bit().constData(), 0600));
    }
    void TearDown() override {
        if (sim_.state() != QProcess::NotRunning) {
            sim_.kill();
            sim_.waitForFinished(5000);
        }
    }

    void StartSim() {
        sim_.setProgram(ZK_SIM_PROGRAM);
        sim_.setArguments({"--socket", socket_});
        sim_.start();
        ASSERT_TRUE(sim_.waitForStarted(5000));
        ASSERT_TRUE(sim_.waitForReadyRead(5000));  // "listening on ..."
    }

    ProcResult Ctl(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZARKEMO_SIM_SOCKET", socket_);
        env.insert("ZARKEMO_CONFIG_DIR", config_);
        p.setProcessEnvironment(env);
        p.start(ZK_CTL_PROGRAM, args);
        ProcResult r;
        r.finished = p.waitForFinished(30000);
        if (!r.finished) {
            p.kill();
            p.waitForFinished(5000);
        }
        r.code = p.exitCode();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QTemporaryDir dir_;
    QString socket_;
    QString config_;
    QString fifo_;
    QProcess sim_;
};

TEST_F(FileReaderCliTest, AFifoGivenAsAnyFileIsRefusedAtOnce) {
    StartSim();
    const QString hexFifo = dir_.filePath("HK-QX740R-VB58LNW-191025-1.00-0100-86F2.hex");
    ASSERT_EQ(0, ::mkfifo(hexFifo.toLocal8Bit().constData(), 0600));
    const QList<QStringList> commands = {
        {"profile", "check", fifo_},
        {"profile", "show", fifo_},
        {"profile", "show", fifo_, "--json"},
        {"macro", "show", fifo_},
        {"macro-store", "show", fifo_},
        {"firmware", "check", hexFifo},
        {"device", "apply", "1", "--file", fifo_},
    };
    for (const QStringList& args : commands) {
        const ProcResult r = Ctl(args);
        ASSERT_TRUE(r.finished) << args.join(' ').toStdString() << " blocked";
        EXPECT_EQ(1, r.code) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        if (args[0] != "macro" && args[0] != "macro-store") {
            EXPECT_TRUE(r.err.contains("not a regular file (a FIFO)"))
                << args.join(' ').toStdString() << ": " << r.err.toStdString();
        }
    }
}

TEST_F(FileReaderCliTest, AFifoInTheConfigurationFolderBlocksNothing) {
    StartSim();
    const std::filesystem::path config = config_.toStdString();
    ASSERT_EQ(0, ::mkfifo((config / "Default3.QX740R").c_str(), 0600));
    ASSERT_EQ(0, ::mkfifo((config / "macro.qor").c_str(), 0600));
    ASSERT_EQ(0, ::mkfifo((config / "Config_QX740R.ini").c_str(), 0600));

    ProcResult r = Ctl({"device", "list"});
    ASSERT_TRUE(r.finished) << "device list blocked";
    EXPECT_EQ(0, r.code) << r.err.toStdString();
    // The FIFO is no file to replace: it stays, the factory profile lives in memory only.
    EXPECT_TRUE(std::filesystem::is_fifo(config / "Default3.QX740R"));

    r = Ctl({"macro-store", "show"});
    ASSERT_TRUE(r.finished) << "macro-store show blocked";
    EXPECT_EQ(1, r.code) << r.err.toStdString();
}

}  // namespace
}  // namespace zk
