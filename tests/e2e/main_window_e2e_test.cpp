// The program as a user meets it: started against the simulated mouse on a real X display with
// a window manager, driven by real pointer and keyboard input.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>

#include "e2e/e2e_session.h"

namespace zk::e2e {
namespace {

using MainWindowE2e = E2eTest;

TEST_F(MainWindowE2e, FirstArrivalShowsTheWindowWithTheFirmwareVersion) {
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitShown(true));
    EXPECT_TRUE(s.WaitForLog("FW: 1.00", kWaitMs));
    EXPECT_TRUE(s.Log().contains("header: SW: "));
}

TEST_F(MainWindowE2e, HideStaysInTheTrayAndUnplugReplugNeverShowsTheWindow) {
    ASSERT_TRUE(s.StartProgram({"Hide"}));
    ASSERT_TRUE(s.WaitForLog("tray plugged", kWaitMs));
    EXPECT_FALSE(s.MainWindowVisible());
    const qsizetype mark = s.Log().size();
    ASSERT_FALSE(s.Sim({"unplug"}).isNull());
    ASSERT_TRUE(s.WaitForLog("tray unplugged", kWaitMs, mark));
    const qsizetype mark2 = s.Log().size();
    ASSERT_FALSE(s.Sim({"plug"}).isNull());
    ASSERT_TRUE(s.WaitForLog("tray plugged", kWaitMs, mark2));
    EXPECT_FALSE(s.MainWindowVisible());
}

TEST_F(MainWindowE2e, SecondStartBringsTheWindowBackAndDestroyDeleteEndsAndCleansUp) {
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitShown(true));
    ASSERT_TRUE(s.ClickMain("Exit"));
    ASSERT_TRUE(WaitShown(false));
    ASSERT_TRUE(QFile::exists(s.ConfigDir() + "/Default1.QX740R"));

    EXPECT_EQ(s.RunProgram({}, kWaitMs), 0);
    EXPECT_TRUE(WaitShown(true));

    EXPECT_EQ(s.RunProgram({"Destroy", "DestroyDelete"}, kWaitMs), 0);
    EXPECT_EQ(s.WaitProgramEnd(kWaitMs), 0);
    for (const char* gone : {"Default1.QX740R", "Default5.QX740R", "Config_QX740R.ini",
                             "config_main.ini", "lightSyncData.bin", "macro.qor"}) {
        EXPECT_FALSE(QFile::exists(s.ConfigDir() + '/' + gone)) << gone;
    }
}

TEST_F(MainWindowE2e, DpiTypedIntoTheBoxReachesTheMouseOnApplyAndOnOk) {
    ASSERT_TRUE(s.StartProgram());
    ASSERT_TRUE(WaitShown(true));
    ASSERT_TRUE(s.WaitForLog("FW: 1.00", kWaitMs));
    ASSERT_TRUE(s.ClickDevicePage("DPI Setup Box"));
    ASSERT_TRUE(s.ClickDevicePage("DPI Setup Box High Edit"));
    ASSERT_TRUE(s.Keys({"ctrl+a"}));
    ASSERT_TRUE(s.TypeText("1200"));
    ASSERT_TRUE(s.ClickDevicePage("DPI Setup Box Ok"));
    ASSERT_TRUE(s.ClickMain("Apply"));
    EXPECT_TRUE(E2eSession::WaitFor([&] { return SimDpi(1) == 1200; }, kWaitMs)) << SimDpi(1);

    // "Ok" of the window with the box still open applies the entry before hiding.
    ASSERT_TRUE(s.ClickDevicePage("DPI Setup Box"));
    ASSERT_TRUE(s.ClickDevicePage("DPI Setup Box High Edit"));
    ASSERT_TRUE(s.Keys({"ctrl+a"}));
    ASSERT_TRUE(s.TypeText("1300"));
    ASSERT_TRUE(s.ClickMain("Ok"));
    EXPECT_TRUE(E2eSession::WaitFor([&] { return SimDpi(1) == 1300; }, kWaitMs)) << SimDpi(1);
    EXPECT_TRUE(WaitShown(false));
}

// The program serves one mouse of its model at a time: a second one waits until the first is
// gone, and meanwhile the device arrows and the device menu have nothing to switch to.
TEST_F(MainWindowE2e, ASecondMouseOfTheModelIsTakenWhenTheFirstIsUnplugged) {
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(s.WaitForLog("FW: 1.00", kWaitMs));
    const qsizetype mark = s.Log().size();
    ASSERT_TRUE(s.Sim({"add-mouse", "0101"}).contains("plugged in"));
    for (const char* control : {"Next Device Page", "Prev Device Page", "Device Select Popup"}) {
        ASSERT_TRUE(s.ClickMain(control));
    }
    // Another look at the devices (the language menu's choice rebuilds the header) still shows
    // the first mouse.
    ASSERT_TRUE(s.ClickMain("Language"));
    ASSERT_TRUE(s.Keys({"Down", "Return"}));
    ASSERT_TRUE(s.WaitForLog("language changed to 0", kWaitMs, mark));
    ASSERT_TRUE(s.WaitForLog("header:", kWaitMs, s.Log().lastIndexOf("language changed")));
    EXPECT_FALSE(s.Log().mid(mark).contains("FW: 1.01")) << s.Log().mid(mark).toStdString();

    const qsizetype mark2 = s.Log().size();
    ASSERT_FALSE(s.Sim({"unplug"}).isNull());
    EXPECT_TRUE(s.WaitForLog("FW: 1.01", kWaitMs, mark2));
}

}  // namespace
}  // namespace zk::e2e
