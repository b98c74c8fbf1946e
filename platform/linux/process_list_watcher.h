// Noticing programs by the process list, for desktops whose programs have no X11 windows (a
// Wayland session): once a second, and only while profiles name programs, the process folders
// are listed; a process seen for the first time (or one that has just replaced its program) is
// read and compared with the wanted program paths. A matching process is reported as "created"
// at once, and its end is awaited on its process descriptor (reported as "destroyed" by the
// event loop, without scanning). A steady scan costs one listing of the process folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/clock.h"
#include "platform/window_watcher.h"

namespace zk {

class ProcessListWatcher : public WindowWatcher {
  public:
    static constexpr std::int64_t kScanIntervalMs = 1000;

    explicit ProcessListWatcher(Clock& clock = SystemClock(),
                                std::filesystem::path procRoot = "/proc");
    ~ProcessListWatcher() override;

    bool Start(WindowChangeCallback callback) override;
    void Stop() override;
    bool IsActive() const override;
    // The running processes of wanted programs (window = process id).
    std::vector<TopLevelWindow> CurrentWindows() override;
    std::string UnavailableReason() const override { return {}; }
    WatchMode Mode() const override { return WatchMode::Processes; }
    void SetWantedPrograms(std::vector<std::u16string> paths) override;

    // One scan (the clock runs it every kScanIntervalMs while watching with wanted programs).
    void ScanOnce();
    int ScanCount() const;
    // Whether a scan is scheduled.
    bool Scanning() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Which way automatic switching notices programs. `forced` (ZARKEMO_PROGRAM_WATCH) decides when
// it is "processes" or "windows"; otherwise a Wayland session (XDG_SESSION_TYPE "wayland" or a
// WAYLAND_DISPLAY), whose own programs have no X11 windows, and a desktop without an X display
// (`x11Opens` false; asked only when needed) use the process list, and an X11 session the windows.
WatchMode ChooseWatchMode(std::string_view forced, std::string_view sessionType,
                          std::string_view waylandDisplay, const std::function<bool()>& x11Opens);

}  // namespace zk
