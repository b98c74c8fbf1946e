// Full read and full write of the mouse against the in-process simulator on the real clock,
// with no device latency and with 1 ms per report, against the floor that the 2 ms report
// spacing sets; the syncs one SAVE costs; and the CPU time a wait on a silent mouse costs.
//
//   build/bench/bench_device_exchange --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "device/device_wiring.h"
#include "device/mouse_driver.h"
#include "device/profile_files.h"
#include "tools/sim/sim_control.h"

namespace zk {
namespace {

struct BenchRig {
    explicit BenchRig(std::int64_t latencyMs) : mouse(world.AddMouse()) {
        mouse.SetLatencyMs(latencyMs);
        hid = std::make_unique<HidController>(world.Bus().CreateBackend());
        dev = std::make_unique<Qx740rDriver>(hid.get(), EventWait(SystemClock()),
                                             dir.path().toStdString(), nullptr);
        wiring = ConnectDevice(*hid, *dev);
        mouse.Plug();  // arrival: one full read, run from the event loop
        EventWait(SystemClock()).WaitUntil([this] { return dev->IsProfileLoaded(); }, 10000);
    }
    ~BenchRig() { wiring.Disconnect(); }

    QTemporaryDir dir;
    sim::SimWorld world{SystemClock()};
    sim::SimMouse& mouse;
    std::unique_ptr<HidController> hid;
    std::unique_ptr<Qx740rDriver> dev;
    DeviceWiring wiring;
};

void Report(benchmark::State& state, std::size_t exchanges) {
    state.counters["exchanges"] = static_cast<double>(exchanges);
    // Two reports never go out less than 2 ms apart: that is the floor of a transfer.
    state.counters["floor_ms"] = 2.0 * static_cast<double>(exchanges);
}

void BM_FullRead(benchmark::State& state) {
    BenchRig rig(state.range(0));
    std::size_t exchanges = 0;
    for (auto _ : state) {
        rig.mouse.ClearTraffic();
        if (!rig.dev->ReadProfile()) {
            state.SkipWithError("read failed");
            break;
        }
        exchanges = rig.mouse.Traffic().size();
    }
    Report(state, exchanges);
}

void BM_FullWrite(benchmark::State& state) {
    BenchRig rig(state.range(0));
    std::size_t exchanges = 0;
    for (auto _ : state) {
        rig.mouse.ClearTraffic();
        if (!rig.dev->WriteProfile(false, true)) {
            state.SkipWithError("write failed");
            break;
        }
        exchanges = rig.mouse.Traffic().size();
    }
    Report(state, exchanges);
}

// The syncs of this process, counted where they leave for the system: the program's own
// libraries are linked into this benchmark, so their calls land here.
int gFsyncs = 0;

}  // namespace
}  // namespace zk

extern "C" int fsync(int fd) {
    ++zk::gFsyncs;
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace zk {
namespace {

// One SAVE as the window's Apply makes it after a button of the shown profile changed: the
// syncs it costs before and after the write to the mouse.
void BM_SaveSyncs(benchmark::State& state) {
    BenchRig rig(0);
    LoadProfiles(rig.dev->Model(), rig.dir.path().toStdString(), -1);
    int syncs = 0;
    int n = 0;
    for (auto _ : state) {
        rig.dev->ButtonSlot(2, -1)->assignment.SetFunctionCode(n % 2 == 0 ? 23 : 24);
        const int before = gFsyncs;
        if (!rig.dev->ApplyEdits(true)) {
            state.SkipWithError("write failed");
            break;
        }
        syncs = gFsyncs - before;
        ++n;
    }
    state.counters["fsyncs_per_save"] = syncs;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One command whose echo never comes: the wait lasts the whole 5000 ms.
void BM_SilentMouseWait(benchmark::State& state) {
    BenchRig rig(0);
    double cpu = 0;
    for (auto _ : state) {
        rig.mouse.InjectFault(sim::Fault::LoseEcho);
        const double before = CpuSeconds();
        if (rig.dev->SendCommand(1)) {
            state.SkipWithError("the echo came");
            break;
        }
        cpu += CpuSeconds() - before;
    }
    state.counters["cpu_ms_per_wait"] =
        1000.0 * cpu / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

BENCHMARK(BM_FullRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveSyncs)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SilentMouseWait)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zk

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
