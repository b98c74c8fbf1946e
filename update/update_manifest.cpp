/*
 * Turns the server's manifest text into checked values. Fields are read one by one from the INI
 * text, and the first bad one ends the parse with its reason, so a result holds either a complete
 * manifest or an error.
 */
#include "update/update_manifest.h"

#include <algorithm>
#include <charconv>

#include "qorlib/ini_file.h"

namespace zk {

// Takes one number per turn up to the next dot. "1.2" gives 1, 2, 0, 0, while "1.2." fails on its
// empty last field, "1.2x" on the leftover letter and a fifth number on the array's size.
std::optional<ProgramVersion> ParseProgramVersion(std::string_view text) {
    ProgramVersion version{};
    size_t part = 0;
    while (true) {
        const size_t dot = text.find('.');
        const std::string_view field = text.substr(0, dot);
        int value = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (field.empty() || ec != std::errc() || end != field.data() + field.size() ||
            part >= version.size() || value < 0 || value > 65535) {
            return std::nullopt;
        }
        version[part++] = value;
        if (dot == std::string_view::npos) {
            return version;
        }
        text.remove_prefix(dot + 1);
    }
}

std::string ProgramVersionText(const ProgramVersion& version) {
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
           std::to_string(version[2]) + "." + std::to_string(version[3]);
}

// Bytes from 0x80 up pass, so UTF-8 names are accepted; the cast keeps them from counting as
// negative and so as control characters.
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.' || name.front() == '-') {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

ManifestResult ParseUpdateManifest(std::string_view text) {
    const IniFile ini = IniFile::Parse(text);
    const auto field = [&ini](std::string_view key) { return ini.ReadString("Update", key, ""); };
    ManifestResult result;
    UpdateManifest m;

    const auto version = ParseProgramVersion(field("Version"));
    if (!version) {
        result.error = "the manifest gives no version";
        return result;
    }
    m.version = *version;

    m.installer = field("Installer");
    if (!IsPlainFileName(m.installer)) {
        result.error = "the manifest's installer is not a plain file name";
        return result;
    }

    const std::string size = field("Size");
    const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), m.size);
    // The whole field must be digits: "12 MB" stops early and is refused, as is a number too large
    // for 64 bits. A size of exactly kInstallerSizeLimit still passes.
    if (size.empty() || ec != std::errc() || end != size.data() + size.size() || m.size <= 0 ||
        m.size > kInstallerSizeLimit) {
        result.error = "the manifest's installer size is missing or out of range";
        return result;
    }

    m.sha256 = field("SHA256");
    // Upper-case digits are folded first, so the check below and later comparisons deal with one
    // spelling.
    std::transform(m.sha256.begin(), m.sha256.end(), m.sha256.begin(),
                   [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c + 32) : c; });
    if (m.sha256.size() != 64 ||
        m.sha256.find_first_not_of("0123456789abcdef") != std::string::npos) {
        result.error = "the manifest's SHA-256 is not 64 hexadecimal digits";
        return result;
    }

    m.notes = field("Notes");
    if (!m.notes.empty() && !IsPlainFileName(m.notes)) {
        result.error = "the manifest's notes file is not a plain file name";
        return result;
    }
    result.manifest = std::move(m);
    return result;
}

}  // namespace zk
