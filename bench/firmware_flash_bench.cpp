// A kind 2 flash of the built-in firmware against the simulated loader, on the real clock and the
// Qt event loop, with the simulator answering every report `latency` ms after it arrived (the
// benchmark's argument: 1 ms, and 0 ms).
//
// Counters: the round trips made (requests to the loader) and the floor of the run, the time the
// device side alone takes: each round trip takes at least the latency, the mouse's two restarts
// (into the loader and back) take their fixed time, and the loader leaves a fixed time after
// answering the reboot request. "over_floor_ms" is the run's time over that floor, the cost of
// our side (at 0 ms latency nearly all of it is the program's own work), and "floor_ratio" the
// run's time divided by the floor (the goal at 1 ms: at most 1.05 on an idle machine).
// "device_late_ms" is how much later than due the simulated device's timed answers ran in all
// (the machine's timer wake-up latency, part of the device side), and
// "ratio_without_device_late" the ratio with that taken out of the run's time.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>
#include <chrono>

#include "firmware/builtin_firmware.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/hid/hid_controller.h"
#include "platform/hid/sim_hid_bus.h"
#include "tools/sim/precise_clock.h"
#include "tools/sim/sim_loader.h"
#include "tools/sim/sim_mouse.h"
#include "update/loader_kind2.h"

namespace {

void BM_Kind2Flash(benchmark::State& state) {
    const std::int64_t latencyMs = state.range(0);
    zk::Clock& clock = zk::SystemClock();
    zk::EventWait wait(clock);
    zk::SimHidBus bus;
    // The device side answers on its own precise clock, as the simulator program does.
    zk::Clock& deviceClock = zk::sim::PreciseClock();
    zk::sim::SimMouse mouse(bus, deviceClock);
    zk::sim::SimLoader simLoader(bus, deviceClock, mouse);
    mouse.SetLatencyMs(latencyMs);
    simLoader.SetLatencyMs(latencyMs);
    zk::HidController controller(bus.CreateBackend());
    zk::UpdateProgress progress;
    zk::Kind2Loader loader(controller, wait, progress);
    zk::HidDevice* mouseDevice = nullptr;
    const auto checkMouse = [&] {
        if (mouseDevice != nullptr && !mouseDevice->IsPluggedIn()) {
            controller.CheckIn(mouseDevice);
            mouseDevice = nullptr;
        }
        if (mouseDevice == nullptr) {
            mouseDevice = controller.CheckOutByCallback([](zk::HidDevice& d) {
                return d.Attributes().vendorId == 0x3C5A && d.Caps().usagePage == 0xFF32;
            });
        }
    };
    QObject::connect(&controller, &zk::HidController::DeviceChange, checkMouse);
    zk::ConnectLoader(controller, loader);
    mouse.Plug();
    wait.WaitUntil([&] { return mouseDevice != nullptr; }, 10000);

    zk::FirmwareImage image;
    image.Fill(0xFF);
    const auto bytes = zk::BuiltInFirmwareImage();
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
    image.ComputeSum();

    int requests = 0;
    double totalMs = 0;
    double lateMs = 0;
    int runs = 0;
    for (auto _ : state) {
        const int before = simLoader.RequestCount();
        const zk::sim::ClockLateness lateBefore = zk::sim::PreciseClockLateness();
        const auto start = std::chrono::steady_clock::now();
        if (!loader.RunLoaderKind2([&] { return mouseDevice; }, image)) {
            state.SkipWithError("the flash failed");
            break;
        }
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        lateMs +=
            static_cast<double>(zk::sim::PreciseClockLateness().totalNs - lateBefore.totalNs) / 1e6;
        ++runs;
        requests = simLoader.RequestCount() - before;
    }
    if (mouseDevice != nullptr) {
        controller.CheckIn(mouseDevice);
    }
    const double floorMs = static_cast<double>(requests * latencyMs + zk::sim::kRebootLeaveMs +
                                               2 * zk::sim::kRestartMs);
    const double meanMs = runs > 0 ? totalMs / runs : 0;
    state.counters["round_trips"] = requests;
    state.counters["floor_ms"] = floorMs;
    state.counters["over_floor_ms"] = meanMs - floorMs;
    state.counters["floor_ratio"] = floorMs > 0 ? meanMs / floorMs : 0;
    // The device side's own lateness: its answers woken later than due by the system's timer
    // wake-up latency, which no program on this machine can have less of.
    const double meanLateMs = runs > 0 ? lateMs / runs : 0;
    state.counters["device_late_ms"] = meanLateMs;
    state.counters["ratio_without_device_late"] = floorMs > 0 ? (meanMs - meanLateMs) / floorMs : 0;
}
BENCHMARK(BM_Kind2Flash)
    ->ArgName("latency_ms")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
