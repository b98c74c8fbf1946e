// Cost of noticing programs by the process list: one scan over a desktop-sized process folder
// (400 processes) once every process has been seen (the steady state, run once a second while a
// profile names a program), the first look at a new process, and one scan of this machine's own
// process folder and the first look at each of its processes. Goal: a steady scan well under
// 1 ms of CPU time.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/linux/proc_program_identity.h"
#include "platform/linux/process_list_watcher.h"

namespace {

namespace fs = std::filesystem;
constexpr int kProcesses = 400;

// A process folder as the kernel lays it out: exe and cwd links, command line, environment.
class FakeProcFolder {
  public:
    FakeProcFolder() {
        root_ = fs::path(dir_.path().toStdString()) / "proc";
        for (int i = 0; i < kProcesses; ++i) {
            const fs::path p = root_ / std::to_string(1000 + i);
            fs::create_directories(p);
            fs::create_symlink("/usr/bin/program" + std::to_string(i % 60), p / "exe");
            fs::create_symlink("/home/user", p / "cwd");
            std::ofstream(p / "cmdline", std::ios::binary)
                << "program" << i << '\0' << "--option" << '\0' << "/home/user/file" << i << '\0';
            std::ofstream environ(p / "environ", std::ios::binary);
            for (int v = 0; v < 40; ++v)
                environ << "VARIABLE_" << v << "=/some/value/of/typical/length" << '\0';
            environ << "HOME=/home/user" << '\0';
        }
        // Kernel threads and other entries that are not processes.
        fs::create_directories(root_ / "self");
        fs::create_directories(root_ / "sys");
    }
    const fs::path& Root() const { return root_; }

  private:
    QTemporaryDir dir_;
    fs::path root_;
};

const std::vector<std::u16string> kWanted = {u"/home/user/Games/drive_c/Foo/foo.exe",
                                             u"/opt/game/game.bin"};

void BM_SteadyScan(benchmark::State& state) {
    FakeProcFolder proc;
    zk::FakeClock clock;
    zk::ProcessListWatcher watcher(clock, proc.Root());
    watcher.SetWantedPrograms(kWanted);
    watcher.Start([](zk::WindowChange, const zk::TopLevelWindow&) {});
    for (int i = 0; i < 5; ++i)
        watcher.ScanOnce();  // past the young processes' second looks
    for (auto _ : state)
        watcher.ScanOnce();
}
BENCHMARK(BM_SteadyScan)->Unit(benchmark::kMicrosecond);

void BM_NewProcess(benchmark::State& state) {
    FakeProcFolder proc;
    int64_t pid = 1000;
    for (auto _ : state) {
        auto program = zk::ReadProgramIdentity(pid, proc.Root());
        bool wanted = false;
        for (const auto& path : kWanted)
            wanted = wanted || zk::ProgramMatchesPath(path, *program);
        benchmark::DoNotOptimize(wanted);
        pid = 1000 + (pid - 999) % kProcesses;
    }
}
BENCHMARK(BM_NewProcess)->Unit(benchmark::kMicrosecond);

// The first look at a process of this machine's own /proc, for every process that runs a
// program (the fake folder above leaves out what the kernel does to produce each file).
void BM_NewProcessOfThisMachine(benchmark::State& state) {
    std::vector<int64_t> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Kernel threads have no program to read: only processes that run one count.
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos &&
            zk::ReadProgramIdentity(std::stoll(name)))
            pids.push_back(std::stoll(name));
    }
    if (pids.empty()) {
        state.SkipWithError("no processes in /proc");
        return;
    }
    size_t next = 0;
    int64_t readable = 0;
    for (auto _ : state) {
        auto program = zk::ReadProgramIdentity(pids[next]);
        bool wanted = false;
        if (program) {
            ++readable;
            for (const auto& path : kWanted)
                wanted = wanted || zk::ProgramMatchesPath(path, *program);
        }
        benchmark::DoNotOptimize(wanted);
        next = (next + 1) % pids.size();
    }
    state.counters["processes"] = static_cast<double>(pids.size());
    state.counters["readable_share"] =
        static_cast<double>(readable) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NewProcessOfThisMachine)->Unit(benchmark::kMicrosecond);

void BM_SteadyScanOfThisMachine(benchmark::State& state) {
    zk::FakeClock clock;
    zk::ProcessListWatcher watcher(clock);
    watcher.SetWantedPrograms(kWanted);
    watcher.Start([](zk::WindowChange, const zk::TopLevelWindow&) {});
    for (int i = 0; i < 5; ++i)
        watcher.ScanOnce();
    for (auto _ : state)
        watcher.ScanOnce();
}
BENCHMARK(BM_SteadyScanOfThisMachine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
