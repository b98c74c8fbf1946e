#include "platform/linux/proc_program_identity.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zk {
namespace fs = std::filesystem;
namespace {

// The whole of a small file, or nothing when it cannot be read.
std::optional<std::string> ReadSmallFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
}

// Empty parts are kept, but a closing NUL adds none: "a\0\0b\0" gives "a", "" and "b".
std::vector<std::string> SplitNul(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string FlatpakInfoName(const fs::path& infoFile) {
    std::ifstream in(infoFile);
    std::string line;
    bool application = false;
    while (std::getline(in, line)) {
        // Each section header switches the flag on or off, so a "name=" line in another section is
        // passed over.
        if (!line.empty() && line[0] == '[')
            application = line == "[Application]";
        else if (application && line.rfind("name=", 0) == 0)
            return line.substr(5);
    }
    return {};
}

// The parent and the session of a process, from its "stat" line: "pid (name) state ppid pgrp
// session ...", where the name may hold blanks and parentheses (the last ')' ends it).
struct ProcessLinks {
    int64_t parent = 0;
    int64_t session = 0;
};

std::optional<ProcessLinks> ReadProcessLinks(int64_t processId, const fs::path& procRoot) {
    const auto stat = ReadSmallFile(procRoot / std::to_string(processId) / "stat");
    if (!stat)
        return std::nullopt;
    const size_t close = stat->rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat->substr(close + 1));
    std::string state;
    ProcessLinks links;
    int64_t group = 0;
    if (!(fields >> state >> links.parent >> group >> links.session))
        return std::nullopt;
    return links;
}

}  // namespace

std::vector<ProgramIdentity> ReadAncestorIdentities(int64_t processId, const fs::path& procRoot,
                                                    int maxDepth) {
    std::vector<ProgramIdentity> ancestors;
    const auto own = ReadProcessLinks(processId, procRoot);
    if (!own)
        return ancestors;
    int64_t parent = own->parent;
    while (parent > 1 && static_cast<int>(ancestors.size()) < maxDepth) {
        const auto links = ReadProcessLinks(parent, procRoot);
        if (!links || links->session != own->session)
            break;
        auto program = ReadProgramIdentity(parent, procRoot);
        if (!program)
            break;
        ancestors.push_back(std::move(*program));
        // The session's leader is the last process of the session upwards.
        if (parent == own->session)
            break;
        parent = links->parent;
    }
    return ancestors;
}

std::optional<ProgramIdentity> ReadProgramIdentity(int64_t processId, const fs::path& procRoot) {
    if (processId <= 0)
        return std::nullopt;
    const fs::path folder = procRoot / std::to_string(processId);
    std::error_code error;
    const fs::path exe = fs::read_symlink(folder / "exe", error);
    if (error || exe.empty())
        return std::nullopt;

    ProgramIdentity program;
    program.processId = processId;
    program.executable = exe.string();
    if (auto cmdline = ReadSmallFile(folder / "cmdline"))
        program.arguments = SplitNul(*cmdline);
    // A successful read clears the error, so the check below concerns this link alone.
    const fs::path cwd = fs::read_symlink(folder / "cwd", error);
    if (!error)
        program.workingDir = cwd.string();
    if (auto environ = ReadSmallFile(folder / "environ")) {
        for (const std::string& entry : SplitNul(*environ)) {
            // Only the first '=' separates, so "HOME=/a=b" gives the value "/a=b".
            const size_t equals = entry.find('=');
            if (equals == std::string::npos)
                continue;
            // This view points into entry, while value is a copy, so moving value away leaves the
            // name intact for the comparisons.
            const std::string_view name(entry.data(), equals);
            std::string value = entry.substr(equals + 1);
            if (name == "APPIMAGE")
                program.appImage = std::move(value);
            else if (name == "FLATPAK_ID")
                program.flatpakId = std::move(value);
            else if (name == "WINEPREFIX")
                program.winePrefix = std::move(value);
            else if (name == "HOME")
                program.home = std::move(value);
        }
    }
    if (program.flatpakId.empty()) {
        // A sandbox's root holds its description; the environment may have been cleared.
        program.flatpakId = FlatpakInfoName(folder / "root" / ".flatpak-info");
    }
    return program;
}

}  // namespace zk
