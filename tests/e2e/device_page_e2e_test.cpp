// The device page's report rate and lighting controls through the real program: what the user
// sets reaches the mouse as exact bytes, and what the mouse holds is shown again after a replug
// and after the mouse's own report-rate button.
#include <gtest/gtest.h>

#include "e2e/e2e_session.h"

namespace zk::e2e {
namespace {

class DevicePageE2e : public E2eTest {
  protected:
    // Waits for the page to show these values (logged each time the controls are refreshed).
    bool WaitShows(const QString& shown, qsizetype from) {
        return s.WaitForLog(QStringLiteral("device page: ") + shown, kWaitMs, from);
    }
};

TEST_F(DevicePageE2e, RateAndLightingSetInTheWindowReachTheMouseAndComeBackFromIt) {
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(
        WaitShows("report rate 125 Hz, colour cycle on, brightness 4, lighting speed 4", 0));

    ASSERT_TRUE(s.ClickDevicePage("Report Rate Select"));
    E2eSession::WaitFor([] { return false; }, 500);  // the menu is a popup of its own
    ASSERT_TRUE(s.Keys({"Down", "Return"}));         // 1000 Hz, the first item
    ASSERT_TRUE(WaitShows("report rate 1000 Hz", 0));
    ASSERT_TRUE(s.ClickDevicePage("Light Cycle"));
    // Positions 0..4 lie evenly along the bar: three quarters of the way is brightness 3.
    ASSERT_TRUE(s.ClickDevicePage("Light Bright TrackBar", 0.75));
    ASSERT_TRUE(s.ClickDevicePage("Light Speed TrackBar", 0.02));
    const qsizetype applied = s.Log().size();
    ASSERT_TRUE(s.ClickMain("Apply"));
    // The factory settings with rate code 1, colour cycle 0, brightness 3, speed 0 and their sum.
    const QString expected = QStringLiteral("0100000300019001ffff0001400600ff00000a0a00143a");
    EXPECT_TRUE(E2eSession::WaitFor([&] { return s.SimDump()["settings"].toString() == expected; },
                                    kWaitMs))
        << s.SimDump()["settings"].toString().toStdString();
    EXPECT_TRUE(SimSettings().SumIsValid());
    EXPECT_FALSE(s.Log().mid(applied).contains("failed"));

    // Changed on the mouse while it is away (1000 -> 500 Hz): the next arrival shows the mouse's.
    ASSERT_FALSE(s.Sim({"unplug"}).isNull());
    ASSERT_TRUE(s.WaitForLog("tray unplugged", kWaitMs, applied));
    ASSERT_FALSE(s.Sim({"report-rate-button"}).isNull());
    const qsizetype replugged = s.Log().size();
    ASSERT_FALSE(s.Sim({"plug"}).isNull());
    ASSERT_TRUE(WaitShows("report rate 500 Hz, colour cycle off, brightness 3, lighting speed 0",
                          replugged));

    // The mouse's own button while it is plugged in: 500 -> 250 Hz, without a word from the PC.
    const qsizetype pressed = s.Log().size();
    ASSERT_FALSE(s.Sim({"report-rate-button"}).isNull());
    EXPECT_TRUE(WaitShows("report rate 250 Hz", pressed));
}

}  // namespace
}  // namespace zk::e2e
