// The program killed (SIGKILL) at each step of a save that only its windows make: the real
// program on a private X display against the simulated mouse, driven by real input (xdotool),
// with the kill-at-step library preloaded and watching one file. A clean run counts the file
// operations of the save; then the same actions are repeated, cut off before each of them.
// After each cut the file holds its old content or its new one, whole; nothing else in the
// configuration folder is lost; and the program starts again, leaves no temporary file behind
// and loads the file without calling it damaged.
//
// By default the cut before the rename and the one after it are tried; ZK_FAULTS_FULL=1
// (scripts/faults.sh) tries every step (the temporary's creation, its sync to disk, the rename
// and the temporary's close).
#include <QDir>
#include <QFile>
#include <functional>
#include <set>

#include "device/custom_colors.h"
#include "e2e/e2e_session.h"
#include "macro/macro_files.h"
#include "macro/macro_store.h"
#include "tests/faults/fault_session.h"

namespace zk::e2e {
namespace {

const QString kMacroWindow = QStringLiteral("^ZARKEMO-4100 Macro$");
const QString kMacroPage = QStringLiteral("skin_macro_manager.ini");

class GuiSaveKill : public E2eTest {
  protected:
    QString Config() const { return s.ConfigDir(); }

    // The program, shown, with the kill-at-step library (see Armed).
    bool StartArmed(const QString& watched, long killAt) {
        return Armed(watched, killAt, [&] {
            return s.StartProgram() && s.WaitForLog("main window shown", kWaitMs);
        });
    }
    // Runs `start` with the kill-at-step library preloaded into what it starts, watching
    // `watched` (a path prefix, so the file's temporaries count too; empty: no library).
    // `killAt` > 0 cuts the program off before that step; otherwise the step count of its run is
    // written to StepsFile() when it ends. Programs started later (xdotool, the simulator's
    // control) run without the library.
    bool Armed(const QString& watched, long killAt, const std::function<bool()>& start) {
        if (watched.isEmpty()) {
            return start();
        }
        s.SetEnvironment("LD_PRELOAD", ZK_KILL_AT_STEP_LIBRARY);
        s.SetEnvironment("ASAN_OPTIONS",
                         qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        s.SetEnvironment("ZK_FAULT_DIR", watched);
        s.SetEnvironment("ZK_KILL_AT_STEP", killAt > 0 ? QString::number(killAt) : QString());
        s.SetEnvironment("ZK_FAULT_STEPS_FILE", killAt > 0 ? QString() : StepsFile());
        QFile::remove(StepsFile());
        const bool started = start();
        for (const char* name :
             {"LD_PRELOAD", "ZK_FAULT_DIR", "ZK_KILL_AT_STEP", "ZK_FAULT_STEPS_FILE"}) {
            s.SetEnvironment(name, QString());
        }
        return started;
    }
    QString StepsFile() const { return work_.filePath("steps"); }
    long Steps() const {
        QFile f(StepsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLong() : -1;
    }
    // Ends the program as a user would ("Destroy" from a second start); true once it is gone.
    bool Quit() {
        return s.RunProgram({"Destroy"}, kWaitMs) == 0 && s.WaitProgramEnd(kWaitMs) == 0;
    }
    Snapshot Files() const {
        Snapshot files;
        for (const QFileInfo& info : QDir(Config()).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile f(info.filePath());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            files[info.fileName()] = f.readAll();
        }
        return files;
    }
    void Restore(const Snapshot& files) const {
        QDir(Config()).removeRecursively();
        QDir().mkpath(Config());
        for (const auto& [name, bytes] : files) {
            QFile f(Config() + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }

    // What a case does with the program that saves the file.
    struct Saver {
        std::function<bool(const QString& watched, long killAt)> start;  // armed, ready
        std::function<bool()> save;                                      // drives it to the save
        std::function<bool()> finish;                  // after an uncut save: it ends normally
        std::function<QProcess*()> process;            // the saving program
        std::function<bool(const QByteArray&)> isNew;  // the saved content, whole
        // After a cut and the program's restart: the file as it is now loads.
        std::function<void(const QByteArray&)> reload;
    };

    // The matrix. The saved content is recognised by `isNew` rather than by bytes, as recorded
    // key delays differ from run to run. `file` is the watched file in the configuration folder.
    void CutAtEveryStep(const QString& file, const Saver& saver) {
        const QString path = Config() + "/" + file;
        const Snapshot before = Files();
        ASSERT_TRUE(before.count(file)) << "no old " << file.toStdString() << " to keep";

        // The uncut run: how many steps the save has, and the file it leaves.
        ASSERT_TRUE(saver.start(path, 0));
        ASSERT_TRUE(saver.save());
        ASSERT_TRUE(saver.finish());
        const long steps = Steps();
        ASSERT_GE(steps, 3) << "the save was not seen";
        const QByteArray old = before.at(file);
        ASSERT_TRUE(saver.isNew(Files()[file])) << "the actions did not save the new content";
        ASSERT_FALSE(saver.isNew(old));

        std::set<long> cuts;
        for (long step = 1; step <= steps; ++step) {
            // The last two: before the rename (a whole temporary beside the old file) and after it.
            if (FullMatrix() || step >= steps - 1)
                cuts.insert(step);
        }
        int ran = 0;
        for (long cut : cuts) {
            SCOPED_TRACE(file.toStdString() + " cut off before step " + std::to_string(cut) +
                         " of " + std::to_string(steps));
            Restore(before);
            ASSERT_TRUE(saver.start(path, cut));
            saver.save();  // cut off somewhere in it
            QProcess* cutOff = saver.process();
            ASSERT_TRUE(E2eSession::WaitFor([&] { return cutOff->state() == QProcess::NotRunning; },
                                            kWaitMs));
            ASSERT_EQ(cutOff->exitStatus(), QProcess::CrashExit) << "not cut off";

            // Whole: the old content or the new; nothing of the folder lost.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString() << " lost";
            const QByteArray now = f.readAll();
            const char* kept = now == old ? "old" : saver.isNew(now) ? "new" : "torn";
            EXPECT_STRNE(kept, "torn");
            for (const auto& [name, bytes] : before)
                EXPECT_TRUE(QFile::exists(Config() + "/" + name)) << name.toStdString() << " lost";

            // The program started again (without the library) cleans up, and the file loads.
            ASSERT_TRUE(StartArmed(QString(), 0));
            for (const QString& name : QDir(Config()).entryList(QDir::Files | QDir::Hidden))
                EXPECT_FALSE(name.contains(".tmp-")) << name.toStdString() << " left behind";
            saver.reload(now);
            ASSERT_TRUE(Quit());
            std::printf("%s cut before step %ld of %ld: %s content whole, the restart loads it\n",
                        qPrintable(file), cut, steps, kept);
            ++ran;
        }
        std::printf("%s cut-off cases: %d of %ld steps\n", qPrintable(file), ran, steps);
    }

    QTemporaryDir work_;
};

// The macro window's SAVE writes "macro.qor": a store holding "old" gets a recorded "new".
TEST_F(GuiSaveKill, MacroStoreSavedByTheMacroWindow) {
    ASSERT_TRUE(work_.isValid());
    {
        MacroStore store(Config().toStdString());
        store.Load(true);
        ASSERT_GE(store.NewMacro(u"old"), 0);
        ASSERT_TRUE(store.Save());
    }
    const auto click = [&](const QString& control) {
        return s.ClickInWindow(kMacroWindow, kMacroPage, control);
    };
    const auto save = [&] {
        // Button 5's menu, "Macro Manager"; a new macro "new" with two keys recorded; SAVE.
        if (!s.ClickDevicePage("Btn5"))
            return false;
        E2eSession::WaitFor([] { return false; }, 500);  // the menu maps
        if (!s.Keys({"Down", "Return"}) || !WaitWindow(kMacroWindow) || !click("BUTTON_New") ||
            !s.TypeText("new") || !s.Keys({"Return"})) {
            return false;
        }
        s.WaitForLog(QString(), 0);  // gathers what the program wrote so far
        const qsizetype from = s.Log().size();
        if (!click("BUTTON_Start_Record") || !s.WaitForLog("keyboard grabbed", kWaitMs, from) ||
            s.RunOnDisplay("xdotool", {"type", "--delay", "400", "ab"}) != 0) {
            return false;
        }
        return click("BUTTON_Start_Record") && click("Ok");
    };
    const auto reload = [&](const QByteArray&) {
        // The macro window opens on the store without a message about a damaged file.
        ASSERT_TRUE(s.ClickDevicePage("Btn5"));
        E2eSession::WaitFor([] { return false; }, 500);
        ASSERT_TRUE(s.Keys({"Down", "Return"}));
        ASSERT_TRUE(WaitWindow(kMacroWindow));
        EXPECT_FALSE(s.VisibleWindow(kMessageBox).has_value());
        EXPECT_FALSE(QFile::exists(Config() + "/macro.qor.bad"));
        ASSERT_TRUE(click("Cancel"));
        ASSERT_TRUE(WaitWindow(kMacroWindow, false));
        const MacroStoreFileResult store =
            ReadMacroStoreFile((Config() + "/macro.qor").toStdString());
        ASSERT_TRUE(store.Valid());
        EXPECT_EQ(store.image.slots[0].header.Name(), u"old");
    };
    const auto isNew = [](const QByteArray& bytes) {
        const MacroStoreFileResult r = ParseMacroStoreFile(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        return r.Valid() && r.image.count == 2 && r.image.slots[0].header.Name() == u"old" &&
               r.image.slots[1].header.Name() == u"new" &&
               r.image.slots[1].assignment.EventCount() >= 4;
    };
    CutAtEveryStep(
        "macro.qor",
        {[&](const QString& watched, long killAt) { return StartArmed(watched, killAt); }, save,
         [&] { return Quit(); }, [&] { return s.Program(); }, isNew, reload});
}

// Only the colour dialog writes "customDefineColor.txt", and no window of the program opens it
// for this mouse (its page has no colour control), so the dialog runs in a host of its own
// (zk_colour_dialog_host): a colour added to the custom swatches, OK. The program itself is
// started after each cut: it clears the temporaries, and the next dialog shows the file.
TEST_F(GuiSaveKill, CustomColoursSavedByTheColourDialog) {
    ASSERT_TRUE(work_.isValid());
    const std::string colourFile = (Config() + "/customDefineColor.txt").toStdString();
    ASSERT_TRUE(SaveCustomColors(colourFile, DefaultCustomColors()));
    QProcess* host = nullptr;
    QByteArray shown;  // the host's line with the custom colours it shows
    const auto startHost = [&] {
        host = s.StartPeer(ZK_COLOUR_DIALOG_HOST, {E2eSession::SkinDir(), Config(), "563412"});
        shown.clear();
        return host != nullptr && E2eSession::WaitFor(
                                      [&] {
                                          shown += host->readAllStandardOutput();
                                          return shown.contains("colour dialog open:") &&
                                                 shown.endsWith('\n');
                                      },
                                      kWaitMs);
    };
    const QString dialog = QStringLiteral("^Colou?r");
    const auto click = [&](const QString& control) {
        return s.ClickInWindow(dialog, "skin_color_choice.ini", control);
    };
    const auto save = [&] { return WaitWindow(dialog) && click("AppendToUser") && click("Ok"); };
    const auto finish = [&] {
        return E2eSession::WaitFor([&] { return host->state() == QProcess::NotRunning; },
                                   kWaitMs) &&
               host->exitStatus() == QProcess::NormalExit && host->exitCode() == 0;
    };
    // The colour the host asks for (0x563412 as the dialog keeps it) in the ninth swatch, the
    // first one left empty by the defaults.
    const auto isNew = [](const QByteArray& bytes) {
        CustomColors expected = DefaultCustomColors();
        expected[8] = 0x563412;
        return bytes.toStdString() == FormatCustomColors(expected);
    };
    const auto reload = [&](const QByteArray& now) {
        ASSERT_TRUE(startHost());
        const CustomColors inFile = ParseCustomColors(now.toStdString());
        QString swatches;
        for (int i = 0; i < kShownCustomColors; ++i)
            swatches +=
                QStringLiteral(" %1").arg(inFile[static_cast<size_t>(i)], 6, 16, QChar('0'));
        EXPECT_TRUE(QString::fromLatin1(shown).contains("open:" + swatches.toUpper()))
            << shown.toStdString() << " expected" << swatches.toStdString();
        ASSERT_TRUE(WaitWindow(dialog));
        ASSERT_TRUE(click("Cancel"));
        ASSERT_TRUE(finish());
    };
    CutAtEveryStep("customDefineColor.txt", {[&](const QString& watched, long killAt) {
                                                 return Armed(watched, killAt, startHost);
                                             },
                                             save, finish, [&] { return host; }, isNew, reload});
}

}  // namespace
}  // namespace zk::e2e
