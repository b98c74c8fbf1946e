// The profile actions of the main window without a window: Apply, "Reset" and "RESET DEFAULT"
// on a simulated mouse, with what they ask of the window recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_actions.h"
#include "device_table_rig.h"
#include "qorlib/language_table.h"
#include "qorlib/text_ids.h"

namespace zk {
namespace {

using Log = std::vector<std::string>;
using sim::Fault;

// Each entry notes how many commands the mouse had received by then.
class ActionsRecorder : public MainActions::Window {
  public:
    explicit ActionsRecorder(const sim::SimMouse& mouse, const BusyMode& busy)
        : mouse_(mouse), busy_(busy) {}
    void CommitOpenEdits() override {
        Note("commit");
        if (commit) {
            commit();
        }
    }
    int ShowMessageBox(const std::string& skinFile, const QString& message, const QString& title,
                       const QString&) override {
        Note(skinFile + ": " + message.toStdString() + " / " + title.toStdString() +
             (busy_.IsBusy() ? " (busy)" : ""));
        return answer;
    }
    QString AskFileName(bool, const QString&, const QString&) override { return {}; }
    void SendTickToDevices(int index) override { Note("tick " + std::to_string(index)); }
    void RefreshProfileMenu() override { Note("menu"); }
    void ProgramsChanged() override { Note("programs"); }

    std::function<void()> commit;
    int answer = 1;
    Log log;

  private:
    void Note(const std::string& what) {
        log.push_back(what + " @" + std::to_string(mouse_.Traffic().size()));
    }
    const sim::SimMouse& mouse_;
    const BusyMode& busy_;
};

struct Rig : test::DeviceTableRig {
    Rig() : DeviceTableRig(1), mouse(*mice[0]) {
        mouse.Plug();
        Change();
        Take();
        mouse.ClearTraffic();
        busy.onFirstEnter = [this] { busyFrom = mouse.Traffic().size(); };
        busy.onLastLeave = [this] { busyTo = mouse.Traffic().size(); };
    }
    SettingsBlock& Shown() { return Driver(0).Model().profiles[0].settings; }

    sim::SimMouse& mouse;
    ActionsRecorder recorder{mouse, busy};
    MainActions actions{table, changes, busy, dirs[0]->path(), recorder};
    std::size_t busyFrom = 99;
    std::size_t busyTo = 99;
};

TEST(MainActions, ApplyCommitsFirstWritesInBusyModeAndTellsOfAFailureAfterwards) {
    Rig rig;
    rig.recorder.commit = [&] { rig.Shown().SetDpiValue(1, 1300); };
    rig.actions.Apply();
    // Begin, the settings, end; the entry committed before the first of them.
    EXPECT_EQ(rig.mouse.TrafficCommands(), (std::vector<int>{2, 5, 7}));
    EXPECT_EQ(rig.recorder.log, (Log{"commit @0", "tick -1 @3"}));
    EXPECT_EQ(rig.busyFrom, 0u);
    EXPECT_EQ(rig.busyTo, 3u);

    // The end of the session is not answered: the write is incomplete, which the user learns
    // once busy mode is over.
    rig.recorder.log.clear();
    rig.recorder.commit = [&] { rig.Shown().SetDpiValue(1, 1400); };
    rig.mouse.InjectFault(Fault::LoseEcho, 1, 0, 7);
    rig.actions.Apply();
    const std::string failed =
        "skin_message_hint.ini: " + LanguageText(kTextDataWriteFailed) + " / ZARKEMO-4100";
    EXPECT_EQ(rig.recorder.log, (Log{"commit @3", failed + " @6", "tick -1 @6"}));
}

TEST(MainActions, ResetDropsTheEditsAndResetDefaultWritesOnlyWhenConfirmed) {
    Rig rig;
    const int stored = rig.Shown().DpiValue(0);
    rig.Shown().SetDpiValue(0, stored == 800 ? 900 : 800);
    rig.actions.DiscardEdits();
    EXPECT_EQ(rig.Shown().DpiValue(0), stored);
    EXPECT_EQ(rig.recorder.log, (Log{"programs @0"}));
    EXPECT_EQ(rig.window.log, (Log{"show 0 changed"}));

    rig.recorder.log.clear();
    rig.recorder.answer = 2;
    rig.actions.ResetDefault();
    ASSERT_EQ(rig.recorder.log.size(), 1u);
    EXPECT_EQ(rig.recorder.log[0].rfind("skin_message.ini: ", 0), 0u);
    EXPECT_TRUE(rig.mouse.Traffic().empty());
    EXPECT_EQ(rig.busyFrom, 99u);

    rig.recorder.log.clear();
    rig.recorder.answer = 1;
    rig.actions.ResetDefault();
    // Everything, in busy mode.
    EXPECT_EQ(rig.mouse.Traffic().size(), 83u);
    EXPECT_EQ(rig.busyFrom, 0u);
    EXPECT_EQ(rig.busyTo, 83u);
    ASSERT_EQ(rig.recorder.log.size(), 3u);
    EXPECT_EQ(rig.recorder.log[1], "menu @83");
    EXPECT_EQ(rig.recorder.log[2], "programs @83");
}

}  // namespace
}  // namespace zk
