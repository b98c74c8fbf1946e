// Text-style files for skin previews: how the program's windows draw the captions of a page, so a
// preview shows them as the program does. Two kinds of lines, '#' comments and blank lines aside:
//   <page> | <control> | <texts> | <size> <b|p> <l|c|r> [wrap]     the caption and its style
//   <page> | <control> | <normal> <over> <down> <disabled>         text colours, six hex digits
//                                                                  (0xBBGGRR) or "auto"
// <texts>: comma-separated items, the first one shown: a number is a TextId, "..." a literal,
// 86+"5" a TextId followed by a literal.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zk {

struct TextStyleEntry {
    std::string page;
    std::string control;
    std::vector<std::string> texts;  // raw items; empty for a colour line
    int points = 8;
    bool bold = false;
    char align = 'l';
    bool wrap = false;
    bool hasStyle = false;
    std::array<std::optional<uint32_t>, 4> colours;  // normal, over, down, disabled
    bool hasColours = false;
};

// The entries of the file; `error` names the first line that is neither kind (then empty).
std::vector<TextStyleEntry> ReadTextStyleFile(const std::filesystem::path& file,
                                              std::string* error);

// The text of one item in the current language.
std::string ResolveTextItem(const std::string& item);

}  // namespace zk
