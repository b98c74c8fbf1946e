// zarkemo-ctl killed (SIGKILL) at every step of saving the configuration files, against the
// simulator program: after each cut the files are whole (the old content or the new, never a
// mix), the next start runs and leaves no temporary file, and the next apply leaves the mouse
// equal to the profile. A preloaded library (kill_at_step.c) counts the file operations and
// kills the process at the chosen one.
//
// By default every third cut-off point and every rename is tried; ZK_FAULTS_FULL=1 (set by
// scripts/faults.sh) tries all of them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>
#include <set>

#include "device/profile_files.h"

namespace zk {
namespace {

struct ProcResult {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString out;
    QString err;
};

using Snapshot = std::map<QString, QByteArray>;  // file name -> content

class SaveCrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        socket_ = dir_.filePath("sim.sock");
        config_ = dir_.filePath("config");
        StartSim();
    }
    void TearDown() override { StopSim(); }

    // A fresh simulator: the mouse as it came from the factory.
    void StartSim() {
        sim_.setProgram(ZK_SIM_PROGRAM);
        sim_.setArguments({"--socket", socket_});
        sim_.start();
        ASSERT_TRUE(sim_.waitForStarted(5000));
        ASSERT_TRUE(sim_.waitForReadyRead(10000));  // "listening on ..."
    }
    void StopSim() {
        sim_.kill();
        sim_.waitForFinished(5000);
        QFile::remove(socket_);
    }

    // zarkemo-ctl with `args`; `killAt` > 0 cuts it off at that step of writing the config folder.
    ProcResult Ctl(const QStringList& args, long killAt = 0, long* steps = nullptr) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZARKEMO_SIM_SOCKET", socket_);
        env.insert("ZARKEMO_CONFIG_DIR", config_);
        env.insert("LD_PRELOAD", ZK_KILL_AT_STEP_LIBRARY);
        // The sanitizer runtime would insist on coming first in the list of loaded libraries.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        env.insert("ZK_FAULT_DIR", config_ + "/");
        const QString stepsFile = dir_.filePath("steps");
        QFile::remove(stepsFile);
        env.insert("ZK_FAULT_STEPS_FILE", stepsFile);
        if (killAt > 0)
            env.insert("ZK_KILL_AT_STEP", QString::number(killAt));
        p.setProcessEnvironment(env);
        p.start(ZK_CTL_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        if (steps != nullptr) {
            QFile f(stepsFile);
            *steps = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLong() : -1;
        }
        return {p.exitStatus(), p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    Snapshot Files() const {
        Snapshot files;
        for (const QFileInfo& info : QDir(config_).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile f(info.filePath());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            files[info.fileName()] = f.readAll();
        }
        return files;
    }
    void Restore(const Snapshot& files) const {
        QDir(config_).removeRecursively();
        QDir().mkpath(config_);
        for (const auto& [name, bytes] : files) {
            QFile f(config_ + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }
    QJsonObject Dump() {
        QProcess p;
        p.start(ZK_SIM_PROGRAM, {"--socket", socket_, "ctl", "dump"});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    QTemporaryDir dir_;
    QString socket_;
    QString config_;
    QProcess sim_;
};

QByteArray Hex(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()))
        .toHex();
}

bool FullMatrix() {
    const char* full = std::getenv("ZK_FAULTS_FULL");
    return full != nullptr && std::string(full) == "1";
}

TEST_F(SaveCrashTest, ApplyCutOffAtEveryStepOfSavingLosesNoFile) {
    // A configuration with an edit that the apply saves: profile 3 gets a DPI the mouse never had.
    ASSERT_EQ(Ctl({"device", "read"}).code, 0);
    const auto p3path = std::filesystem::path(config_.toStdString()) / "Default3.QX740R";
    ProfileFileResult p3 = ReadProfileFile(p3path);
    ASSERT_TRUE(p3.valid());
    p3.image.settings.setDpiValue(0, 1600);
    p3.image.settings.seal();
    ASSERT_TRUE(WriteProfileFile(p3path, p3.image));
    const Snapshot before = Files();

    // The uncut apply: how many steps its saving has, and what the files hold afterwards.
    long steps = 0;
    const ProcResult clean = Ctl({"device", "apply", "3"}, 0, &steps);
    ASSERT_EQ(clean.code, 0) << clean.err.toStdString();
    ASSERT_GT(steps, 5);
    const Snapshot after = Files();
    ASSERT_NE(before, after);

    std::set<long> cuts;
    for (long step = 1; step <= steps; ++step) {
        if (FullMatrix() || step % 3 == 1 || step == steps)
            cuts.insert(step);
    }
    int killed = 0;
    for (long cut : cuts) {
        SCOPED_TRACE("cut off before step " + std::to_string(cut) + " of " + std::to_string(steps));
        // The files and the mouse as they were before the uncut apply.
        Restore(before);
        StopSim();
        StartSim();
        const ProcResult r = Ctl({"device", "apply", "3"}, cut);
        ASSERT_EQ(r.status, QProcess::CrashExit) << "not cut off: " << r.out.toStdString();
        ++killed;

        // Every file is whole: the old content or the new. Temporary files may remain.
        for (const auto& [name, bytes] : Files()) {
            if (name.contains(".tmp-"))
                continue;
            const bool old = before.count(name) && before.at(name) == bytes;
            const bool fresh = after.count(name) && after.at(name) == bytes;
            EXPECT_TRUE(old || fresh) << name.toStdString() << " is torn";
        }
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(QFile::exists(config_ + "/" + name)) << name.toStdString() << " lost";

        // The next start cleans up and completes the apply.
        const ProcResult again = Ctl({"device", "apply", "3"});
        ASSERT_EQ(again.code, 0) << again.err.toStdString();
        for (const QString& name : QDir(config_).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.contains(".tmp-")) << name.toStdString() << " left behind";
        const ProfileFileResult applied = ReadProfileFile(p3path);
        ASSERT_TRUE(applied.valid());
        EXPECT_EQ(applied.image.settings.dpiValue(0), 1600);
        const QJsonObject dump = Dump();
        EXPECT_EQ(dump.value("settings").toString().toLatin1(), Hex(applied.image.settings.bytes));
        EXPECT_EQ(dump.value("buttons").toString().toLatin1(), Hex(applied.image.deviceImage));
    }
    std::printf("save cut-off cases: %d of %ld steps\n", killed, steps);
}

}  // namespace
}  // namespace zk
