// The single-instance gate, with real processes as the instances.
#include "platform/instance_gate.h"
#include "peer_process.h"
#include "platform/linux/local_instance_gate.h"
#include "platform/process_control.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QUuid>
#include <csignal>
#include <cstring>

namespace zk {
namespace {

using test::PeerProcess;

// Runs copies of a peer program under a shared gate name and checks, from the lines they print,
// what the instance holding the lock and a later one do to each other. Most cases wait for the
// first peer's "running" line before going on, because the peer prints it only after opening its
// endpoint; a second peer started earlier could find nobody listening. Other cases call the
// message encoding, LocalInstanceGate or the process wait directly from the test process.
QString PeerPath() {
    return QStringLiteral(ZK_INSTANCE_PEER);
}

// A gate name of its own for each test, so tests never meet each other's instances.
QString UniqueName() {
    // The first hyphen of a UUID comes after its eighth character, so the part kept is hex digits
    // only.
    return "zk-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

TEST(InstanceMessages, RoundTripAndTheReceiverChecksGuardAndCode) {
    const InstanceMessage show{kShowInstanceMessage, CodeExit, InstanceGuard};
    const auto bytes = EncodeInstanceMessage(show);
    // 1137 is 0x0471, so the low byte 0x71 comes first. The round trip alone would still pass if
    // encoder and decoder both changed the order.
    EXPECT_EQ(bytes[0], 0x71);  // 1137, little-endian
    EXPECT_EQ(bytes[1], 0x04);
    EXPECT_EQ(DecodeInstanceMessage(bytes), show);
    // Nine bytes are one short of a whole message, which must give an empty optional and not a
    // partly filled message.
    EXPECT_FALSE(DecodeInstanceMessage(std::span(bytes).first(9)).has_value());

    struct Case {
        InstanceMessage message;
        bool accepted;
    };
    // Which codes are valid depends on the kind: quit takes CodeExit or CodeExitDelete, show takes
    // CodeExit only. The guard must match in full, so a single flipped bit is enough to refuse a
    // message.
    const Case cases[] = {
        {{kShowInstanceMessage, CodeExit, InstanceGuard}, true},
        {{kQuitInstanceMessage, CodeExit, InstanceGuard}, true},
        {{kQuitInstanceMessage, CodeExitDelete, InstanceGuard}, true},
        {{kShowInstanceMessage, CodeExitDelete, InstanceGuard}, false},
        {{kQuitInstanceMessage, 0, InstanceGuard}, false},
        {{kQuitInstanceMessage, CodeExit, InstanceGuard ^ 1}, false},
        {{kShowInstanceMessage, CodeExit, 0}, false},
        {{kWmUser + 112, CodeExit, InstanceGuard}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAcceptedInstanceMessage(c.message), c.accepted)
            << c.message.kind << " " << c.message.code << " " << c.message.guard;
    }
}

TEST(InstanceGate, SecondInstanceAsksTheFirstToShowItselfAndEnds) {
    const QString name = UniqueName();
    PeerProcess first(PeerPath(), {name});
    // Only the first eight characters are compared because the process id follows them. On a
    // timeout value_or("") turns the missing line into a failed comparison.
    ASSERT_EQ(first.NextLine().value_or("").left(8), "running ");
    PeerProcess second(PeerPath(), {name});
    EXPECT_EQ(second.NextLine(), "notified");
    EXPECT_TRUE(second.WaitForEnd());
    EXPECT_EQ(first.NextLine(), "show");
    EXPECT_FALSE(first.Ended());
}

TEST(InstanceGate, TheSecondInstancePassesOnTheDesktopsActivationToken) {
    // A null pointer leaves the variable unset, while "" sets it to an empty value. The rows show
    // that the XDG token wins over the startup id, and that a token with a blank or a tab is
    // dropped while the show request still arrives.
    struct Case {
        const char* xdgToken;   // XDG_ACTIVATION_TOKEN, or null for none
        const char* startupId;  // DESKTOP_STARTUP_ID, or null for none
        const char* shown;      // what the first instance receives
    };
    const Case cases[] = {
        {nullptr, "openbox-42-host-zarkemo-0_TIME123456",
         "show openbox-42-host-zarkemo-0_TIME123456"},
        {"wl-token-8f3a", "openbox-42_TIME1", "show wl-token-8f3a"},
        {"two words", nullptr, "show"},
        {"", "bad\ttoken", "show"},
    };
    // One first instance serves all rows, so each row has to read its own "show" line; a line left
    // unread would be compared with the next row's.
    const QString name = UniqueName();
    PeerProcess first(PeerPath(), {name});
    ASSERT_EQ(first.NextLine().value_or("").left(8), "running ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Started through env(1) with exactly these variables of the desktop.
        QStringList words{"-u", "XDG_ACTIVATION_TOKEN", "-u", "DESKTOP_STARTUP_ID"};
        if (c.xdgToken != nullptr)
            words << QStringLiteral("XDG_ACTIVATION_TOKEN=%1").arg(c.xdgToken);
        if (c.startupId != nullptr)
            words << QStringLiteral("DESKTOP_STARTUP_ID=%1").arg(c.startupId);
        // env takes its options and assignments before the command, so the peer and its gate name
        // must come last.
        words << PeerPath() << name;
        PeerProcess second("env", words);
        EXPECT_EQ(second.NextLine(), "notified");
        EXPECT_EQ(first.NextLine(), c.shown);
    }
}

TEST(InstanceMessages, TheEnvelopeCarriesAUsableTokenOnly) {
    InstanceMessage show{kShowInstanceMessage, CodeExit, InstanceGuard, "abc_TIME9"};
    std::vector<uint8_t> bytes = EncodeInstanceEnvelope(show);
    // The envelope is the 10-byte message, two length bytes with the low one first, then the token
    // without a closing zero: 10 + 2 + 9 = 21 bytes. The size is asserted because the lines below
    // index into it.
    ASSERT_EQ(bytes.size(), kInstanceMessageSize + 2 + 9);
    EXPECT_EQ(bytes[10], 9);
    EXPECT_EQ(bytes[11], 0);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.end()), "abc_TIME9");
    EXPECT_EQ(DecodeInstanceMessage(std::span(bytes).first(kInstanceMessageSize))->kind,
              kShowInstanceMessage);
    // 256 characters are one more than the longest usable token. The envelope then leaves the
    // token out, neither cutting it nor failing, and is 10 + 2 = 12 bytes long.
    show.activationToken = std::string(256, 'x');
    EXPECT_EQ(EncodeInstanceEnvelope(show).size(), kInstanceMessageSize + 2);
    EXPECT_TRUE(IsUsableActivationToken(std::string(255, 'x')));
    EXPECT_FALSE(IsUsableActivationToken("caf\xc3\xa9"));
}

TEST(InstanceGate, DestroyEndsTheFirstInstanceAndDestroyDeleteSaysSo) {
    for (const bool withDelete : {false, true}) {
        const QString name = UniqueName();
        PeerProcess first(PeerPath(), {name});
        ASSERT_EQ(first.NextLine().value_or("").left(8), "running ");
        QStringList words{name, "Destroy"};
        if (withDelete)
            words << "DestroyDelete";
        PeerProcess second(PeerPath(), words);
        // The quit line is read from the first peer before anything from the second, which prints
        // "notified" only once NotifyRunningInstance has returned.
        EXPECT_EQ(first.NextLine(), withDelete ? "quit delete" : "quit plain");
        EXPECT_TRUE(first.WaitForEnd(5000));
        EXPECT_EQ(second.NextLine(), "notified");
        EXPECT_TRUE(second.WaitForEnd());
    }
}

TEST(InstanceGate, DestroyDeleteWithoutDestroyOnlyShows) {
    const QString name = UniqueName();
    PeerProcess first(PeerPath(), {name});
    ASSERT_EQ(first.NextLine().value_or("").left(8), "running ");
    // The peer passes the delete wish on only together with "Destroy", so this word alone leaves
    // an ordinary show request.
    PeerProcess second(PeerPath(), {name, "DestroyDelete"});
    EXPECT_EQ(second.NextLine(), "notified");
    EXPECT_EQ(first.NextLine(), "show");
}

TEST(InstanceGate, AnInstanceThatIgnoresQuitIsEndedByForceAfterTheWait) {
    const QString name = UniqueName();
    PeerProcess first(PeerPath(), {name, "Stubborn"});
    ASSERT_EQ(first.NextLine().value_or("").left(8), "running ");
    PeerProcess second(PeerPath(), {name, "Destroy"});
    EXPECT_EQ(first.NextLine(), "quit plain");
    // The second instance waits 5000 ms for the first, then ends it.
    EXPECT_TRUE(first.WaitForEnd(15000));
    // QProcess reports an end by signal as CrashExit, which tells the forced end from the peer's
    // own quit.
    EXPECT_EQ(first.process().exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(second.NextLine(), "notified");
}

TEST(InstanceGate, ABusyInstanceIsGivenTheTimeToEndByItself) {
    const QString name = UniqueName();
    PeerProcess first(PeerPath(), {name, "Busy"});
    ASSERT_EQ(first.NextLine().value_or("").left(8), "running ");
    PeerProcess second(PeerPath(), {name, "Destroy"});
    EXPECT_EQ(first.NextLine(), "quit plain");
    // It ends 7 s after the quit, past the second instance's plain wait of 5 s.
    EXPECT_TRUE(first.WaitForEnd(30000));
    // NormalExit shows that the peer left through its own timer. Having called SetBusy(true) on
    // the quit message, it was not killed when the 5 s had passed.
    EXPECT_EQ(first.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.NextLine(30000), "notified");
    EXPECT_TRUE(second.WaitForEnd());
}

TEST(InstanceGate, ACrashedInstanceDoesNotStopTheNextStart) {
    const QString name = UniqueName();
    PeerProcess first(PeerPath(), {name});
    ASSERT_EQ(first.NextLine().value_or("").left(8), "running ");
    ::kill(static_cast<pid_t>(first.ProcessId()), SIGKILL);
    // The lock is free only once the killed process is really gone, so the next peer must not
    // start before that.
    ASSERT_TRUE(first.WaitForEnd());
    // Its lock went with it; its socket file is still there but nobody answers.
    PeerProcess next(PeerPath(), {name});
    EXPECT_EQ(next.NextLine().value_or("").left(8), "running ");
    // A third peer proves that the second start also took over the endpoint, not just the lock:
    // its message has to reach the new instance.
    PeerProcess third(PeerPath(), {name});
    EXPECT_EQ(third.NextLine(), "notified");
    EXPECT_EQ(next.NextLine(), "show");
}

TEST(InstanceGate, DestroyWithoutARunningInstanceEndsAtOnce) {
    // With nobody else on this name the peer gets the lock itself, sees "Destroy" and leaves
    // before it opens an endpoint.
    PeerProcess alone(PeerPath(), {UniqueName(), "Destroy"});
    EXPECT_EQ(alone.NextLine(), "alone");
    EXPECT_TRUE(alone.WaitForEnd());
}

TEST(InstanceGate, AMessageWithAWrongGuardIsIgnored) {
    const QString name = UniqueName();
    PeerProcess first(PeerPath(), {name});
    ASSERT_EQ(first.NextLine().value_or("").left(8), "running ");

    // This gate never calls TryLock; it only sends, from the test process.
    LocalInstanceGate gate(name.toStdString());
    // Wrong guard, then a show message with a wrong code, then a good one: only the last shows.
    EXPECT_TRUE(
        gate.SendToRunningInstance({kQuitInstanceMessage, CodeExit, 0x12345678}).has_value());
    // A value returned by the send means that the message was delivered, not that it was accepted,
    // so the refused messages are expected to succeed here too.
    EXPECT_TRUE(gate.SendToRunningInstance({kShowInstanceMessage, 7, InstanceGuard}).has_value());
    const auto process =
        gate.SendToRunningInstance({kShowInstanceMessage, CodeExit, InstanceGuard});
    ASSERT_TRUE(process.has_value());
    EXPECT_EQ(process->ProcessId(), first.ProcessId());
    // Had the first message been accepted, "quit plain" would be the next line instead.
    EXPECT_EQ(first.NextLine(), "show");
    EXPECT_FALSE(first.Ended());
}

TEST(InstanceGate, TheLockIsHeldOncePerNameAndFreedWithTheGate) {
    const std::string name = UniqueName().toStdString();
    // Held by pointer so that the lock can be released by destroying this gate while b lives on.
    // Both gates are in one process, so the lock must belong to the gate and not to the process.
    auto a = std::make_unique<LocalInstanceGate>(name);
    LocalInstanceGate b(name);
    EXPECT_TRUE(a->TryLock());
    EXPECT_FALSE(b.TryLock());
    // No endpoint until start-up succeeded: a starting instance is not found.
    EXPECT_FALSE(b.SendToRunningInstance({kShowInstanceMessage, CodeExit, InstanceGuard}));
    a.reset();
    EXPECT_TRUE(b.TryLock());
}

TEST(ProcessWait, TimesOutOnARunningProcessAndSeesItsEnd) {
    // cat without arguments reads its input until that is closed, so the test decides when the
    // process ends.
    PeerProcess sleeper("/bin/cat", {});
    ASSERT_TRUE(sleeper.process().waitForStarted());
    const ProcessHandle handle = OpenProcessById(sleeper.ProcessId());
    ASSERT_TRUE(handle.IsValid());
    // True means still running when the 10 ms are over; false means ended. An invalid handle
    // counts as ended, as the later check shows.
    EXPECT_TRUE(QorWindow_IsProcessExist(handle, 10));
    sleeper.process().closeWriteChannel();
    EXPECT_FALSE(QorWindow_IsProcessExist(handle, 10000));
    EXPECT_FALSE(QorWindow_IsProcessExist(ProcessHandle(), 10000));
    EXPECT_FALSE(OpenProcessById(0).IsValid());
}

}  // namespace
}  // namespace zk
