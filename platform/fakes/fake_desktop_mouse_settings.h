// Desktop mouse settings kept in memory, for tests of the code that applies a profile's values.
// Every write is recorded, so a test sees both the final values and whether a write was needed.
#pragma once

#include "platform/desktop_mouse_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace zk {

class FakeDesktopMouseSettings : public DesktopMouseSettings {
  public:
    enum class Setting { DoubleClickTime, WheelScrollLines };
    struct Write {
        Setting setting;
        int value;
        bool operator==(const Write&) const = default;
    };

    // The values the desktop currently holds; empty makes the read fail.
    std::optional<int> doubleClickMs = 500;
    std::optional<int> wheelLines = 3;
    // When false, writes of that setting fail (and are still recorded as attempts).
    bool acceptDoubleClick = true;
    bool acceptWheelLines = true;
    // Every write attempted, in order.
    std::vector<Write> writes;

    std::string DesktopName() const override { return "fake"; }
    std::optional<int> DoubleClickTimeMs() const override { return doubleClickMs; }
    bool SetDoubleClickTimeMs(int milliseconds) override {
        writes.push_back({Setting::DoubleClickTime, milliseconds});
        if (!acceptDoubleClick)
            return false;
        doubleClickMs = milliseconds;
        return true;
    }
    std::optional<int> WheelScrollLines() const override { return wheelLines; }
    bool SetWheelScrollLines(int lines) override {
        writes.push_back({Setting::WheelScrollLines, lines});
        if (!acceptWheelLines)
            return false;
        wheelLines = lines;
        return true;
    }
};

}  // namespace zk
