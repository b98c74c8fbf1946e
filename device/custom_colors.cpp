/*
 * Turns the custom colours into text and back, and loads and saves that text as a file. Parsing
 * starts from the defaults and overwrites a position only when its line is accepted, so one bad
 * line costs just its own colour. Line order matters as much as the name: line i can only set
 * colour i.
 */
#include "device/custom_colors.h"

#include <cstdio>
#include <vector>

#include "qorlib/atomic_file.h"

namespace zk {

namespace {

constexpr uint32_t kInvalidColor = 0xFFFFFFFF;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "name=value" as the dialog reads it: the name is everything before the first '=', the value a
// hexadecimal number after optional blanks and an optional 0x; anything after the digits is
// ignored. Nothing when the line does not have that form or the number does not fit 32 bits.
bool ParseLine(std::string_view line, std::string_view& name, uint32_t& value) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        return false;
    }
    name = line.substr(0, eq);
    std::string_view rest = line.substr(eq + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
        rest.remove_prefix(1);
    }
    // The prefix is dropped only when a hex digit follows. "0xFF" gives 255, while "0xZZ" keeps
    // its leading 0, stops at the x and gives 0.
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
        IsHexDigit(rest[2])) {
        rest.remove_prefix(2);
    }
    uint64_t number = 0;
    size_t digits = 0;
    while (digits < rest.size() && IsHexDigit(rest[digits])) {
        char c = rest[digits];
        // Setting bit 0x20 turns a capital into a small letter, so 'F' and 'f' both give 15.
        int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        number = number * 16 + static_cast<uint64_t>(d);
        // Testing after each digit keeps `number` far below the 64-bit limit however long the text
        // is. Leading zeros do no harm, so "0000000001" is still 1.
        if (number > 0xFFFFFFFFull) {
            return false;
        }
        ++digits;
    }
    if (digits == 0) {
        return false;
    }
    value = static_cast<uint32_t>(number);
    return true;
}

std::string ColorName(int position) {
    return std::string("Color") + static_cast<char>('A' + position);
}

}  // namespace

CustomColors DefaultCustomColors() {
    return {0x0000FF, 0x007FFF, 0x00FFFF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0xFFFFFF,
            0,        0,        0,        0,        0,        0,        0,        0};
}

CustomColors ParseCustomColors(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // The last line may lack a line feed. Without this exit, npos + 1 would wrap to 0, nothing
        // would be removed and the loop would never end.
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    CustomColors colors = DefaultCustomColors();
    // Blank lines were kept in `lines` and take up a position: one inserted at the top moves
    // "ColorA" to index 1, where its name no longer matches.
    for (int i = 0; i < kCustomColorCount && i < static_cast<int>(lines.size()); ++i) {
        std::string_view name;
        uint32_t value = 0;
        if (ParseLine(lines[i], name, value) && name == ColorName(i) && value != kInvalidColor) {
            colors[i] = value;
        }
    }
    return colors;
}

std::string FormatCustomColors(const CustomColors& colors) {
    std::string text;
    for (int i = 0; i < kCustomColorCount; ++i) {
        char line[32];
        // Six digits is a minimum width, so a value with its top byte set prints up to eight. Even
        // then the line needs 17 bytes with its terminator.
        std::snprintf(line, sizeof line, "Color%c=%06X\n", 'A' + i, colors[i]);
        text += line;
    }
    return text;
}

CustomColors LoadCustomColors(const std::filesystem::path& file) {
    auto bytes = ReadFileBytes(file, 1 << 20);
    // Empty contents pass this test and still give the defaults, as no line replaces them.
    if (!bytes) {
        return DefaultCustomColors();
    }
    return ParseCustomColors(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool SaveCustomColors(const std::filesystem::path& file, const CustomColors& colors) {
    return WriteFileAtomically(file, FormatCustomColors(colors));
}

}  // namespace zk
