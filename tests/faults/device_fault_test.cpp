// zarkemo-ctl against the simulator program with a fault at one exchange of an apply or of a
// firmware update: the mouse pulled out (and put back), an echo lost, late or garbled, a report
// taken only in part. After each case nothing is lost from the profile files, a success is only
// reported when the mouse holds the profile, and the next run leaves the mouse equal to the
// profile (or to the firmware image).
//
// CI tries a sample of the exchanges; ZK_FAULTS_FULL=1 (scripts/faults.sh) tries every one.
#include <QJsonArray>
#include <cstdio>
#include <set>

#include "device/profile_files.h"
#include "firmware/builtin_firmware.h"
#include "tests/faults/fault_session.h"
#include "tools/sim/sim_loader_flash.h"

namespace zk {
namespace {

class DeviceFaultTest : public FaultSession {
  protected:
    std::filesystem::path ProfilePath(int number) const {
        return std::filesystem::path(config_.toStdString()) /
               ("Default" + std::to_string(number) + ".QX740R");
    }

    // The mouse holds profile `number` of the files.
    void ExpectMouseHolds(int number) {
        const ProfileFileResult p = ReadProfileFile(ProfilePath(number));
        ASSERT_TRUE(p.Valid());
        const QJsonObject dump = Dump();
        EXPECT_EQ(dump.value("settings").toString().toLatin1(), Hex(p.image.settings.bytes));
        EXPECT_EQ(dump.value("buttons").toString().toLatin1(), Hex(p.image.deviceImage));
    }

    // Every profile file is whole, and profile 3 keeps the edit the apply was to send.
    void ExpectNothingLost() {
        for (int n = 1; n <= 5; ++n)
            EXPECT_TRUE(ReadProfileFile(ProfilePath(n)).Valid()) << "profile " << n;
        const ProfileFileResult p3 = ReadProfileFile(ProfilePath(3));
        EXPECT_EQ(p3.image.settings.DpiValue(0), 1600) << "the edit of profile 3 is lost";
    }

    // The configuration before the apply: the mouse read into profile 1, and profile 3 edited
    // to a DPI the mouse never had.
    Snapshot EditedConfiguration() {
        EXPECT_EQ(Ctl({"device", "read"}).code, 0);
        ProfileFileResult p3 = ReadProfileFile(ProfilePath(3));
        EXPECT_TRUE(p3.Valid());
        p3.image.settings.SetDpiValue(0, 1600);
        p3.image.settings.Seal();
        EXPECT_TRUE(WriteProfileFile(ProfilePath(3), p3.image));
        return Files();
    }

    // The exchanges of one full apply of profile 3, counted on the simulator (a full write reads
    // nothing first), from the configuration `before` and a factory mouse.
    int ApplyExchanges(const Snapshot& before) {
        Restore(before);
        StopSim();
        StartSim();
        EXPECT_EQ(Ctl({"device", "apply", "3", "--full"}).code, 0);
        return static_cast<int>(Dump().value("traffic").toArray().size());
    }

    // The flash area of the simulated loader equals the built-in image there.
    void ExpectFlashHoldsImage() {
        const QByteArray flash = QByteArray::fromHex(Dump().value("flash").toString().toLatin1());
        ASSERT_EQ(flash.size(), 0x10000);
        const auto image = BuiltInFirmwareImage();
        const qsizetype first = sim::kLoaderFlashFirst;
        const qsizetype count = sim::kLoaderFlashLast - sim::kLoaderFlashFirst + 1;
        EXPECT_EQ(
            flash.mid(first, count).toHex(),
            Hex(image.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count))))
            << "the mouse does not hold the firmware image";
    }

    // A flash after a failed one: from the loader when the mouse waits in it.
    void FlashAgainAndCheck() {
        const bool inLoader = Dump().value("waitsInLoader").toBool();
        const ProcResult again = inLoader ? Ctl({"firmware", "flash", "--loader", "--builtin"})
                                          : Ctl({"firmware", "flash", "--builtin"});
        EXPECT_EQ(again.status, QProcess::NormalExit);
        ASSERT_EQ(again.code, 0) << again.out.toStdString() << again.err.toStdString();
        ExpectFlashHoldsImage();
        EXPECT_TRUE(Dump().value("plugged").toBool()) << "the mouse did not come back";
    }
};

// Exchanges to try: every one for the full matrix. CI tries every `spread`-th one with the
// first and the last (spread > 0), the first and the last (0), the last (kLastOnly), or none
// (kFullOnly).
constexpr int kLastOnly = -1;
constexpr int kFullOnly = -2;
std::set<int> Sample(int count, int spread) {
    std::set<int> at;
    for (int k = 0; k < count; ++k) {
        const bool edge = (k == 0 && spread >= 0) || (k == count - 1 && spread >= kLastOnly);
        if (FullMatrix() || edge || (spread > 0 && k % spread == 0))
            at.insert(k);
    }
    return at;
}

struct ApplyFault {
    const char* kind;
    int spread;    // which exchanges CI tries (see Sample)
    bool putBack;  // the mouse must be plugged in again afterwards
};

// Lost, late, garbled and partly taken reports cost the driver's whole echo wait (5 s) each:
// CI tries lost and late echoes at the last exchange (a write) and leaves the garbled ones to
// the full matrix.
const ApplyFault kApplyFaults[] = {
    {"unplug", 40, true},
    {"replug", 0, false},
    {"lose-echo", kLastOnly, false},
    {"late-echo", kLastOnly, false},
    {"wrong-echo", kFullOnly, false},
    {"short-write", kLastOnly, false},
    {"write-error", 80, false},
    {"wrong-id", kFullOnly, false},
    {"wrong-length", kFullOnly, false},
};

class ApplyFaultTest : public DeviceFaultTest, public ::testing::WithParamInterface<ApplyFault> {};

TEST_P(ApplyFaultTest, AtEveryExchangeNothingIsLostAndTheNextApplyCompletes) {
    const ApplyFault& fault = GetParam();
    if (!FullMatrix() && fault.spread == kFullOnly)
        GTEST_SKIP() << "only in the full matrix (scripts/faults.sh)";
    const Snapshot before = EditedConfiguration();
    const int exchanges = ApplyExchanges(before);
    ASSERT_EQ(exchanges, 83);  // a full write: nothing is read first
    int cases = 0;
    int applied = 0;
    for (int k : Sample(exchanges, fault.spread)) {
        SCOPED_TRACE(std::string(fault.kind) + " at exchange " + std::to_string(k + 1) + " of " +
                     std::to_string(exchanges));
        Restore(before);
        StopSim();
        StartSim();
        SimCtl({"fault", fault.kind, "1", "skip", QString::number(k)});
        const ProcResult r = Ctl({"device", "apply", "3", "--full"});
        ++cases;
        ASSERT_EQ(r.status, QProcess::NormalExit) << r.err.toStdString();
        ASSERT_TRUE(r.code == 0 || r.code == 1) << r.err.toStdString();
        ExpectNothingLost();
        if (r.code == 0) {
            // A success is reported only when the mouse holds the profile.
            ExpectMouseHolds(3);
            ++applied;
        }

        SimCtl({"clear-faults"});
        if (fault.putBack)
            SimCtl({"plug"});
        ASSERT_TRUE(WaitPlugged()) << "the mouse did not come back";
        const ProcResult again = Ctl({"device", "apply", "3"});
        ASSERT_EQ(again.code, 0) << again.err.toStdString();
        ExpectNothingLost();
        ExpectMouseHolds(3);
        if (HasFatalFailure())
            return;
    }
    std::printf(
        "apply fault cases: %s at %d of %d exchanges: %d applied in spite of it, %d "
        "reported failed; all completed by the next apply\n",
        fault.kind, cases, exchanges, applied, cases - applied);
}

INSTANTIATE_TEST_SUITE_P(Faults, ApplyFaultTest, ::testing::ValuesIn(kApplyFaults),
                         [](const ::testing::TestParamInfo<ApplyFault>& info) {
                             std::string name = info.param.kind;
                             std::erase(name, '-');
                             return name;
                         });

// A firmware update takes half a minute on the simulator (most of it the wait for the mouse to
// come back), so CI tries only the pulled cable while programming; the full matrix adds a loader
// falling silent at points spread over the update, lost and late replies, and faults on the
// mouse's exchanges before it enters its loader.
TEST_F(DeviceFaultTest, FlashWithAFaultLeavesAMouseThatTheNextFlashCompletes) {
    struct FlashFault {
        QStringList arm;
        bool fullOnly;
    };
    std::vector<FlashFault> faults = {{{"loader-fault", "unplug-programming"}, false}};
    for (const char* kind : {"lose-reply", "late-reply", "flip-byte"})
        faults.push_back({{"loader-fault", kind}, true});
    for (int n : {0, 1, 4, 200, 744, 1100, 1480})
        faults.push_back({{"loader-silent-after", QString::number(n)}, true});
    for (int k : {0, 1, 40, 74, 76})
        faults.push_back({{"fault", "unplug", "1", "skip", QString::number(k)}, true});
    for (int k : {0, 75})
        faults.push_back({{"fault", "lose-echo", "1", "skip", QString::number(k)}, true});

    int cases = 0;
    for (const FlashFault& fault : faults) {
        if (fault.fullOnly && !FullMatrix())
            continue;
        SCOPED_TRACE(fault.arm.join(' ').toStdString());
        StopSim();
        StartSim();
        SimCtl(fault.arm);
        const ProcResult r = Ctl({"firmware", "flash", "--builtin"});
        ++cases;
        ASSERT_EQ(r.status, QProcess::NormalExit) << r.err.toStdString();
        if (r.code == 0)
            ExpectFlashHoldsImage();  // a success is reported only for a whole image
        std::printf("flash fault case %s: %s\n", fault.arm.join(' ').toUtf8().constData(),
                    r.code == 0 ? "flashed in spite of it" : "reported failed");

        // Cable out and in again, then the next update.
        SimCtl({"clear-faults"});
        SimCtl({"unplug"});
        SimCtl({"plug"});
        FlashAgainAndCheck();
        if (HasFatalFailure())
            return;
    }
    std::printf("flash fault cases: %d\n", cases);
}

}  // namespace
}  // namespace zk
