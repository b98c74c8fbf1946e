#include "platform/linux/posix_program_starter.h"

#include "platform/event_wait.h"
#include "platform/linux/desktop_log.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

extern char** environ;

namespace zk {
namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Spawns argv[0] with argv; the child's id, or the error text.
std::optional<pid_t> Spawn(const std::vector<std::string>& argv, std::string* error) {
    std::vector<char*> pointers;
    for (const std::string& word : argv)
        pointers.push_back(const_cast<char*>(word.c_str()));
    pointers.push_back(nullptr);
    pid_t pid = 0;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with default signal handling, whatever this program changed.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int result =
        ::posix_spawn(&pid, pointers[0], nullptr, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        *error = "cannot start \"" + argv[0] + "\": " + std::strerror(result);
        return std::nullopt;
    }
    return pid;
}

// Starts argv detached: a short-lived child spawns the program and exits, so the program is
// adopted by init (or the session's subreaper) and never becomes a zombie of ours.
StartOutcome SpawnDetached(const std::vector<std::string>& argv) {
    StartOutcome outcome;
    // Everything the child needs is prepared before the fork: after it, a threaded program may
    // not allocate.
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& word : argv)
        pointers.push_back(const_cast<char*>(word.c_str()));
    pointers.push_back(nullptr);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        outcome.error = std::string("cannot start: ") + std::strerror(errno);
        return outcome;
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        outcome.error = std::string("cannot start: ") + std::strerror(errno);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return outcome;
    }
    if (middle == 0) {
        // Only async-signal-safe work between fork and exit: spawn, report the error number.
        ::close(pipeFds[0]);
        ::setsid();
        pid_t pid = 0;
        int result = ::posix_spawn(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ);
        (void)!::write(pipeFds[1], &result, sizeof(result));
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int result = -1;
    ssize_t n = 0;
    do {
        n = ::read(pipeFds[0], &result, sizeof(result));
    } while (n < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    if (n != sizeof(result) || result != 0) {
        outcome.error = "cannot start \"" + argv[0] +
                        "\": " + std::strerror(n == sizeof(result) ? result : ECHILD);
        return outcome;
    }
    outcome.started = true;
    return outcome;
}

// "scheme://...": an address for the desktop's opener rather than a file.
bool IsAddress(const std::string& text) {
    const size_t colon = text.find("://");
    if (colon == std::string::npos || colon < 2) {
        return false;
    }
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!(letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string FindProgram(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return IsExecutableFile(program) ? program : "";
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/" + program;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

PosixProgramStarter::PosixProgramStarter(std::string opener, std::string elevator)
    : opener_(std::move(opener)), elevator_(std::move(elevator)) {}

StartOutcome PosixProgramStarter::OpenPath(const std::string& path) {
    StartOutcome outcome;
    if (path.empty()) {
        outcome.error = "no program given";
        return outcome;
    }
    // The opener starts (and so succeeds) whatever it is given, so a file that is not there is
    // reported here. Files go to it by their full path, which never reads as an option.
    std::string target = path;
    if (!IsAddress(path)) {
        std::error_code error;
        const std::filesystem::path file(path);
        if (!std::filesystem::exists(file, error)) {
            outcome.error = "cannot open \"" + path + "\": no such file or folder";
            qCWarning(lcProcess) << outcome.error.c_str();
            return outcome;
        }
        target = std::filesystem::absolute(file, error).lexically_normal().string();
    }
    if (IsExecutableFile(target)) {
        outcome = SpawnDetached({target});
    } else {
        const std::string opener = FindProgram(opener_);
        if (opener.empty()) {
            outcome.error = "cannot open \"" + path + "\": no " + opener_ + " on this system";
        } else {
            outcome = SpawnDetached({opener, target});
        }
    }
    if (!outcome.started)
        qCWarning(lcProcess) << outcome.error.c_str();
    return outcome;
}

StartOutcome PosixProgramStarter::StartProgram(const std::string& path,
                                               const std::vector<std::string>& arguments,
                                               StartVerb verb) {
    StartOutcome outcome;
    std::vector<std::string> argv;
    if (verb == StartVerb::RunAs) {
        const std::string elevator = FindProgram(elevator_);
        if (elevator.empty()) {
            outcome.error = "cannot start \"" + path +
                            "\" with administrator rights: " + elevator_ + " is not installed";
            qCWarning(lcProcess) << outcome.error.c_str();
            return outcome;
        }
        argv.push_back(elevator);
    }
    argv.push_back(path);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto pid = Spawn(argv, &outcome.error);
    if (!pid) {
        qCWarning(lcProcess) << outcome.error.c_str();
        return outcome;
    }
    outcome.started = true;
    outcome.process = OpenProcessById(*pid);
    qCDebug(lcProcess) << "started" << path.c_str() << "as process" << *pid;
    return outcome;
}

std::unique_ptr<ProgramStarter> CreateProgramStarter() {
    return std::make_unique<PosixProgramStarter>();
}

bool WaitForProcessEnd(const ProcessHandle& process, std::int64_t timeoutMs,
                       const EventWait& wait) {
    if (!process.IsValid())
        return false;
    bool ended = false;
    QSocketNotifier notifier(process.NativeHandle(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        ended = true;
        notifier.setEnabled(false);
    });
    // It may have ended before the notifier was watching.
    ended = QorWindow_IsProcessExist(process, 0) == false;
    if (!ended)
        wait.WaitUntil([&] { return ended; }, timeoutMs);
    if (ended) {
        // Reap it when it is our child (for other processes this finds nothing).
        siginfo_t info{};
        ::waitid(P_PIDFD, static_cast<id_t>(process.NativeHandle()), &info, WEXITED | WNOHANG);
    }
    return ended;
}

}  // namespace zk
