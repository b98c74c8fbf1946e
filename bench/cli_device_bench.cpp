// zarkemo-ctl's device and firmware commands as a user runs them without the program: the whole
// command (process start included) against zarkemo-sim, with the floor the mouse sets.
//
//   build/bench/bench_cli_device --benchmark_repetitions=5 --benchmark_report_aggregates_only
//
// Counters: "exchanges" the mouse received in one command; "floor_ms" the device side alone
// (2 ms between two reports for the device commands; for a flash every loader request's latency,
// the loader's leave after the reboot reply and the two restarts, the second of which is the
// mouse coming back); "floor_ratio" the command's time over that floor (goals: apply --full and
// flash at most 1.15, status at most 3 exchanges).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "tools/sim/sim_loader.h"

namespace {

class SimProcess {
  public:
    explicit SimProcess(int latencyMs) {
        sim_.setProgram(ZK_SIM_PROGRAM);
        sim_.setArguments({"--socket", Socket(), "--latency", QString::number(latencyMs)});
        sim_.start();
        sim_.waitForStarted(5000);
        sim_.waitForReadyRead(5000);  // "listening on ..."
    }
    ~SimProcess() {
        sim_.kill();
        sim_.waitForFinished(5000);
    }
    QString Socket() const { return dir_.filePath("sim.sock"); }

    // Runs a program with the simulator and a configuration folder of its own, and no session
    // bus (no running program to ask); its exit code.
    int Run(const QString& program, const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZARKEMO_SIM_SOCKET", Socket());
        env.insert("ZARKEMO_CONFIG_DIR", dir_.filePath("config"));
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir_.filePath("no-bus"));
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.waitForFinished(120000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    int Ctl(const QStringList& args) { return Run(ZK_CTL_PROGRAM, args); }
    QJsonObject Dump() {
        QProcess p;
        p.start(ZK_SIM_PROGRAM, {"--socket", Socket(), "ctl", "dump"});
        p.waitForFinished(10000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    void ClearTraffic() {
        QProcess p;
        p.start(ZK_SIM_PROGRAM, {"--socket", Socket(), "ctl", "clear-traffic"});
        p.waitForFinished(10000);
    }

  private:
    QTemporaryDir dir_;
    QProcess sim_;
};

void Report(benchmark::State& state, double totalMs, int runs, int exchanges, double floorMs) {
    const double meanMs = runs > 0 ? totalMs / runs : 0;
    state.counters["exchanges"] = exchanges;
    state.counters["floor_ms"] = floorMs;
    state.counters["floor_ratio"] = floorMs > 0 ? meanMs / floorMs : 0;
}

// A device command, timed as a whole; the floor is 2 ms for each report the mouse received.
void RunDeviceCommand(benchmark::State& state, const QStringList& args) {
    SimProcess sim(0);
    sim.Ctl({"device", "read"});  // the profile files exist, as after the first run
    double totalMs = 0;
    int runs = 0;
    int exchanges = 0;
    for (auto _ : state) {
        sim.ClearTraffic();
        QElapsedTimer t;
        t.start();
        if (sim.Ctl(args) != 0) {
            state.SkipWithError("the command failed");
            break;
        }
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
        ++runs;
        exchanges = static_cast<int>(sim.Dump().value("traffic").toArray().size());
    }
    Report(state, totalMs, runs, exchanges, 2.0 * exchanges);
}

void BM_CtlApplyFull(benchmark::State& state) {
    RunDeviceCommand(state, {"device", "apply", "1", "--full"});
}

void BM_CtlStatus(benchmark::State& state) {
    RunDeviceCommand(state, {"device", "status"});
}

// A flash of the built-in firmware with the device answering after 1 ms; the command ends when
// the mouse is back and read.
void BM_CtlFlash(benchmark::State& state) {
    SimProcess sim(1);
    double totalMs = 0;
    int runs = 0;
    double floorMs = 0;
    for (auto _ : state) {
        const int before = sim.Dump().value("loaderRequests").toInt();
        QElapsedTimer t;
        t.start();
        if (sim.Ctl({"firmware", "flash", "--builtin"}) != 0) {
            state.SkipWithError("the flash failed");
            break;
        }
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
        ++runs;
        const int requests = sim.Dump().value("loaderRequests").toInt() - before;
        floorMs = static_cast<double>(requests + zk::sim::kRebootLeaveMs + 2 * zk::sim::kRestartMs);
    }
    Report(state, totalMs, runs, 0, floorMs);
}

BENCHMARK(BM_CtlApplyFull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CtlStatus)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CtlFlash)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
