// The sixteen custom colours (A to P) of the colour dialog and their file "customDefineColor.txt":
// one line "Color<letter>=<hex>" per colour, in order, the value as "%06X" of 0x00BBGGRR (blue in
// the top digits). A missing, malformed or misnamed line, or the value FFFFFFFF, gives that
// position its default. The record lives with the other device lighting data; the colour dialog
// of the editors uses it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zk {

inline constexpr const char* kCustomColorFileName = "customDefineColor.txt";
inline constexpr int kCustomColorCount = 16;
inline constexpr int kShownCustomColors = 9;  // "UserDef1".."UserDef9"

using CustomColors = std::array<uint32_t, kCustomColorCount>;

CustomColors DefaultCustomColors();

// Parses the file's text line by line (LF or CRLF).
CustomColors ParseCustomColors(std::string_view text);
// The sixteen lines "Color%c=%06X", each ended by a line feed.
std::string FormatCustomColors(const CustomColors& colors);

// Reads the file (defaults for a missing file).
CustomColors LoadCustomColors(const std::filesystem::path& file);
// Rewrites the file; false when it could not be written.
bool SaveCustomColors(const std::filesystem::path& file, const CustomColors& colors);

}  // namespace zk
