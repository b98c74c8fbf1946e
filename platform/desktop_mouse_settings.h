// The desktop's own mouse settings that a profile carries over: the double-click time and the
// number of lines one wheel notch scrolls. Each desktop keeps them in its own place (GNOME's
// settings database, KDE's kdeglobals); the implementation chosen at start-up hides which.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace zk {

class DesktopMouseSettings {
  public:
    virtual ~DesktopMouseSettings() = default;

    // A short name of the desktop whose settings this writes ("GNOME", "KDE"), or "none" when no
    // known desktop was found (then every read is empty and every write fails).
    virtual std::string DesktopName() const = 0;

    // The current double-click time in milliseconds; empty when it cannot be read.
    virtual std::optional<int> DoubleClickTimeMs() const = 0;
    // Stores a new double-click time; false when the desktop refused it or has no such setting.
    virtual bool SetDoubleClickTimeMs(int milliseconds) = 0;

    // The current wheel scroll lines per notch; empty when they cannot be read.
    virtual std::optional<int> WheelScrollLines() const = 0;
    // Stores new wheel scroll lines; false when the desktop refused them or has no such setting.
    virtual bool SetWheelScrollLines(int lines) = 0;
};

// The settings of the desktop this program runs on (detected from the environment), or an object
// whose reads are empty and whose writes fail when no known desktop is found. Defined by the
// platform implementation (platform/linux on Linux).
std::unique_ptr<DesktopMouseSettings> CreateDesktopMouseSettings();

}  // namespace zk
