/*
 * Gives the version text fixed at build time, filled up to four parts, for an empty path or the
 * running program's own file; any other file gets an empty string.
 */
#include "platform/file_version.h"

#include <algorithm>
#include <cctype>

#ifndef ZK_VERSION_TEXT
#error "the build defines ZK_VERSION_TEXT"
#endif

namespace zk {

std::string FourPartVersion(const std::string& version) {
    const bool dottedNumbers =
        !version.empty() && std::isdigit(static_cast<unsigned char>(version.front())) &&
        std::isdigit(static_cast<unsigned char>(version.back())) &&
        std::all_of(version.begin(), version.end(),
                    [](unsigned char c) { return std::isdigit(c) || c == '.'; }) &&
        version.find("..") == std::string::npos;
    if (!dottedNumbers) {
        return version;
    }
    std::string text = version;
    for (auto dots = std::count(text.begin(), text.end(), '.'); dots < 3; ++dots) {
        text += ".0";
    }
    return text;
}

std::string FileVersionText(const std::filesystem::path& file) {
    if (!file.empty()) {
        std::error_code ec;
        const auto self = std::filesystem::canonical("/proc/self/exe", ec);
        // Both paths are resolved, so a symbolic link to the program matches too.
        if (ec || std::filesystem::canonical(file, ec) != self || ec) {
            return {};
        }
    }
    return FourPartVersion(ZK_VERSION_TEXT);
}

}  // namespace zk
