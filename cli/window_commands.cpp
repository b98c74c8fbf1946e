// zarkemo-ctl windows [--watch] [--json]: the programs that have top-level windows, with the full
// paths that a profile's program path must name; with --watch, a line per window created or
// destroyed until the command is stopped.
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <ostream>

#include "cli/command_table.h"
#include "cli/json_writer.h"
#include "platform/window_watcher.h"

namespace zk::cli {

namespace {

// Pads to at least eight hex digits, so 0x3a00007 prints as "0x03a00007". A full 64-bit id needs
// 18 characters and the terminator, which the 24-byte buffer holds.
std::string WindowIdText(uint64_t window) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(window));
    return text;
}

// Listing and watch output share this line format. A null `change` leaves the first word out, so a
// listed line starts with the window id.
void PrintWindow(const char* change, const TopLevelWindow& window, std::ostream& out) {
    if (change != nullptr)
        out << change << ' ';
    out << WindowIdText(window.window) << ' ' << window.processId << ' ' << window.programPath
        << '\n';
}

void PrintWindowsJson(const std::vector<TopLevelWindow>& windows, std::ostream& out) {
    JsonWriter j;
    j.BeginObject();
    j.Key("windows").BeginArray();
    for (const TopLevelWindow& window : windows) {
        j.BeginObject();
        j.Key("window").Value(static_cast<int64_t>(window.window));
        j.Key("pid").Value(window.processId);
        j.Key("path").Value(window.programPath);
        j.EndObject();
    }
    j.EndArray();
    j.EndObject();
    out << j.Text() << '\n';
}

// Ctrl+C and SIGTERM end the watch through the event loop, so the output is complete.
int gStopPipe[2] = {-1, -1};

// A signal handler may call only async-signal-safe functions, so it can't quit Qt or print. It
// writes one byte, and the notifier in Watch turns that into a normal quit.
void OnStopSignal(int) {
    const char byte = 1;
    (void)!::write(gStopPipe[1], &byte, 1);
}

int Watch(WindowWatcher& watcher, CliContext& ctx) {
    // QCoreApplication keeps references to argc and argv, so both are locals that outlive `app`.
    int argc = 1;
    char name[] = "zarkemo-ctl";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    if (::pipe(gStopPipe) != 0)
        return 1;
    QSocketNotifier stop(gStopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // Installed only after the pipe exists, since the handler writes to it without checking the
    // descriptor.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    const bool started = watcher.Start([&ctx](WindowChange change, const TopLevelWindow& window) {
        PrintWindow(change == WindowChange::Created ? "created" : "destroyed", window, ctx.out);
        // Flushed per event so that a program reading through a pipe sees each change at once.
        ctx.out.flush();
    });
    if (!started) {
        ctx.err << "zarkemo-ctl: " << watcher.UnavailableReason() << '\n';
        return 1;
    }
    ctx.out << "watching top-level windows (Ctrl+C ends)\n";
    ctx.out.flush();
    app.exec();
    watcher.Stop();
    // The default actions return before the pipe closes, so a late signal can't make the handler
    // write to a closed descriptor.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    ::close(gStopPipe[0]);
    ::close(gStopPipe[1]);
    return 0;
}

int ListWindows(const std::vector<std::string>& argsIn, CliContext& ctx) {
    std::vector<std::string> args = argsIn;
    const bool watch = TakeFlag(args, "--watch");
    const bool json = TakeFlag(args, "--json");
    // Both flags have been taken out of `args` by now, so anything left is an error. Wrong usage
    // returns 2, an unavailable watcher 1.
    if (!RejectUnknownOptions(args, ctx) || !args.empty() || (watch && json)) {
        ctx.err << "Usage: zarkemo-ctl windows [--watch | --json]\n";
        return 2;
    }
    const auto watcher = CreateWindowWatcher();
    if (const std::string reason = watcher->UnavailableReason(); !reason.empty()) {
        ctx.err << "zarkemo-ctl: " << reason << '\n';
        return 1;
    }
    if (watch)
        return Watch(*watcher, ctx);
    const std::vector<TopLevelWindow> windows = watcher->CurrentWindows();
    if (json) {
        PrintWindowsJson(windows, ctx.out);
    } else {
        for (const TopLevelWindow& window : windows)
            PrintWindow(nullptr, window, ctx.out);
    }
    return 0;
}

const CliCommand kWindowCommands[] = {
    {"", "[--watch | --json]",
     "top-level windows of other programs: window id, process id, program path; --watch prints "
     "each window created or destroyed until stopped",
     ListWindows},
};

}  // namespace

std::span<const CliCommand> WindowCommands() {
    return kWindowCommands;
}

}  // namespace zk::cli
