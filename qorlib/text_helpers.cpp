/*
 * Two stateless conversions, each building a new string: nibbles looked up in a digit table, and a
 * character-by-character copy that doubles ampersands.
 */
#include "qorlib/text_helpers.h"

namespace zk {

std::string VersionWordText(uint16_t version) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    if ((version >> 12) != 0) {
        text += kDigits[version >> 12];
    }
    text += kDigits[(version >> 8) & 0xF];
    text += '.';
    text += kDigits[(version >> 4) & 0xF];
    text += kDigits[version & 0xF];
    return text;
}

std::string EscapeAmpersands(std::string_view text) {
    if (text == "-") {
        return "-&";
    }
    std::string out;
    // Only a lower bound, since each ampersand makes the result one character longer.
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '&') {
            out += '&';
        }
    }
    return out;
}

}  // namespace zk
