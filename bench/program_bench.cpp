// The whole program against the simulator on a private Xvfb display with a window manager: time
// from start to the tray icon and to the main window shown on first arrival, resident memory with
// the window shown, and CPU ticks and wake-ups (context switches of all its threads) over an idle
// period with the window shown and hidden. Goals: tray within 150 ms, 45 MB or less, no CPU ticks
// and no wake-ups while idle other than the 10 s tick. ZK_BENCH_IDLE_S sets the idle period
// (60 s by default).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <map>

#include "e2e/e2e_session.h"
#include "support/private_runtime_dir.h"

namespace {

using zk::e2e::E2eSession;

struct ProcessFigures {
    double cpuTicks = 0;
    double rssKb = 0;
    // Context switches of each thread by thread id. A thread that ends between two readings
    // drops out of /proc, so wake-ups are counted per thread against the earlier reading (see
    // WakeUpsBetween), never as the difference of two sums over the threads present.
    std::map<QString, double> switches;
};

// Wake-ups of the process between two readings: for every thread of the later reading, its
// switches since the earlier one (all of them for a thread that started in between). A thread
// that ended in between adds what it did up to the earlier reading's moment, which is nothing;
// the figure can be low by what such a thread did before it ended, but never negative.
double WakeUpsBetween(const ProcessFigures& before, const ProcessFigures& after) {
    double total = 0;
    for (const auto& [task, count] : after.switches) {
        const auto earlier = before.switches.find(task);
        total += count - (earlier != before.switches.end() ? earlier->second : 0.0);
    }
    return total;
}

ProcessFigures Read(qint64 pid) {
    ProcessFigures f;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromLatin1(stat.readAll());
        const QStringList fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 13) {
            f.cpuTicks = fields[11].toDouble() + fields[12].toDouble();  // utime + stime
        }
    }
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) {
            continue;
        }
        double switches = 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches") ||
                line.startsWith("nonvoluntary_ctxt_switches")) {
                switches += line.split(':').value(1).trimmed().toDouble();
            }
        }
        f.switches[task] = switches;
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:")) {
                f.rssKb = line.mid(6).trimmed().split(' ').value(0).toDouble();
            }
        }
    }
    return f;
}

void BM_ProgramStartAndIdle(benchmark::State& state) {
    const int idleSeconds = qEnvironmentVariableIsSet("ZK_BENCH_IDLE_S")
                                ? qEnvironmentVariableIntValue("ZK_BENCH_IDLE_S")
                                : 60;
    for (auto _ : state) {
        E2eSession s;
        if (!s.StartDisplay() || !s.StartSim()) {
            state.SkipWithError("no display or simulator");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        if (!s.StartProgram()) {
            state.SkipWithError("the program did not start");
            return;
        }
        if (!s.WaitForLog(QStringLiteral("tray shown"), 30000)) {
            state.SkipWithError("no tray");
            return;
        }
        const double trayMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!s.WaitForLog(QStringLiteral("main window shown"), 30000)) {
            state.SkipWithError("no main window");
            return;
        }
        const double windowMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(windowMs / 1000.0);
        const qint64 pid = s.Program()->processId();
        E2eSession::WaitFor([] { return false; }, 2000);  // let the first paint settle
        const ProcessFigures shown0 = Read(pid);
        E2eSession::WaitFor([] { return false; }, idleSeconds * 1000);
        const ProcessFigures shown1 = Read(pid);
        s.ClickMain(QStringLiteral("Exit"));
        E2eSession::WaitFor([&] { return !s.MainWindowVisible(); }, 30000);
        E2eSession::WaitFor([] { return false; }, 2000);
        const ProcessFigures hidden0 = Read(pid);
        E2eSession::WaitFor([] { return false; }, idleSeconds * 1000);
        const ProcessFigures hidden1 = Read(pid);
        state.counters["start_to_tray_ms"] = trayMs;
        state.counters["start_to_window_ms"] = windowMs;
        state.counters["rss_mb_shown"] = shown1.rssKb / 1024.0;
        state.counters["idle_cpu_ticks_shown"] = shown1.cpuTicks - shown0.cpuTicks;
        state.counters["idle_wakeups_shown"] = WakeUpsBetween(shown0, shown1);
        state.counters["idle_cpu_ticks_hidden"] = hidden1.cpuTicks - hidden0.cpuTicks;
        state.counters["idle_wakeups_hidden"] = WakeUpsBetween(hidden0, hidden1);
        state.counters["idle_s"] = idleSeconds;
    }
}
BENCHMARK(BM_ProgramStartAndIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    zk::test::PrivateRuntimeDir runtimeDir;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
