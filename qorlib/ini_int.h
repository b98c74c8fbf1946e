// Integer settings in INI files, read and written the way the stored settings files expect.
#pragma once

#include <filesystem>
#include <string_view>

#include "qorlib/atomic_file.h"

namespace zk {

// Writes `value` as decimal text, or with `hex` as at least four upper-case hexadecimal digits
// ("%04X": 26 becomes "001A"). Creates the file when missing (not its folder).
bool IniWriteInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 int value, bool hex, FileAccess access = FileAccess::kKeepOrDefault);

// Returns `fallback` without writing when the file does not exist. Otherwise converts the key's
// text (hexadecimal with `hex`, else decimal); when the key is missing or empty, writes `fallback`
// back with IniWriteInt and returns it. Text that is not a number (or does not fit an int) reads
// as `fallback`, without writing, so a hand-edited value is never silently replaced.
int IniReadInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
               int fallback, bool hex, FileAccess access = FileAccess::kKeepOrDefault);

}  // namespace zk
