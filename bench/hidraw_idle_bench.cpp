// How often the process wakes while a device is open and silent: the HID controller on the
// hidraw backend with one device open (a socket pair standing in for its node, read through the
// backend's own notifier), the event loop running for the given seconds (60 by default) and no
// report arriving. Counts the context switches of every thread of the process from /proc: a
// reader that polls shows one or more per poll, a notifier-driven one none.
//
//   build/bench/bench_hidraw_idle                    # 60 s
//   build/bench/bench_hidraw_idle --benchmark_filter=/5   # 5 s
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fakes/fake_hidraw_system.h"
#include "platform/hid/hid_controller.h"

namespace zk {
namespace {

// Voluntary and involuntary context switches of all threads, and the thread count.
struct Switches {
    long voluntary = 0;
    long involuntary = 0;
    int threads = 0;
};

Switches CountSwitches() {
    Switches s;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        std::string key;
        long value = 0;
        while (status >> key) {
            if (key == "voluntary_ctxt_switches:" && status >> value) {
                s.voluntary += value;
            } else if (key == "nonvoluntary_ctxt_switches:" && status >> value) {
                s.involuntary += value;
            }
        }
        ++s.threads;
    }
    return s;
}

void BM_SilentOpenDevice(benchmark::State& state) {
    auto owned = std::make_unique<FakeHidrawSystem>();
    FakeHidrawSystem* system = owned.get();
    system->Add("/dev/hidraw0", 0x2E47,
                {0x06, 0x32, 0xFF, 0x09, 0x32, 0xA1, 0x01, 0x85, 0x04, 0x75, 0x08,
                 0x95, 0x3F, 0x09, 0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0});
    HidController controller(CreateHidrawBackend(std::move(owned)));
    HidDevice* device = controller.CheckOutByCallback([](HidDevice&) { return true; });
    if (device == nullptr) {
        state.SkipWithError("the stand-in device did not open");
        return;
    }
    (void)system;
    const int seconds = static_cast<int>(state.range(0));
    Switches before, after;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        before = CountSwitches();
        QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();  // nothing to do but wait for the timer
        after = CountSwitches();
    }
    // The timer that ends the wait wakes the process once.
    state.counters["seconds"] = seconds;
    state.counters["threads"] = after.threads;
    state.counters["voluntary_switches"] = static_cast<double>(after.voluntary - before.voluntary);
    state.counters["involuntary_switches"] =
        static_cast<double>(after.involuntary - before.involuntary);
    controller.CheckIn(device);
}
BENCHMARK(BM_SilentOpenDevice)
    ->Arg(60)
    ->Arg(5)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace zk

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
