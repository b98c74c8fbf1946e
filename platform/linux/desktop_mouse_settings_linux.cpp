/*
 * Reads and writes the double-click time and wheel scroll lines of the current desktop. The
 * factory functions at the end pick one implementation from the environment: GNOME settings go
 * through a child process started by Run, KDE settings through an INI file in ReadKey and
 * WriteKey, and other desktops get one that refuses writes. Values read from either store pass
 * through ParseDesktopSettingInt, so text that is no whole number counts as no value.
 */
#include "platform/linux/desktop_mouse_settings_linux.h"

#include "platform/event_wait.h"
#include "platform/linux/desktop_log.h"
#include "platform/linux/kde_settings_notice.h"
#include "qorlib/ini_file.h"

#include <QProcess>
#include <QStringList>
#include <charconv>
#include <cstdlib>
#include <sstream>

namespace zk {
namespace {

constexpr char kMouseSchema[] = "org.gnome.desktop.peripherals.mouse";
constexpr int kGsettingsTimeoutMs = 5000;
constexpr char kKdeSection[] = "KDE";

}  // namespace

// Trailing line ends and blanks go first, as otherwise the search for the last space could find
// one behind the number. "uint32 3" with a line end becomes "uint32 3", then "3", and gives 3.
std::optional<int> ParseDesktopSettingInt(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    // gsettings prints typed values of other integer types with their type ("uint32 3").
    if (const auto space = text.rfind(' '); space != std::string_view::npos) {
        text.remove_prefix(space + 1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12px" stops before the end, and empty or overflowing
    // text sets an error.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

GnomeMouseSettings::GnomeMouseSettings(std::string program) : program_(std::move(program)) {}

// Returns what the program printed, which may be an empty string on success; callers that only
// need success test has_value().
std::optional<std::string> GnomeMouseSettings::Run(
    const std::vector<std::string>& arguments) const {
    QStringList words;
    for (const std::string& word : arguments)
        words << QString::fromStdString(word);
    QProcess process;
    process.setProgram(QString::fromStdString(program_));
    process.setArguments(words);
    bool finished = false;
    QObject::connect(&process, &QProcess::finished, [&] { finished = true; });
    // QProcess emits no finished signal when the program cannot be started, so without this
    // handler a missing gsettings would cost the full timeout. A crash still emits finished.
    QObject::connect(&process, &QProcess::errorOccurred, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finished = true;
    });
    process.start();
    EventWait().WaitUntil([&] { return finished; }, kGsettingsTimeoutMs);
    if (!finished) {
        // The killed child is given up to a second to be collected before the QProcess object is
        // destroyed.
        process.kill();
        process.waitForFinished(1000);
        qCWarning(lcDesktopSettings) << "gsettings did not answer in time";
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qCDebug(lcDesktopSettings)
            << "gsettings" << words << "failed:" << process.readAllStandardError().trimmed();
        return std::nullopt;
    }
    return process.readAllStandardOutput().toStdString();
}

std::optional<int> GnomeMouseSettings::DoubleClickTimeMs() const {
    const auto output = Run({"get", kMouseSchema, "double-click"});
    return output ? ParseDesktopSettingInt(*output) : std::nullopt;
}

bool GnomeMouseSettings::SetDoubleClickTimeMs(int milliseconds) {
    // An empty optional never equals a number, so a failed read leads on to the write.
    if (DoubleClickTimeMs() == milliseconds)
        return true;
    const bool ok =
        Run({"set", kMouseSchema, "double-click", std::to_string(milliseconds)}).has_value();
    qCDebug(lcDesktopSettings) << "GNOME double-click time set to" << milliseconds << ok;
    return ok;
}

std::optional<int> GnomeMouseSettings::WheelScrollLines() const {
    return std::nullopt;
}

// False tells the caller that the value was not applied.
bool GnomeMouseSettings::SetWheelScrollLines(int lines) {
    qCDebug(lcDesktopSettings) << "GNOME keeps no wheel scroll lines; not applied:" << lines;
    return false;
}

KdeMouseSettings::KdeMouseSettings(std::filesystem::path kdeglobals, std::function<void()> notice)
    : file_(std::move(kdeglobals)), notice_(std::move(notice)) {
    // Filling in the default here lets WriteKey call notice_ without testing it.
    if (!notice_)
        notice_ = [] { SendKdeMouseSettingsNotice(); };
}

std::optional<int> KdeMouseSettings::ReadKey(const char* key) const {
    const auto value = IniReadString(file_, kKdeSection, key);
    return value ? ParseDesktopSettingInt(*value) : std::nullopt;
}

bool KdeMouseSettings::WriteKey(const char* key, int value) {
    // An unchanged value returns before both the write and the notice, so running programs are not
    // told of a change that did not happen.
    if (ReadKey(key) == value)
        return true;
    const bool ok = IniWriteString(file_, kKdeSection, key, std::to_string(value));
    qCDebug(lcDesktopSettings) << "KDE" << key << "set to" << value << "in" << file_.c_str() << ok;
    // The notice comes after the write, since programs that react to it read the file again.
    if (ok)
        notice_();
    return ok;
}

std::optional<int> KdeMouseSettings::DoubleClickTimeMs() const {
    return ReadKey("DoubleClickInterval");
}

bool KdeMouseSettings::SetDoubleClickTimeMs(int milliseconds) {
    return WriteKey("DoubleClickInterval", milliseconds);
}

std::optional<int> KdeMouseSettings::WheelScrollLines() const {
    return ReadKey("WheelScrollLines");
}

bool KdeMouseSettings::SetWheelScrollLines(int lines) {
    return WriteKey("WheelScrollLines", lines);
}

bool NoDesktopMouseSettings::SetDoubleClickTimeMs(int milliseconds) {
    qCDebug(lcDesktopSettings) << "no known desktop (" << desktop_.c_str()
                               << "); double-click time not written:" << milliseconds;
    return false;
}

bool NoDesktopMouseSettings::SetWheelScrollLines(int lines) {
    qCDebug(lcDesktopSettings) << "no known desktop (" << desktop_.c_str()
                               << "); wheel scroll lines not written:" << lines;
    return false;
}

std::unique_ptr<DesktopMouseSettings> CreateDesktopMouseSettingsFor(
    const std::string& currentDesktop, const std::filesystem::path& configHome) {
    std::istringstream names(currentDesktop);
    std::string name;
    // The first name recognised wins, compared exactly and with case: "ubuntu:GNOME" passes over
    // "ubuntu" and chooses GNOME. An empty list yields no names and falls through to the last
    // return.
    while (std::getline(names, name, ':')) {
        if (name == "KDE")
            return std::make_unique<KdeMouseSettings>(configHome / "kdeglobals");
        if (name == "GNOME" || name == "Unity" || name == "Budgie") {
            return std::make_unique<GnomeMouseSettings>();
        }
    }
    return std::make_unique<NoDesktopMouseSettings>(currentDesktop);
}

std::unique_ptr<DesktopMouseSettings> CreateDesktopMouseSettings() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    std::filesystem::path configHome;
    // An XDG_CONFIG_HOME that is set but empty counts as unset, so .config under HOME is used.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config) {
        configHome = config;
    } else if (const char* home = std::getenv("HOME"); home != nullptr) {
        configHome = std::filesystem::path(home) / ".config";
    }
    return CreateDesktopMouseSettingsFor(desktop != nullptr ? desktop : "", configHome);
}

}  // namespace zk
