// The compact sources of the skin set (skins/pages/*.page): per page its file name, size, window
// shape and background, the decorations painted under the controls, and the controls with name,
// look, rectangle and options. The generator paints every state picture from them and writes the
// page INI file. Plain C++: no Qt, so the format is tested without a display.
//
// Format, one statement per line, '#' starts a comment line:
//   page   <ini path> <width> <height>
//   window <corner radius>            the page is a shaped window (writes a "Mask" picture)
//   surface <colour name>             background of the page (default "base")
//   deco   <kind> | <x> <y> <w> <h> [| key=value ...]
//   c      <name> | <look> | <x> <y> <w> <h> [| key=value ...]
// Names keep inner blanks; fields are separated by '|'. Option values must not contain blanks.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk::skingen {

struct Box {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
    bool Intersects(const Box& o) const {
        return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
    }
    bool Contains(const Box& o) const {
        return o.x >= x && o.y >= y && o.Right() <= Right() && o.Bottom() <= Bottom();
    }
};

using Options = std::map<std::string, std::string>;

struct DecoSpec {
    std::string kind;
    Box box;
    Options options;
    int line = 0;
};

struct ControlSpec {
    std::string name;
    std::string look;
    Box box;
    Options options;
    int line = 0;

    std::string Option(std::string_view key, std::string_view fallback = {}) const;
    bool Flag(std::string_view key) const { return options.count(std::string(key)) != 0; }
    // "x,y,w,h" of an option, or nothing when absent or malformed.
    std::optional<Box> BoxOption(std::string_view key) const;
};

struct PageSpec {
    std::string iniPath;  // relative to the skin folder, '/' separated
    int width = 0;
    int height = 0;
    int cornerRadius = -1;  // < 0: not a shaped window
    std::string surface = "base";
    std::vector<DecoSpec> decos;
    std::vector<ControlSpec> controls;

    bool IsWindow() const { return cornerRadius >= 0; }
    const ControlSpec* Find(std::string_view name) const;
    // The picture file stem: the ini file name without folder and ".ini".
    std::string Stem() const;
    // The folder part of iniPath ("" or "QX740R/").
    std::string Folder() const;
};

struct ParseResult {
    std::optional<PageSpec> page;
    std::vector<std::string> errors;  // "line N: reason"
};

ParseResult ParsePageSource(std::string_view text);

// Splits "a,b,c" into integers; nothing when any part is not an integer.
std::optional<std::vector<int>> ParseIntList(std::string_view text);

}  // namespace zk::skingen
