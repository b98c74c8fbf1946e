// The programs under test as separate processes: a fresh simulator (zarkemo-sim) per case on
// its own socket, zarkemo-ctl against it with a throw-away configuration folder, the
// simulator's control commands and its dump, and snapshots of the configuration folder.
#pragma once

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <map>
#include <span>
#include <string>

namespace zk {

struct ProcResult {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString out;
    QString err;
};

using Snapshot = std::map<QString, QByteArray>;  // file name -> content

inline QByteArray Hex(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()))
        .toHex();
}

// True when scripts/faults.sh runs the whole matrix; CI runs a sample of each table.
inline bool FullMatrix() {
    const char* full = std::getenv("ZK_FAULTS_FULL");
    return full != nullptr && std::string(full) == "1";
}

class FaultSession : public ::testing::Test {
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

    // zarkemo-ctl with `args`. `extra` adds to its environment.
    ProcResult Ctl(const QStringList& args, const QProcessEnvironment& extra = {},
                   int timeoutMs = 180000) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZARKEMO_SIM_SOCKET", socket_);
        env.insert("ZARKEMO_CONFIG_DIR", config_);
        env.insert(extra);
        p.setProcessEnvironment(env);
        p.start(ZK_CTL_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(timeoutMs)) << "zarkemo-ctl did not finish";
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
        return {p.exitStatus(), p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // A control command of the simulator; its answer.
    QString SimCtl(const QStringList& args) {
        QProcess p;
        p.start(ZK_SIM_PROGRAM, QStringList{"--socket", socket_, "ctl"} + args);
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0)
            << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QJsonObject Dump() {
        QProcess p;
        p.start(ZK_SIM_PROGRAM, {"--socket", socket_, "ctl", "dump"});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    // The simulator plugs a pulled mouse back in on its own clock (the replug fault); a
    // command started before that finds no mouse, so wait for it as a user would.
    bool WaitPlugged(int ceilingMs = 20000) {
        const QDeadlineTimer deadline(ceilingMs);
        while (!Dump().value("plugged").toBool()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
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

    QTemporaryDir dir_;
    QString socket_;
    QString config_;
    QProcess sim_;
};

}  // namespace zk
