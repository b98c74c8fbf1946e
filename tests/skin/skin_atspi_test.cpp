// The fixture skin page as a screen reader sees it: read, pressed and moved through AT-SPI by
// the test helper zk_atspi.py, on Xvfb with a private session bus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include "accessibility_fixture.h"
#include "skin/skin_picture.h"
#include "skin_fixture.h"
#include "support/atspi/accessibility_bus.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::RunAtspi;

// Tests the same fixture page from outside the process. Helper starts a script that finds this
// program and page on the accessibility bus and lists, presses or sets controls; its exit code and
// printed output are then compared with what the page reports in events_. The last two tests also
// keep a second helper running that prints announcements as they arrive. Since requests come from
// another process, this program's event loop has to run before their effects can be seen, so the
// tests wait or process events before they compare.
class SkinAtspiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteAccessibilityFixture(dir_.path());
        window_.setWindowTitle(QStringLiteral("Skin fixture"));
        window_.resize(300, 120);
        page_ = test::LoadAccessibilityFixture(dir_.path(), &window_, events_);
        ASSERT_NE(nullptr, page_);
        window_.show();
        // The expected states include "showing" and "visible", so the window has to be on the
        // screen before the helper looks at it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    // Runs the helper on this program and this page.
    test::AtspiResult Helper(const QStringList& args) {
        // The application name and the page's accessible name select the target; the command and
        // its own arguments follow these options.
        return RunAtspi(QStringList{"--app", QCoreApplication::applicationName(), "--page",
                                    QStringLiteral("Fixture page")} +
                        args);
    }
    // Waits, events flowing, until the page has reported `count` events.
    bool WaitForEvents(size_t count) {
        // Returns as soon as enough events are there, or false after 30 seconds. It accepts more
        // than count, so tests compare the whole list afterwards to catch extra events.
        return QTest::qWaitFor([&] { return events_.size() >= count; }, 30000);
    }

    test::TempDir dir_;
    QWidget window_;
    std::vector<std::string> events_;
    std::unique_ptr<SkinPage> page_;
};

// Text for failed assertions. The two outputs go in through one arg call, so a "%4" that happens
// to be in the helper's output is not taken for a placeholder.
std::string Describe(const test::AtspiResult& r) {
    return QStringLiteral("exit %1, finished %2\nout: %3\nerr: %4")
        .arg(r.exitCode)
        .arg(r.finished)
        .arg(r.out, r.err)
        .toStdString();
}

// The listing of the helper: depth, role, name, states, value.
TEST_F(SkinAtspiTest, ListsTheControlsWithRolesNamesAndStates) {
    const test::AtspiResult r = Helper({"list"});
    ASSERT_EQ(0, r.exitCode) << Describe(r);
    // States are listed in alphabetical order, so "checked" can simply be put in front, while
    // "read-only" falls in the middle and needs the progress bar's line written out. Labels lack
    // "focusable", and disabled controls keep only "showing" and "visible".
    const QString on = QStringLiteral("enabled,focusable,sensitive,showing,visible");
    const QString label = QStringLiteral("enabled,sensitive,showing,visible");
    // Each line ends with the value column. It is empty for controls without a value, which leaves
    // a trailing tab that must be part of the expected text.
    const QStringList expected = {
        "0\tpanel\tFixture page\t" + on + "\t",
        "1\tlabel\tFixture page\t" + label + "\t",
        "1\tpush button\tApply\t" + on + "\t",
        "1\tpush button\tCancel\tshowing,visible\t",
        "1\tcheck box\tPlay sound\t" + on + "\t",
        "1\tlabel\tPlay sound\t" + label + "\t",
        "1\tradio button\tRadio1\tchecked," + on + "\t",
        "1\tradio button\tRadio2\t" + on + "\t",
        "1\tlabel\tSpeed\t" + label + "\t",
        "1\tslider\tSpeed\t" + on + "\t3",
        "1\tspin button\tRepeat count\t" + on + "\t5",
        "1\tprogress bar\tProgress\tenabled,read-only,sensitive,showing,visible\t40",
        "1\timage\tLogo\tshowing,visible\t",
    };
    // Splitting without empty parts and joining again drops the final line break and any blank
    // lines before the comparison.
    EXPECT_EQ(
        expected.join(QLatin1Char('\n')).toStdString(),
        r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char('\n')).toStdString());
}

TEST_F(SkinAtspiTest, PressingAButtonDeliversExactlyOneClick) {
    const test::AtspiResult r = Helper({"press", "push button", "Apply"});
    ASSERT_EQ(0, r.exitCode) << Describe(r);
    // The helper may exit before the queued click has run here, so the event is waited for.
    ASSERT_TRUE(WaitForEvents(1));
    // One more round trip through the bus: no second click follows.
    EXPECT_EQ(0, Helper({"states", "push button", "Apply"}).exitCode);
    QCoreApplication::processEvents();
    EXPECT_EQ(std::vector<std::string>{"Apply"}, events_);
}

TEST_F(SkinAtspiTest, ATrackBarValueSetThroughTheBusMovesTheThumb) {
    const test::AtspiResult r = Helper({"set-value", "slider", "Speed", "8"});
    ASSERT_EQ(0, r.exitCode) << Describe(r);
    EXPECT_EQ(QStringLiteral("8"), r.out.trimmed());
    // The value has to reach the handler exactly once, and by the time the helper has returned.
    EXPECT_EQ(std::vector<std::string>{"Speed TrackBar"}, events_);
    // Checks the value in three places: the page's own field, the pixels of the thumb at its new
    // and old positions, and a fresh read through the bus.
    EXPECT_EQ(8, page_->FindButton("Speed TrackBar")->trackValue);
    const QImage& shown = page_->Picture()->Image();
    EXPECT_EQ(test::kThumbRgb, test::PixelAt(shown, test::ThumbLeftFor(8) + 5, 90));
    EXPECT_NE(test::kThumbRgb, test::PixelAt(shown, test::ThumbLeftFor(3) + 5, 90));
    EXPECT_EQ(QStringLiteral("8"), Helper({"value", "slider", "Speed"}).out.trimmed());
}

TEST_F(SkinAtspiTest, ADisabledControlReportsDisabledAndCannotBePressed) {
    const test::AtspiResult states = Helper({"states", "push button", "Cancel"});
    ASSERT_EQ(0, states.exitCode) << Describe(states);
    EXPECT_FALSE(states.out.contains(QStringLiteral("enabled")));
    EXPECT_FALSE(states.out.contains(QStringLiteral("sensitive")));
    const test::AtspiResult press = Helper({"press", "push button", "Cancel"});
    // The helper refuses to press a disabled control and says so with exit code 3; this tests what
    // a tool can tell from the states.
    EXPECT_EQ(3, press.exitCode) << Describe(press);
    // A tool that runs the action regardless gets no click either.
    const test::AtspiResult forced = Helper({"press", "--force", "push button", "Cancel"});
    EXPECT_EQ(0, forced.exitCode) << Describe(forced);
    // Another round trip and a pass through the event loop give a late click the chance to arrive
    // before the list is found empty.
    EXPECT_EQ(0, Helper({"states", "push button", "Cancel"}).exitCode);
    QCoreApplication::processEvents();
    EXPECT_TRUE(events_.empty());
}

TEST_F(SkinAtspiTest, ChangesAreAnnounced) {
    QProcess watch;
    ASSERT_TRUE(test::StartAtspi(watch, {"--timeout", "60", "watch"}));
    QString seen;
    // No change may be made before the watcher reports that it is ready, or its announcement could
    // be missed.
    ASSERT_TRUE(test::WaitForOutput(watch, seen, QStringLiteral("ready")));
    struct Change {
        std::function<void()> act;
        const char* line;
    };
    // Each entry pairs one setter with the line it must cause. Lines carry the name tools see, so
    // BUTTON_Sound_On appears as "Play sound", and a rename already shows the new name. State
    // changes end in the new state, 1 or 0.
    const Change changes[] = {
        {[&] { page_->SetText("Apply", QStringLiteral("Send")); },
         "object:property-change:accessible-name\tpush button\tSend"},
        {[&] { page_->SetChecked("BUTTON_Sound_On", true); },
         "object:state-changed:checked\tcheck box\tPlay sound\t1"},
        {[&] { page_->SetTrackValue("Speed TrackBar", 6); },
         "object:property-change:accessible-value\tslider\tSpeed"},
        {[&] { page_->SetEnabled("Cancel", true); },
         "object:state-changed:enabled\tpush button\tCancel\t1"},
        {[&] { page_->SetVisible("Hidden One", true); },
         "object:state-changed:showing\tpush button\tHidden One\t1"},
        {[&] { page_->SetVisible("Radio1", false); },
         "object:state-changed:showing\tradio button\tRadio1\t0"},
    };
    for (const Change& c : changes) {
        c.act();
        EXPECT_TRUE(test::WaitForOutput(watch, seen, QString::fromUtf8(c.line))) << c.line;
    }
    // The watcher would run on until its timeout, so it is stopped here, and waiting lets the
    // process end before its QProcess is destroyed.
    watch.kill();
    watch.waitForFinished();
    // The tree follows: the shown control is listed, the hidden one is not.
    EXPECT_EQ(0, Helper({"wait", "push button", "Hidden One"}).exitCode);
    // With --gone the helper waits for the control to disappear, the reverse of the call before.
    EXPECT_EQ(0, Helper({"wait", "radio button", "Radio1", "--gone"}).exitCode);
}

// Real keys from the X server: the activated window's focus starts on the first control, Tab
// moves it to the next and Space presses that; the focus is announced on the control.
TEST_F(SkinAtspiTest, RealKeysMoveTheFocusAndPress) {
    window_.activateWindow();
    // The X server sends keys to the active window, so activation has to be complete before any
    // key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    ASSERT_TRUE(page_->Picture()->hasFocus());
    ASSERT_NE(nullptr, page_->FocusedButton());
    EXPECT_EQ("Apply", page_->FocusedButton()->name);
    QProcess watch;
    ASSERT_TRUE(test::StartAtspi(watch, {"--timeout", "60", "watch"}));
    QString seen;
    ASSERT_TRUE(test::WaitForOutput(watch, seen, QStringLiteral("ready")));
    QProcess keys;
    keys.start(QStringLiteral("xdotool"), {"key", "--delay", "20", "Tab", "space"});
    // Polling the state keeps this program's events flowing while xdotool types; a blocking wait
    // would hold up the keys meant for this window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys.state() == QProcess::NotRunning; }, 30000));
    ASSERT_TRUE(WaitForEvents(1));
    // From Apply, Tab passes over the disabled Cancel and lands on the check box, which Space
    // turns on. Apply itself must not be pressed.
    EXPECT_EQ(std::vector<std::string>{"BUTTON_Sound_On"}, events_);
    EXPECT_TRUE(page_->IsChecked("BUTTON_Sound_On"));
    EXPECT_TRUE(test::WaitForOutput(watch, seen, QStringLiteral("focus:\tcheck box\tPlay sound")));
    watch.kill();
    watch.waitForFinished();
    // The last focus event names the control.
    const QStringList focus = seen.split(QLatin1Char('\n')).filter(QStringLiteral("focus:\t"));
    // Taking the last entry of an empty list is not allowed, so this check has to come first.
    ASSERT_FALSE(focus.isEmpty());
    EXPECT_TRUE(focus.last().contains(QStringLiteral("check box"))) << seen.toStdString();
}

}  // namespace
}  // namespace zk
