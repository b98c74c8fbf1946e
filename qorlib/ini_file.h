// A Windows-style INI file: sections "[Name]", entries "key=value", comment lines starting with
// ';'. Section and key names compare case-insensitively (ASCII); names and values are trimmed of
// surrounding blanks, and a value wrapped in one pair of double quotes loses them, as the Windows
// profile functions do. The first section and the first key of a name win.
//
// A file is UTF-8 (with or without a byte-order mark) or, when it begins with a UTF-16 byte-order
// mark (as Windows editors write it), UTF-16 in that byte order; names and values are UTF-8 here.
//
// Writing keeps every other line of the file as it stood (comments, order, line endings, the
// encoding and its byte-order mark), changes the first matching entry in place or appends it at
// the end of its section (or of the file, with a new section), and saves through an atomic
// replacement.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qorlib/atomic_file.h"

namespace zk {

struct IniEntry {
    std::string key;
    std::string value;
};

class IniFile {
  public:
    IniFile() = default;

    static IniFile Parse(std::string_view text);
    // Nothing when the file does not exist or cannot be read.
    static std::optional<IniFile> Load(const std::filesystem::path& path);

    bool HasSection(std::string_view section) const;
    // The value of the first matching key, or nothing when section or key is missing.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // Every entry of the first matching section, in file order.
    std::vector<IniEntry> SectionEntries(std::string_view section) const;
    // The values of SectionEntries, in file order.
    std::vector<std::string> SectionValues(std::string_view section) const;

    void Write(std::string_view section, std::string_view key, std::string_view value);
    // Writes the file through an atomic replacement; the folder must exist.
    bool Save(const std::filesystem::path& path, std::string* error = nullptr,
              FileAccess access = FileAccess::kKeepOrDefault) const;
    // The file's bytes, in its encoding.
    std::string Text() const;

    enum class Encoding { kUtf8, kUtf8WithMark, kUtf16LE, kUtf16BE };
    Encoding FileEncoding() const { return encoding_; }

  private:
    struct SectionRange {
        size_t header;  // index of the "[...]" line
        size_t end;     // one past the last line of the section
    };
    std::optional<SectionRange> FindSection(std::string_view section) const;
    std::optional<size_t> FindKey(const SectionRange& range, std::string_view key) const;

    std::vector<std::string> lines_;
    std::string newline_ = "\n";
    Encoding encoding_ = Encoding::kUtf8;
};

// One-shot helpers over a file path. A write creates the file (never its folder) when missing.
std::optional<std::string> IniReadString(const std::filesystem::path& path,
                                         std::string_view section, std::string_view key);
bool IniWriteString(const std::filesystem::path& path, std::string_view section,
                    std::string_view key, std::string_view value,
                    FileAccess access = FileAccess::kKeepOrDefault);

}  // namespace zk
