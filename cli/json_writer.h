// A small JSON writer for the command output: objects and arrays written in the order the caller
// gives, strings escaped, no dependencies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zk::cli {

// Control characters written as the JSON output writes them (\n, \r, \t, \u00XX), and also DEL
// and the C1 controls (U+0080..U+009F), on which terminals act; everything else as it is. For
// texts from files that go to a terminal.
std::string EscapeControlCharacters(std::string_view utf8);

class JsonWriter {
  public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The key of the next value inside an object.
    JsonWriter& Key(std::string_view name);
    JsonWriter& Value(std::string_view text);  // UTF-8
    JsonWriter& Value(const char* text) { return Value(std::string_view(text)); }
    JsonWriter& Value(int64_t number);
    JsonWriter& Value(bool flag);

    const std::string& Text() const { return text_; }

  private:
    void Separate();

    std::string text_;
    std::vector<bool> first_;  // per open container: no element written yet
    bool afterKey_ = false;
};

}  // namespace zk::cli
