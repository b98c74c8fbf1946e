#include "qorlib/ini_int.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

#include "qorlib/ini_file.h"

namespace zk {
namespace {

std::optional<int> ParseInt(std::string_view text, bool hex) {
    int base = 10;
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (hex) {
        base = 16;
        // std::from_chars does not accept a "0x" prefix itself. A bare "0x" keeps its two
        // characters and then fails below, because parsing stops at the 'x'.
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            text.remove_prefix(2);
        }
    }
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    if (negative) {
        value = -value;
    }
    // Hexadecimal settings are 32-bit words: FFFFFFFF is -1, as a C cast would give.
    if (hex && value > 0x7FFFFFFFLL && value <= 0xFFFFFFFFLL) {
        value -= 0x100000000LL;
    }
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

bool IniWriteInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 int value, bool hex, FileAccess access) {
    char text[16];
    std::snprintf(text, sizeof text, hex ? "%04X" : "%d",
                  hex ? static_cast<unsigned>(value) : value);
    return IniWriteString(file, section, key, text, access);
}

int IniReadInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
               int fallback, bool hex, FileAccess access) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return fallback;
    }
    auto text = IniReadString(file, section, key);
    if (!text || text->empty()) {
        IniWriteInt(file, section, key, fallback, hex, access);
        return fallback;
    }
    return ParseInt(*text, hex).value_or(fallback);
}

}  // namespace zk
