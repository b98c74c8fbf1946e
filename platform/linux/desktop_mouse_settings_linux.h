// The double-click time and wheel scroll lines of the Linux desktops that keep them: GNOME in its
// settings database (through the gsettings program, started with its arguments as words, never
// through a shell; GNOME has no wheel-lines setting), KDE in kdeglobals. Every write reads the
// value first and leaves it alone when it already holds, so applying a profile again changes
// nothing on disk.
#pragma once

#include "platform/desktop_mouse_settings.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

// A setting's value as gsettings prints it ("400", "uint32 3", with its line end) or kdeglobals
// holds it; nothing for anything else.
std::optional<int> ParseDesktopSettingInt(std::string_view text);

class GnomeMouseSettings : public DesktopMouseSettings {
  public:
    // `program`: the gsettings program (looked up in PATH when it has no slash).
    explicit GnomeMouseSettings(std::string program = "gsettings");

    std::string DesktopName() const override { return "GNOME"; }
    std::optional<int> DoubleClickTimeMs() const override;
    bool SetDoubleClickTimeMs(int milliseconds) override;
    std::optional<int> WheelScrollLines() const override;
    bool SetWheelScrollLines(int lines) override;

  private:
    std::optional<std::string> Run(const std::vector<std::string>& arguments) const;
    std::string program_;
};

class KdeMouseSettings : public DesktopMouseSettings {
  public:
    // `kdeglobals`: the file (normally $XDG_CONFIG_HOME/kdeglobals). `notice` runs after each
    // write that changed the file, to tell running programs (default: KDE's session-bus notice).
    explicit KdeMouseSettings(std::filesystem::path kdeglobals,
                              std::function<void()> notice = nullptr);

    std::string DesktopName() const override { return "KDE"; }
    std::optional<int> DoubleClickTimeMs() const override;
    bool SetDoubleClickTimeMs(int milliseconds) override;
    std::optional<int> WheelScrollLines() const override;
    bool SetWheelScrollLines(int lines) override;

  private:
    std::optional<int> ReadKey(const char* key) const;
    bool WriteKey(const char* key, int value);
    std::filesystem::path file_;
    std::function<void()> notice_;
};

// No known desktop: reads are empty, writes fail, and the debug log says so.
class NoDesktopMouseSettings : public DesktopMouseSettings {
  public:
    explicit NoDesktopMouseSettings(std::string desktop) : desktop_(std::move(desktop)) {}
    std::string DesktopName() const override { return "none"; }
    std::optional<int> DoubleClickTimeMs() const override { return std::nullopt; }
    bool SetDoubleClickTimeMs(int milliseconds) override;
    std::optional<int> WheelScrollLines() const override { return std::nullopt; }
    bool SetWheelScrollLines(int lines) override;

  private:
    std::string desktop_;
};

// Chooses by the desktop named in `currentDesktop` (the value of XDG_CURRENT_DESKTOP, a
// colon-separated list) and `configHome` (the folder of kdeglobals).
std::unique_ptr<DesktopMouseSettings> CreateDesktopMouseSettingsFor(
    const std::string& currentDesktop, const std::filesystem::path& configHome);

}  // namespace zk
