#include "update/installer_start.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <filesystem>

#include "platform/event_wait.h"
#include "platform/program_starter.h"

Q_LOGGING_CATEGORY(lcInstaller, "zk.update.installer", QtWarningMsg)

namespace zk {
namespace {

constexpr std::int64_t kWaitStepMs = 100;

// Lowers ASCII capitals by hand, so "Tool.DEB" counts too. Only the last extension matters:
// "tool.deb.run" is not a package.
bool IsDebianPackage(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return ext == ".deb";
}

}  // namespace

int StartInstaller(const std::string& path, ProgramStarter& starter, const EventWait& wait,
                   const std::function<bool()>& stop) {
    if (IsDebianPackage(path)) {
        const StartOutcome outcome = starter.OpenPath(path);
        if (!outcome.started) {
            qCWarning(lcInstaller) << "cannot open" << path.c_str() << ":" << outcome.error.c_str();
            return -1;
        }
        return 1;
    }
    // A download carries no execute permission; the file was verified against the manifest.
    std::error_code ec;
    // Adds the owner's bit and keeps the other permissions; with `ec` a failure is reported
    // instead of thrown.
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add, ec);
    if (ec) {
        qCWarning(lcInstaller) << "cannot make" << path.c_str() << "executable";
        return -1;
    }
    StartOutcome outcome = starter.StartProgram(path, {}, StartVerb::RunAs);
    if (!outcome.started) {
        qCWarning(lcInstaller) << "cannot start" << path.c_str() << ":" << outcome.error.c_str();
        return -1;
    }
    if (!outcome.process.IsValid()) {
        return -1;
    }
    // Each round waits up to 100 ms before asking whether to stop. Stopping ends only the wait;
    // the installer itself is not ended here.
    while (!WaitForProcessEnd(outcome.process, kWaitStepMs, wait)) {
        if (QCoreApplication::closingDown() || (stop && stop())) {
            return 0;
        }
    }
    return 1;
}

}  // namespace zk
