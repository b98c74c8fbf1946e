// A kind 2 flash of the built-in firmware against the simulated loader, with the simulator
// answering every report 1 ms after it arrived, on the real clock and the Qt event loop.
// Counters: the round trips made (requests to the loader), and the floor of the run: each round
// trip takes at least the latency, and the mouse's two restarts (into the loader and back) take
// their fixed time. The run's time over that floor is the cost of our side.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>

#include "firmware/builtin_firmware.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/hid/hid_controller.h"
#include "platform/hid/sim_hid_bus.h"
#include "tools/sim/sim_loader.h"
#include "tools/sim/sim_mouse.h"
#include "update/loader_kind2.h"

namespace {

constexpr std::int64_t kLatencyMs = 1;

void BM_Kind2FlashAt1msLatency(benchmark::State& state) {
    zk::Clock& clock = zk::SystemClock();
    zk::EventWait wait(clock);
    zk::SimHidBus bus;
    zk::sim::SimMouse mouse(bus, clock);
    zk::sim::SimLoader simLoader(bus, clock, mouse);
    mouse.SetLatencyMs(kLatencyMs);
    simLoader.SetLatencyMs(kLatencyMs);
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
    for (auto _ : state) {
        const int before = simLoader.RequestCount();
        if (!loader.RunLoaderKind2([&] { return mouseDevice; }, image)) {
            state.SkipWithError("the flash failed");
            break;
        }
        requests = simLoader.RequestCount() - before;
    }
    if (mouseDevice != nullptr) {
        controller.CheckIn(mouseDevice);
    }
    state.counters["round_trips"] = requests;
    state.counters["floor_ms"] =
        static_cast<double>(requests * kLatencyMs + 2 * zk::sim::kRestartMs);
}
BENCHMARK(BM_Kind2FlashAt1msLatency)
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
