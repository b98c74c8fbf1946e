// "Start at login": the user's XDG autostart entry, $XDG_CONFIG_HOME/autostart/<id>.desktop
// (~/.config/autostart). The package installs the same entry for every user in the system's
// autostart folder ($XDG_CONFIG_DIRS/autostart, /etc/xdg/autostart); an entry of the user's with
// the same name takes its place, so turning the start off where the system starts the program
// writes an entry with Hidden=true instead of removing the user's file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zk {

inline constexpr const char* kAutostartFileName = "com.zarkemo.Zarkemo4100.desktop";

struct AutostartPlaces {
    std::filesystem::path userEntry;
    std::vector<std::filesystem::path> systemEntries;  // in the order the desktop reads them
};

// The places of this session: XDG_CONFIG_HOME (else ~/.config) and XDG_CONFIG_DIRS (else
// /etc/xdg).
AutostartPlaces SessionAutostartPlaces();

// Whether the desktop starts the program at login: by the user's entry when there is one, else
// by the first system entry. An entry counts unless it says Hidden=true or
// X-GNOME-Autostart-enabled=false.
bool StartsAtLogin(const AutostartPlaces& places);

// Turns the start at login on (the user's entry starts `program` with "Hide", quiet in the tray)
// or off. False with the reason in `error` when the entry could not be written or removed.
bool SetStartAtLogin(const AutostartPlaces& places, bool on, const std::filesystem::path& program,
                     std::string* error);

// The text of the user's entry.
std::string AutostartEntryText(const std::filesystem::path& program, bool hidden);

// `text` as one argument of a desktop entry's Exec key: bare when it holds only safe characters,
// else in double quotes with `"`, `` ` ``, `$` and `\` escaped (and "%" doubled).
std::string DesktopExecQuoted(const std::string& text);

}  // namespace zk
