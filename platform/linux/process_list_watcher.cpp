#include "platform/linux/process_list_watcher.h"

#include "platform/linux/desktop_log.h"
#include "platform/linux/proc_program_identity.h"
#include "platform/process_control.h"

#include <dirent.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <unordered_map>

namespace zk {
namespace fs = std::filesystem;
namespace {

// A process replaces its program (a launcher that executes the game) soon after it starts, so
// processes stay under watch for a few scans after they were first seen.
constexpr int kYoungScans = 3;

struct Seen {
    int firstScan = 0;
    int lastScan = 0;
    std::string executable;
};

struct Matched {
    TopLevelWindow window;
    ProcessHandle handle;
    std::unique_ptr<QSocketNotifier> notifier;
};

}  // namespace

struct ProcessListWatcher::State {
    Clock* clock = nullptr;
    fs::path procRoot;
    WindowChangeCallback callback;
    bool active = false;
    std::vector<std::u16string> wanted;
    ClockTimerId timer = 0;
    bool timerOn = false;
    int scans = 0;
    bool baseline = true;  // the next scan only records what runs already
    std::unordered_map<int64_t, Seen> seen;
    std::map<int64_t, std::unique_ptr<Matched>> matched;
    std::vector<int64_t> listing;  // kept between scans to avoid reallocating
    std::optional<bool> toldScanning;

    // Says in the log whether the process list is scanned, when that changes.
    void TellScanning();
    void Scan();
    void Schedule();
    void Unschedule();
    void Consider(int64_t pid);
    void Ended(int64_t pid);
    bool IsWanted(const ProgramIdentity& program) const;
};

void ProcessListWatcher::State::Schedule() {
    if (timerOn || !active || wanted.empty())
        return;
    timerOn = true;
    timer = clock->CallAfter(kScanIntervalMs, [this] {
        timerOn = false;
        Scan();
        Schedule();
    });
}

void ProcessListWatcher::State::TellScanning() {
    if (!active) {
        toldScanning.reset();
        return;
    }
    const bool scanning = !wanted.empty();
    if (toldScanning == scanning)
        return;
    toldScanning = scanning;
    if (scanning)
        qCInfo(lcProcess) << "the process list is scanned once a second; programs looked for:"
                          << wanted.size();
    else
        qCInfo(lcProcess) << "the process list is not scanned: no profile names a program";
}

void ProcessListWatcher::State::Unschedule() {
    if (timerOn)
        clock->Cancel(timer);
    timerOn = false;
}

bool ProcessListWatcher::State::IsWanted(const ProgramIdentity& program) const {
    return std::any_of(wanted.begin(), wanted.end(), [&](const std::u16string& path) {
        return ProgramMatchesPath(path, program);
    });
}

namespace {

// The parent of a process (0 when it cannot be read): the field after the command name, which
// ends at the last ')' of /proc/PID/stat.
int64_t ParentOf(const fs::path& procRoot, int64_t pid) {
    std::ifstream in(procRoot / std::to_string(pid) / "stat");
    std::string stat;
    std::getline(in, stat);
    const size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(end + 1));
    std::string state;
    int64_t parent = 0;
    fields >> state >> parent;
    return parent;
}

}  // namespace

void ProcessListWatcher::State::Consider(int64_t pid) {
    if (matched.count(pid) != 0)
        return;
    // A process that a matched program forked (before it runs something else) is part of that
    // program, not a second start.
    if (matched.count(ParentOf(procRoot, pid)) != 0)
        return;
    auto program = ReadProgramIdentity(pid, procRoot);
    if (!program || !IsWanted(*program))
        return;
    auto entry = std::make_unique<Matched>();
    entry->window.window = static_cast<uint64_t>(pid);
    entry->window.processId = pid;
    entry->window.programPath = program->executable;
    entry->window.program = std::move(*program);
    // The end is awaited on the process descriptor; a process that cannot be opened is not
    // reported, as its end could not be told.
    entry->handle = OpenProcessById(pid);
    if (!entry->handle.IsValid())
        return;
    entry->notifier =
        std::make_unique<QSocketNotifier>(entry->handle.NativeHandle(), QSocketNotifier::Read);
    QObject::connect(entry->notifier.get(), &QSocketNotifier::activated,
                     [this, pid] { Ended(pid); });
    const TopLevelWindow window = entry->window;
    matched[pid] = std::move(entry);
    qCDebug(lcProcess) << "program started" << pid << window.programPath.c_str();
    if (callback)
        callback(WindowChange::Created, window);
}

void ProcessListWatcher::State::Ended(int64_t pid) {
    auto it = matched.find(pid);
    if (it == matched.end())
        return;
    it->second->notifier->setEnabled(false);
    it->second->notifier.release()->deleteLater();
    const TopLevelWindow window = it->second->window;
    matched.erase(it);
    seen.erase(pid);
    qCDebug(lcProcess) << "program ended" << pid << window.programPath.c_str();
    if (callback)
        callback(WindowChange::Destroyed, window);
}

void ProcessListWatcher::State::Scan() {
    State& s = *this;
    ++s.scans;
    DIR* dir = ::opendir(s.procRoot.c_str());
    if (dir == nullptr)
        return;
    s.listing.clear();
    const int64_t own = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] < '1' || name[0] > '9')
            continue;
        char* end = nullptr;
        const long long pid = std::strtoll(name, &end, 10);
        if (end != nullptr && *end == '\0' && pid != own)
            s.listing.push_back(pid);
    }
    ::closedir(dir);

    for (const int64_t pid : s.listing) {
        auto [it, added] = s.seen.try_emplace(pid);
        it->second.lastScan = s.scans;
        if (added) {
            it->second.firstScan = s.scans;
            std::error_code error;
            it->second.executable =
                fs::read_symlink(s.procRoot / std::to_string(pid) / "exe", error).string();
            if (!s.baseline)
                s.Consider(pid);
        } else if (!s.baseline && s.scans - it->second.firstScan <= kYoungScans) {
            std::error_code error;
            std::string exe =
                fs::read_symlink(s.procRoot / std::to_string(pid) / "exe", error).string();
            if (exe != it->second.executable) {
                it->second.executable = std::move(exe);
                s.Consider(pid);
            }
        }
    }
    s.baseline = false;
    // Forget processes that are gone (their ids may come back for new ones).
    std::erase_if(s.seen, [&](const auto& entry) { return entry.second.lastScan != s.scans; });
}

ProcessListWatcher::ProcessListWatcher(Clock& clock, fs::path procRoot)
    : state_(std::make_unique<State>()) {
    state_->clock = &clock;
    state_->procRoot = std::move(procRoot);
}

ProcessListWatcher::~ProcessListWatcher() {
    Stop();
}

bool ProcessListWatcher::Start(WindowChangeCallback callback) {
    State& s = *state_;
    s.callback = std::move(callback);
    if (s.active)
        return true;
    s.active = true;
    // What runs already is not a start, as with windows that are open when watching begins:
    // the first scan only records it.
    s.baseline = true;
    if (!s.wanted.empty())
        s.Scan();
    s.Schedule();
    s.TellScanning();
    return true;
}

void ProcessListWatcher::Stop() {
    State& s = *state_;
    s.Unschedule();
    s.active = false;
    s.callback = nullptr;
    for (auto& [pid, entry] : s.matched) {
        entry->notifier->setEnabled(false);
        entry->notifier.release()->deleteLater();
    }
    s.matched.clear();
    s.seen.clear();
    s.TellScanning();
}

bool ProcessListWatcher::IsActive() const {
    return state_->active;
}

std::vector<TopLevelWindow> ProcessListWatcher::CurrentWindows() {
    std::vector<TopLevelWindow> result;
    for (const auto& [pid, entry] : state_->matched)
        result.push_back(entry->window);
    return result;
}

void ProcessListWatcher::SetWantedPrograms(std::vector<std::u16string> paths) {
    State& s = *state_;
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [](const std::u16string& p) { return p.size() < 2; }),
                paths.end());
    const bool firstWanted = s.wanted.empty() && !paths.empty();
    if (firstWanted) {
        // Nothing was scanned while no program was wanted: start from what runs now.
        s.seen.clear();
        s.baseline = true;
    }
    s.wanted = std::move(paths);
    // What runs now is recorded at once, so that a program started within the next second is
    // seen as started rather than taken for one that ran already.
    if (firstWanted && s.active)
        s.Scan();
    if (s.wanted.empty())
        s.Unschedule();
    else
        s.Schedule();
    s.TellScanning();
}

void ProcessListWatcher::ScanOnce() {
    state_->Scan();
}

int ProcessListWatcher::ScanCount() const {
    return state_->scans;
}

bool ProcessListWatcher::Scanning() const {
    return state_->timerOn;
}

WatchMode ChooseWatchMode(std::string_view forced, std::string_view sessionType,
                          std::string_view waylandDisplay, const std::function<bool()>& x11Opens) {
    if (forced == "processes")
        return WatchMode::Processes;
    if (forced == "windows")
        return WatchMode::Windows;
    if (sessionType == "wayland" || !waylandDisplay.empty())
        return WatchMode::Processes;
    return x11Opens && x11Opens() ? WatchMode::Windows : WatchMode::Processes;
}

std::unique_ptr<WindowWatcher> CreateProgramWatcher() {
    const auto env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string_view(value != nullptr ? value : "");
    };
    std::unique_ptr<WindowWatcher> windows;
    const WatchMode mode = ChooseWatchMode(env("ZARKEMO_PROGRAM_WATCH"), env("XDG_SESSION_TYPE"),
                                           env("WAYLAND_DISPLAY"), [&] {
                                               windows = CreateWindowWatcher();
                                               return windows->UnavailableReason().empty();
                                           });
    if (mode == WatchMode::Windows)
        return windows ? std::move(windows) : CreateWindowWatcher();
    qCInfo(lcProcess) << "programs are noticed by the process list";
    return std::make_unique<ProcessListWatcher>();
}

ProgramIdentity IdentityOf(const TopLevelWindow& window) {
    if (!window.program.executable.empty())
        return window.program;
    ProgramIdentity program;
    program.processId = window.processId;
    program.executable = window.programPath;
    return program;
}

}  // namespace zk
