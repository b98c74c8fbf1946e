// The simulated mouse from the device's side: its buttons running the functions their records
// hold, and what its dump tells about them.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tools/sim/sim_control.h"

namespace zk::sim {
namespace {

// A simulated world with one plugged mouse and one host that has its vendor path open. Time stands
// still until a test advances the clock, so reports arrive at known moments and gather in
// `reports`. The order of the members matters: the world needs the clock, and `mouse` refers to an
// object the world hands out.
struct Rig {
    Rig() : mouse(world.AddMouse()) {
        host = world.Bus().CreateBackend();
        host->Start([] {},
                    [this](const std::string&, std::span<const std::uint8_t> report) {
                        reports.emplace_back(report.begin(), report.end());
                    });
        mouse.Plug();
        EXPECT_EQ(HidOpenResult::kOpened, host->Open(mouse.VendorPath()));
    }

    // Writes button `button`'s record (0..15) as the program would, with valid sums.
    void SetRecord(int button, std::uint8_t kind, std::uint8_t repeat,
                   std::vector<std::uint16_t> events) {
        // Each 512-byte block holds two records of 254 bytes, for button n and button n + 8.
        // Button 12 is in block 4 as the second record: 512 * 4 + 254 = 2302.
        std::uint8_t* r = mouse.Buttons().data() + 512 * (button % 8) + 254 * (button / 8);
        // Cleared first so that events of a longer, earlier record do not remain behind the new
        // ones.
        std::fill(r, r + 254, std::uint8_t{0});
        r[0] = kind;
        r[1] = 1;
        r[2] = repeat;
        // A record has room for (254 - 4) / 2 = 125 events; a longer list would write past its
        // end.
        r[3] = static_cast<std::uint8_t>(events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            // Events are stored low byte first: 0x3005 becomes 05 30.
            r[4 + 2 * i] = static_cast<std::uint8_t>(events[i]);
            r[5 + 2 * i] = static_cast<std::uint8_t>(events[i] >> 8);
        }
        // Must follow the last change of the bytes, or the sums would not fit them.
        mouse.FixSums();
    }
    // Numbers start at 1 here but at 0 in SetRecord: Press(4) runs record 3.
    ControlResult Press(int number) { return world.Control({"press", std::to_string(number)}); }
    QJsonObject Dump() {
        return QJsonDocument::fromJson(QByteArray::fromStdString(world.Control({"dump"}).text))
            .object();
    }
    // The host events of the dump as "event value" texts.
    std::vector<std::string> HostEventTexts() {
        // Delays carry their length under "ms" and other events a number under "code"; both end up
        // in the same text form, such as "delay 20" or "key-down 4".
        std::vector<std::string> out;
        for (const QJsonValue& v : Dump().value("hostEvents").toArray()) {
            const QJsonObject e = v.toObject();
            const int value = e.contains("ms") ? e.value("ms").toInt() : e.value("code").toInt();
            out.push_back(e.value("event").toString().toStdString() + " " + std::to_string(value));
        }
        return out;
    }
    // Adds the first 21 settings bytes to the start value 0x3626 and compares the low 16 bits with
    // the sum stored low byte first in bytes 21 and 22. If the 21 bytes were all zero, these two
    // would be 26 36.
    bool SettingsSumValid() {
        unsigned sum = 0x3626;
        for (int i = 0; i < 21; ++i) {
            sum += mouse.Settings()[i];
        }
        const unsigned stored = mouse.Settings()[21] | (mouse.Settings()[22] << 8);
        return (sum & 0xFFFFu) == stored;
    }

    FakeClock clock;
    SimWorld world{clock};
    SimMouse& mouse;
    std::unique_ptr<HidBackend> host;
    std::vector<std::vector<std::uint8_t>> reports;
};

TEST(SimMouseButtons, DeviceFunctionsChangeTheSettingsAndReportTheStatus) {
    struct Case {
        const char* what;
        std::uint16_t event;
        std::uint8_t level, enabled0, enabled1, rate;
        std::uint8_t wantLevel, wantRate;
    };
    // The columns after the event are the start level, whether levels 0 and 1 are enabled, and the
    // start rate, then the expected level and rate. A smaller rate value is faster: up goes from 8
    // to 4, down from 1 to 2, and the cycle wraps from 8 to 1. A step to a disabled level changes
    // nothing: from level 0 with level 1 off, the level stays 0.
    const std::vector<Case> cases = {
        {"dpi up", 0x3005, 0, 1, 1, 8, 1, 8},
        {"dpi up to a disabled level", 0x3005, 0, 1, 0, 8, 0, 8},
        {"dpi up at the top", 0x3005, 1, 1, 1, 8, 1, 8},
        {"dpi down", 0x3006, 1, 1, 1, 8, 0, 8},
        {"dpi cycle", 0x3004, 1, 1, 1, 8, 0, 8},
        {"dpi cycle to a disabled level", 0x3004, 1, 0, 1, 8, 1, 8},
        {"rate up (faster)", 0x3002, 0, 1, 1, 8, 0, 4},
        {"rate up at the fastest", 0x3002, 0, 1, 1, 1, 0, 1},
        {"rate down", 0x3003, 0, 1, 1, 1, 0, 2},
        {"rate cycle", 0x3001, 0, 1, 1, 8, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        // The settings go in before SetRecord, whose FixSums then runs with all bytes in place.
        // The enabled flags of the two levels are six bytes apart, at 5 and 11.
        rig.mouse.Settings()[0] = c.rate;
        rig.mouse.Settings()[1] = c.level;
        rig.mouse.Settings()[5] = c.enabled0;
        rig.mouse.Settings()[11] = c.enabled1;
        rig.SetRecord(3, 9, 1, {c.event});
        ASSERT_TRUE(rig.Press(4).ok);
        EXPECT_EQ(rig.mouse.Settings()[1], c.wantLevel);
        EXPECT_EQ(rig.mouse.Settings()[0], c.wantRate);
        EXPECT_TRUE(rig.SettingsSumValid());
        // The press changes the settings at once, but the status report reaches the host only when
        // the clock moves.
        rig.clock.Advance(1);
        ASSERT_EQ(rig.reports.size(), 1u);
        EXPECT_EQ(rig.reports[0][0], 4);
        EXPECT_EQ(rig.reports[0][1], 1);
        // The report must carry the state after the change, and it is sent even when the function
        // changed nothing, as at the top level.
        EXPECT_EQ(rig.reports[0][2], c.wantRate);
        EXPECT_EQ(rig.reports[0][3], c.wantLevel);
        // Functions of the device itself must not appear as keys or clicks on the computer.
        EXPECT_TRUE(rig.HostEventTexts().empty());
    }
}

TEST(SimMouseButtons, LaunchAndSendTextAskThePcThroughTheButtonActionReport) {
    Rig rig;
    // The low byte of the event travels in the report: 0x3080 + 4 gives 0x84 and, for the other
    // button, 0x30C0 + 12 gives 0xCC. The program can tell both the action and the button from it.
    rig.SetRecord(4, 9, 1, {0x3080 + 4});
    rig.SetRecord(12, 9, 1, {0x30C0 + 12});
    ASSERT_TRUE(rig.Press(5).ok);
    ASSERT_TRUE(rig.Press(13).ok);
    // Both presses are waiting by now; one step of the clock delivers the two reports in the order
    // of the presses.
    rig.clock.Advance(1);
    ASSERT_EQ(rig.reports.size(), 2u);
    EXPECT_EQ(rig.reports[0][1], 0x11);
    EXPECT_EQ(rig.reports[0][2], 0x84);
    EXPECT_EQ(rig.reports[1][2], 0xCC);
    EXPECT_EQ(rig.reports[1].size(), 64u);
}

TEST(SimMouseButtons, KeysClicksAndMacrosBecomeHostEvents) {
    struct Case {
        const char* what;
        std::uint8_t kind, repeat;
        std::vector<std::uint16_t> events;
        std::vector<std::string> want;
    };
    // In the events below, 0x4000 added to a press makes its release: 0x2001 and 0x6001, 0x0004
    // and 0x4004. Words from 0xC000 are delays in milliseconds, so 0xC014 waits 20 and 0xC100
    // waits 256. A repeat count of 2 plays the whole list twice, including the last delay. Keys of
    // a combination are released in reverse order, so Ctrl goes down first and comes up last.
    const std::vector<Case> cases = {
        {"click: released as the button comes up", 0, 0, {0x2001}, {"mouse-down 1", "mouse-up 1"}},
        {"double click",
         0,
         2,
         {0x2001, 0xC014, 0x6001, 0xC014},
         {"mouse-down 1", "delay 20", "mouse-up 1", "delay 20", "mouse-down 1", "delay 20",
          "mouse-up 1", "delay 20"}},
        {"scroll down", 0, 1, {0x2F00}, {"wheel -1"}},
        {"play/pause", 5, 0, {0x10CD}, {"consumer-down 205", "consumer-up 205"}},
        {"combination key Ctrl+C",
         6,
         0,
         {0x0100, 0x0006},
         {"key-down 256", "key-down 6", "key-up 6", "key-up 256"}},
        {"macro, two plays",
         8,
         2,
         {0x0004, 0xC00A, 0x4004, 0xC100},
         {"key-down 4", "delay 10", "key-up 4", "delay 256", "key-down 4", "delay 10", "key-up 4",
          "delay 256"}},
        {"unused event words are skipped",
         8,
         1,
         {0x8004, 0x0005, 0x4005},
         {"key-down 5", "key-up 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.SetRecord(6, c.kind, c.repeat, c.events);
        const ControlResult r = rig.Press(7);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(rig.HostEventTexts(), c.want);
        const QJsonArray events = rig.Dump().value("hostEvents").toArray();
        // Guards the access to the first event below.
        ASSERT_FALSE(events.isEmpty());
        // The dump numbers buttons as the press command does, from 1: record 6 is button 7.
        EXPECT_EQ(events[0].toObject().value("button").toInt(), 7);
        EXPECT_TRUE(rig.reports.empty());  // nothing on the vendor interface
    }
}

TEST(SimMouseButtons, PressIsRefusedWithoutAMouseOrAButton) {
    Rig rig;
    // Valid numbers are 1 to 16, one for each record; the values just outside are tried, then a
    // text that is no number.
    EXPECT_FALSE(rig.Press(0).ok);
    EXPECT_FALSE(rig.Press(17).ok);
    EXPECT_FALSE(rig.world.Control({"press", "x"}).ok);
    rig.mouse.Unplug();
    // Button 1 is a valid number, so the refusal can come only from the missing mouse, as the text
    // confirms.
    const ControlResult r = rig.Press(1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "the mouse is not plugged in");
}

TEST(SimMouseTraffic, TheLogKeepsAddressLengthAndData) {
    Rig rig;
    std::vector<std::uint8_t> report(64, 0);
    report[0] = 4;
    report[1] = 2;  // begin a write session
    // The result is the number of bytes written; 64 means the whole report was taken.
    ASSERT_EQ(rig.host->Write(rig.mouse.VendorPath(), report), 64);
    report[1] = 5;  // write three settings bytes at 0xBE04
    // The address is sent low byte first: 04 BE stands for 0xBE04.
    report[2] = 0x04;
    report[3] = 0xBE;
    report[4] = 3;
    report[5] = 0xAA;
    report[6] = 0xBB;
    report[7] = 0xCC;
    ASSERT_EQ(rig.host->Write(rig.mouse.VendorPath(), report), 64);
    const QJsonArray log = rig.Dump().value("trafficLog").toArray();
    ASSERT_EQ(log.size(), 2);
    const QJsonObject write = log[1].toObject();
    // Entry 1 is the write; entry 0 is the command that began the session.
    EXPECT_EQ(write.value("command").toInt(), 5);
    EXPECT_EQ(write.value("address").toInt(), 0xBE04);
    EXPECT_EQ(write.value("length").toInt(), 3);
    // Only the three bytes announced by the length are logged, not the rest of the 64-byte report.
    EXPECT_EQ(write.value("data").toString(), "aabbcc");
    EXPECT_EQ(log[0].toObject().value("data").toString(), "");
}

TEST(SimMouseTraffic, FaultsCanWaitForTheirCommand) {
    Rig rig;
    // One write error, held back until one command 6 has passed; other commands are not counted.
    ASSERT_TRUE(rig.world.Control({"fault", "write-error", "1", "skip", "1", "command", "6"}).ok);
    // "skip" without its number and an unknown fault name are refused, and the checks that follow
    // show that neither upsets the fault already set.
    EXPECT_FALSE(rig.world.Control({"fault", "write-error", "skip"}).ok);
    EXPECT_FALSE(rig.world.Control({"fault", "nonsense"}).ok);
    std::vector<std::uint8_t> report(64, 0);
    report[0] = 4;
    // Changes just the command byte and reuses the same buffer, so each call sends a full report
    // of 64 bytes.
    auto send = [&](std::uint8_t command) {
        report[1] = command;
        return rig.host->Write(rig.mouse.VendorPath(), report);
    };
    EXPECT_EQ(send(1), 64);
    EXPECT_EQ(send(6), 64);  // the first command 6 passes
    EXPECT_EQ(send(1), 64);
    EXPECT_EQ(send(6), -1);  // the second fails
    EXPECT_EQ(send(6), 64);
    // Five writes were tried but four are logged: the failed one never reached the mouse.
    EXPECT_EQ(rig.mouse.TrafficCommands(), (std::vector<int>{1, 6, 1, 6}));

    ASSERT_TRUE(rig.world.Control({"fault", "short-write"}).ok);
    // Half of the 64 bytes is reported as written. The fault is then used up, as the next write
    // returns 64 again.
    EXPECT_EQ(send(1), 32);
    ASSERT_TRUE(rig.world.Control({"fault", "replug"}).ok);
    EXPECT_EQ(send(1), 64);
    // The write that triggers the replug still succeeds in full; the mouse is gone right after it
    // and comes back once kReplugMs have passed on the fake clock.
    EXPECT_FALSE(rig.mouse.IsPlugged());
    rig.clock.Advance(kReplugMs);
    EXPECT_TRUE(rig.mouse.IsPlugged());
}

// Two hosts whose exchanges interleave, as two programs on one hidraw node would: the mouse has
// one report buffer, so a command that comes before the previous answer went out replaces that
// answer, and both hosts read the answer that is left. The dump marks such commands, and a
// command from another host inside a write session.
TEST(SimMouseTraffic, InterleavedHostsShareOneAnswerBufferAndTheDumpCountsIt) {
    Rig rig;
    std::vector<std::vector<std::uint8_t>> otherReports;
    std::unique_ptr<HidBackend> other = rig.world.Bus().CreateBackend();
    other->Start([] {},
                 [&](const std::string&, std::span<const std::uint8_t> report) {
                     otherReports.emplace_back(report.begin(), report.end());
                 });
    // Each open takes the node for its host alone.
    EXPECT_EQ(HidOpenResult::kHeld, other->Open(rig.mouse.VendorPath()));
    // Lets two hosts hold the same path, which the interleaving below needs.
    rig.world.Bus().SetExclusiveOpen(false);
    ASSERT_EQ(HidOpenResult::kOpened, other->Open(rig.mouse.VendorPath()));

    // With a delay of 1 ms an answer stays in the buffer until the clock advances. Two commands
    // sent without an Advance between them therefore meet in it.
    rig.mouse.SetLatencyMs(1);
    std::vector<std::uint8_t> report(64, 0);
    report[0] = 4;
    auto send = [&](HidBackend& host, std::uint8_t command) {
        report[1] = command;
        // Command 3 is a read and needs a length in byte 4, here 4 bytes; the other commands sent
        // here leave it 0.
        report[4] = command == 3 ? 4 : 0;
        return host.Write(rig.mouse.VendorPath(), report);
    };
    // One after the other: each gets its answer, and both hosts read both.
    ASSERT_EQ(send(*rig.host, 1), 64);
    rig.clock.Advance(1);
    ASSERT_EQ(send(*other, 3), 64);
    rig.clock.Advance(1);
    ASSERT_EQ(rig.reports.size(), 2u);
    // Reports go to each host that has the path open, no matter which of them asked.
    EXPECT_EQ(otherReports, rig.reports);
    EXPECT_EQ(rig.Dump().value("garbled").toInt(), 0);

    // Interleaved: the status request's answer is lost under the read's, which both hosts get.
    rig.reports.clear();
    ASSERT_EQ(send(*rig.host, 1), 64);
    ASSERT_EQ(send(*other, 3), 64);
    rig.clock.Advance(1);
    // Two commands, but a single report: its command byte 3 below shows that the later answer
    // survived.
    ASSERT_EQ(rig.reports.size(), 1u);
    EXPECT_EQ(rig.reports[0][1], 3);
    // A write session of one host with a command of the other inside it.
    ASSERT_EQ(send(*rig.host, 2), 64);
    // Lets the answer to the session's start go out first, so the next command is marked because
    // of the open session and not because of a lost answer.
    rig.clock.Advance(1);
    ASSERT_EQ(send(*other, 1), 64);
    rig.clock.Advance(1);

    const QJsonObject dump = rig.Dump();
    EXPECT_EQ(dump.value("garbled").toInt(), 2);
    const QJsonArray log = dump.value("trafficLog").toArray();
    ASSERT_EQ(log.size(), 6);
    // The log holds 1, 3, then 1, 3, then 2, 1. Marked are entry 3, the read that replaced an
    // answer, and entry 5, the command inside the other host's session, which makes the count of
    // 2.
    const std::vector<bool> expected = {false, false, false, true, false, true};
    for (qsizetype i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].toObject().value("garbled").toBool(), expected[static_cast<size_t>(i)])
            << i;
    }
    // Entries 2 and 3 are the interleaved pair; the log must show that they came from different
    // hosts.
    EXPECT_NE(log[2].toObject().value("client").toInt(), log[3].toObject().value("client").toInt());
}

}  // namespace
}  // namespace zk::sim
