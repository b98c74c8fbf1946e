#include "update/progress_target.h"

#include <gtest/gtest.h>

#include <sstream>

#include "qorlib/text_ids.h"
#include "recording_progress.h"
#include "update/console_progress.h"

namespace zk {
namespace {

TEST(UpdateProgress, ForwardsToTheTargetAndKeepsThePositionInRange) {
    UpdateProgress progress;
    // Without a target nothing is shown and nothing breaks.
    progress.SetProgressRange(0, 10);
    progress.StepProgress(3);
    progress.ShowUpdateState(kTextDeviceInitial);

    test::RecordingProgress target;
    progress.SetProgressTarget(&target);
    progress.SetProgressRange(0, 0x3800);
    progress.StepProgress(1024);
    progress.StepProgress(0x4000);
    progress.SetProgressPosition(-5);
    progress.FinishProgress();
    progress.ShowUpdateState(kTextFirmwareUpdateIsSuccessful);
    progress.ClearProgressTarget();
    progress.StepProgress(1);

    ASSERT_EQ(5u, target.bars.size());
    EXPECT_EQ(0, target.bars[0].position);
    EXPECT_EQ(1024, target.bars[1].position);
    EXPECT_EQ(0x3800, target.bars[2].position);
    EXPECT_EQ(0, target.bars[3].position);
    EXPECT_EQ(0x3800, target.bars[4].position);
    EXPECT_EQ(std::vector<int>{kTextFirmwareUpdateIsSuccessful}, target.states);
}

TEST(ConsoleProgress, ShowsEnglishStateTextsAndTenthsOfTheBar) {
    std::ostringstream out;
    {
        ConsoleProgress console(out, false);
        UpdateProgress progress;
        progress.SetProgressTarget(&console);
        progress.ShowUpdateState(kTextDataWrittenIn);
        progress.SetProgressRange(0, 100);
        for (int i = 0; i < 100; ++i) {
            progress.StepProgress(1);
        }
        progress.ShowUpdateState(kTextFirmwareUpdateIsSuccessful);
    }
    EXPECT_EQ(
        "Data written in ...\n  0%\n  10%\n  20%\n  30%\n  40%\n  50%\n  60%\n  70%\n  80%\n"
        "  90%\n  100%\nFirmware update is successful.\n",
        out.str());

    std::ostringstream tty;
    {
        ConsoleProgress console(tty, true);
        console.ShowProgress(0, 4, 1);
        console.ShowState(kTextDataValidationFailed);
    }
    EXPECT_EQ("\r[##########..............................] 25%\nData validation failed!\n",
              tty.str());
}

}  // namespace
}  // namespace zk
