// zarkemo-ctl killed (SIGKILL) at every step of saving the configuration files, against the
// simulator program: after each cut the files are whole (the old content or the new, never a
// mix), the next start runs and leaves no temporary file, and the next apply leaves the mouse
// equal to the profile. A preloaded library (kill_at_step.c) counts the file operations and
// kills the process at the chosen one.
//
// By default every third cut-off point and every rename is tried; ZK_FAULTS_FULL=1 (set by
// scripts/faults.sh) tries all of them.
#include <QRegularExpression>
#include <set>

#include "device/profile_files.h"
#include "tests/faults/fault_session.h"

namespace zk {
namespace {

class SaveCrashTest : public FaultSession {
  protected:
    // zarkemo-ctl with `args`; `killAt` > 0 cuts it off at that step of writing the config folder.
    ProcResult Ctl(const QStringList& args, long killAt = 0, long* steps = nullptr) {
        QProcessEnvironment env;
        env.insert("LD_PRELOAD", ZK_KILL_AT_STEP_LIBRARY);
        // The sanitizer runtime would insist on coming first in the list of loaded libraries.
        env.insert("ASAN_OPTIONS",
                   qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        env.insert("ZK_FAULT_DIR", config_ + "/");
        const QString stepsFile = dir_.filePath("steps");
        QFile::remove(stepsFile);
        env.insert("ZK_FAULT_STEPS_FILE", stepsFile);
        if (killAt > 0)
            env.insert("ZK_KILL_AT_STEP", QString::number(killAt));
        ProcResult r = FaultSession::Ctl(args, env, 60000);
        if (steps != nullptr) {
            QFile f(stepsFile);
            *steps = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLong() : -1;
        }
        return r;
    }
};

// The device INI as its writer leaves it: the section line, then whole lines of the active
// profile (0..4) and the mark of an unfinished write to the mouse (either may be missing).
bool WholeDeviceIni(const QByteArray& bytes) {
    static const QRegularExpression kLine("^(ActiveProfile=[0-4]|MouseWriteIncomplete=[01])$");
    const QStringList lines = QString::fromLatin1(bytes).remove('\r').split('\n');
    if (lines.size() < 2 || lines.front() != "[Setting]")
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const bool lastEmpty = i == lines.size() - 1 && lines[i].isEmpty();
        if (!lastEmpty && !kLine.match(lines[i]).hasMatch())
            return false;
    }
    return true;
}

TEST_F(SaveCrashTest, ApplyCutOffAtEveryStepOfSavingLosesNoFile) {
    // A configuration with an edit that the apply saves: profile 3 gets a DPI the mouse never had.
    ASSERT_EQ(Ctl({"device", "read"}).code, 0);
    const auto p3path = std::filesystem::path(config_.toStdString()) / "Default3.QX740R";
    ProfileFileResult p3 = ReadProfileFile(p3path);
    ASSERT_TRUE(p3.Valid());
    p3.image.settings.SetDpiValue(0, 1600);
    p3.image.settings.Seal();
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

        // Every file is whole: the old content or the new; the INI may also hold a state
        // between them (the active profile and the mark of a write in progress), but only
        // whole lines of its own keys. Temporary files may remain.
        for (const auto& [name, bytes] : Files()) {
            if (name.contains(".tmp-"))
                continue;
            const bool old = before.count(name) && before.at(name) == bytes;
            const bool fresh = after.count(name) && after.at(name) == bytes;
            if (name == "Config_QX740R.ini" && !old && !fresh)
                EXPECT_TRUE(WholeDeviceIni(bytes)) << "Config_QX740R.ini is torn: " << bytes.data();
            else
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
        ASSERT_TRUE(applied.Valid());
        EXPECT_EQ(applied.image.settings.DpiValue(0), 1600);
        const QJsonObject dump = Dump();
        EXPECT_EQ(dump.value("settings").toString().toLatin1(), Hex(applied.image.settings.bytes));
        EXPECT_EQ(dump.value("buttons").toString().toLatin1(), Hex(applied.image.deviceImage));
    }
    std::printf("save cut-off cases: %d of %ld steps\n", killed, steps);
}

}  // namespace
}  // namespace zk
