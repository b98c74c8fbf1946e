/*
 * Builds JSON by appending to one string, with Separate() placing the commas from first_, a stack
 * with one entry per open container, and afterKey_. Nesting is not checked: the caller must match
 * each Begin with its End and give a Key before each value in an object.
 */
#include "cli/json_writer.h"

#include <cstdio>

namespace zk::cli {

namespace {

void AppendEscaped(std::string& out, std::string_view s, bool json) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for below
        // 0x20.
        const auto u = static_cast<unsigned char>(c);
        // A C1 control (U+0080..U+009F) is the UTF-8 pair C2 80..C2 9F.
        const bool c1 = u == 0xC2 && i + 1 < s.size() &&
                        static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(s[i + 1]) <= 0x9F;
        if (json && (c == '"' || c == '\\')) {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F || c1) {
            const unsigned code = c1 ? static_cast<unsigned char>(s[++i]) : u;
            char esc[16];
            std::snprintf(esc, sizeof esc, "\\u%04x", code);
            out += esc;
        } else {
            out += c;
        }
    }
}

}  // namespace

std::string EscapeControlCharacters(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendEscaped(out, utf8, false);
    return out;
}

// For [1,2], the first value finds true and clears it; the second finds false and adds the comma.
void JsonWriter::Separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) {
            text_ += ',';
        }
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    Separate();
    text_ += '{';
    // Pushed after Separate(), which must still see the parent's entry.
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    text_ += '}';
    first_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    Separate();
    text_ += '[';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    text_ += ']';
    first_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    // Writes the comma before the key; setting afterKey_ earlier would lose it.
    Value(name);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view s) {
    Separate();
    text_ += '"';
    AppendEscaped(text_, s, true);
    text_ += '"';
    return *this;
}

JsonWriter& JsonWriter::Value(int64_t number) {
    Separate();
    text_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::Value(bool flag) {
    Separate();
    text_ += flag ? "true" : "false";
    return *this;
}

}  // namespace zk::cli
