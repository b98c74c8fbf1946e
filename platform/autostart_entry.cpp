#include "platform/autostart_entry.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "qorlib/atomic_file.h"
#include "qorlib/ini_file.h"

namespace zk {

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

// An entry the desktop would start, or nothing when the file is not there.
std::optional<bool> EntryStarts(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    const std::optional<IniFile> ini = IniFile::Load(file);
    if (!ini) {
        return std::nullopt;
    }
    const std::string hidden = ini->ReadString("Desktop Entry", "Hidden", "false");
    const std::string enabled =
        ini->ReadString("Desktop Entry", "X-GNOME-Autostart-enabled", "true");
    return hidden != "true" && enabled != "false";
}

bool SystemStarts(const AutostartPlaces& places) {
    for (const fs::path& file : places.systemEntries) {
        if (std::optional<bool> starts = EntryStarts(file)) {
            return *starts;
        }
    }
    return false;
}

}  // namespace

AutostartPlaces SessionAutostartPlaces() {
    AutostartPlaces places;
    std::string home = Env("XDG_CONFIG_HOME");
    if (home.empty() || home.front() != '/') {
        home = Env("HOME") + "/.config";
    }
    places.userEntry = fs::path(home) / "autostart" / kAutostartFileName;
    std::string dirs = Env("XDG_CONFIG_DIRS");
    if (dirs.empty()) {
        dirs = "/etc/xdg";
    }
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/') {
            places.systemEntries.push_back(fs::path(dir) / "autostart" / kAutostartFileName);
        }
        start = end + 1;
    }
    return places;
}

bool StartsAtLogin(const AutostartPlaces& places) {
    if (std::optional<bool> user = EntryStarts(places.userEntry)) {
        return *user;
    }
    return SystemStarts(places);
}

std::string DesktopExecQuoted(const std::string& text) {
    bool bare = !text.empty();
    for (char c : text) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '-' || c == '_' ||
                          c == '+';
        bare = bare && safe;
    }
    if (bare) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        // The Exec key's escape, written with the entry's own escape of the backslash.
        if (c == '\\') {
            quoted += "\\\\\\\\";
        } else if (c == '"' || c == '`' || c == '$') {
            quoted += "\\\\";
            quoted += c;
        } else if (c == '%') {
            quoted += "%%";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string AutostartEntryText(const fs::path& program, bool hidden) {
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.4\n"
        "Name=ZARKEMO-4100\n"
        "Comment=Keeps the ZARKEMO-4100 gaming mouse's profiles in the tray\n"
        "Exec=" +
        DesktopExecQuoted(program.string()) +
        " Hide\n"
        "Icon=com.zarkemo.Zarkemo4100\n"
        "Terminal=false\n"
        "NoDisplay=true\n";
    text += hidden ? "Hidden=true\nX-GNOME-Autostart-enabled=false\n"
                   : "X-GNOME-Autostart-enabled=true\n";
    return text;
}

bool SetStartAtLogin(const AutostartPlaces& places, bool on, const fs::path& program,
                     std::string* error) {
    std::error_code ec;
    if (!on && !SystemStarts(places)) {
        // Nothing else starts the program: the user's entry goes.
        fs::remove(places.userEntry, ec);
        if (ec) {
            if (error != nullptr) {
                *error = "cannot remove " + places.userEntry.string() + ": " + ec.message();
            }
            return false;
        }
        return true;
    }
    fs::create_directories(places.userEntry.parent_path(), ec);
    return WriteFileAtomically(places.userEntry, AutostartEntryText(program, !on), error);
}

}  // namespace zk
