#include "qorlib/ini_file.h"

#include <cstdint>

#include "qorlib/atomic_file.h"
#include "qorlib/utf16_text.h"

namespace zk {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

// UTF-16 bytes (after the mark) as UTF-8; an odd last byte is dropped.
std::string DecodeUtf16(std::string_view bytes, bool littleEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<uint8_t>(bytes[i]);
        const auto b = static_cast<uint8_t>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(littleEndian ? a | (b << 8) : (a << 8) | b));
    }
    return Utf16ToUtf8(units);
}

std::string EncodeUtf16(std::string_view utf8, bool littleEndian) {
    std::string bytes(littleEndian ? kUtf16LEMark : kUtf16BEMark);
    for (const char16_t unit : Utf8ToUtf16(utf8)) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        bytes.push_back(littleEndian ? low : high);
        bytes.push_back(littleEndian ? high : low);
    }
    return bytes;
}

// The result is a view into the argument and lives no longer than that text; a line of blanks
// alone gives an empty view.
std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The name of a section header line, or nothing when the line is not one.
std::optional<std::string_view> SectionName(std::string_view line) {
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') {
        return std::nullopt;
    }
    // Text after the first ']' is ignored, so "[ Main ] x" names Main. Without a ']' the line is
    // no header and does not end the section before it.
    const size_t close = t.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(t.substr(1, close - 1));
}

// Only a ';' that starts the line, after optional blanks, makes a comment; one further along stays
// part of the value.
bool IsComment(std::string_view line) {
    const std::string_view t = Trim(line);
    return !t.empty() && t.front() == ';';
}

// Splits "key=value" into trimmed key and value; nothing for lines without '='.
std::optional<std::pair<std::string_view, std::string_view>> SplitEntry(std::string_view line) {
    if (IsComment(line)) {
        return std::nullopt;
    }
    // The first '=' splits the line, so "a=b=c" gives key a and value b=c.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = Trim(line.substr(eq + 1));
    // The size check keeps a lone quote from counting as both ends. Quotes go after trimming, so
    // blanks inside them survive.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::make_pair(Trim(line.substr(0, eq)), value);
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    std::string decoded;
    if (text.substr(0, 2) == kUtf16LEMark || text.substr(0, 2) == kUtf16BEMark) {
        const bool little = text.substr(0, 2) == kUtf16LEMark;
        ini.encoding_ = little ? Encoding::kUtf16LE : Encoding::kUtf16BE;
        decoded = DecodeUtf16(text.substr(2), little);
        text = decoded;
    } else if (text.substr(0, 3) == kByteOrderMark) {
        text.remove_prefix(3);
        ini.encoding_ = Encoding::kUtf8WithMark;
    }
    if (text.find("\r\n") != std::string_view::npos) {
        ini.newline_ = "\r\n";
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ini.lines_.emplace_back(line);
        start = end + 1;
    }
    return ini;
}

std::optional<IniFile> IniFile::Load(const std::filesystem::path& path) {
    // A file above 16 MiB counts as unreadable. Parse copies the lines, so the buffer may go when
    // this returns.
    auto bytes = ReadFileBytes(path, 16ull * 1024 * 1024);
    if (!bytes) {
        return std::nullopt;
    }
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// The range runs to the next header of any name or to the end of the file: for the lines [A], x=1,
// [B], section A is {0, 2}. Lines before the first header belong to no section.
std::optional<IniFile::SectionRange> IniFile::FindSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        auto name = SectionName(lines_[i]);
        if (name && EqualsIgnoreCase(*name, section)) {
            size_t end = i + 1;
            while (end < lines_.size() && !SectionName(lines_[end])) {
                ++end;
            }
            return SectionRange{i, end};
        }
    }
    return std::nullopt;
}

std::optional<size_t> IniFile::FindKey(const SectionRange& range, std::string_view key) const {
    for (size_t i = range.header + 1; i < range.end; ++i) {
        auto entry = SplitEntry(lines_[i]);
        if (entry && EqualsIgnoreCase(entry->first, key)) {
            return i;
        }
    }
    return std::nullopt;
}

bool IniFile::HasSection(std::string_view section) const {
    return FindSection(section).has_value();
}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
    auto range = FindSection(section);
    if (!range) {
        return std::nullopt;
    }
    auto index = FindKey(*range, key);
    if (!index) {
        return std::nullopt;
    }
    // FindKey returns only lines that SplitEntry accepts, so the result can be dereferenced
    // unchecked.
    return std::string(SplitEntry(lines_[*index])->second);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    // A key that is present with an empty value gives the empty string; the fallback is for a
    // missing section or key.
    auto value = Read(section, key);
    return value ? *value : std::string(fallback);
}

// Repeated keys are all kept here, unlike in Read; comments and lines without '=' are skipped.
std::vector<IniEntry> IniFile::SectionEntries(std::string_view section) const {
    std::vector<IniEntry> entries;
    auto range = FindSection(section);
    if (!range) {
        return entries;
    }
    for (size_t i = range->header + 1; i < range->end; ++i) {
        if (auto entry = SplitEntry(lines_[i])) {
            entries.push_back({std::string(entry->first), std::string(entry->second)});
        }
    }
    return entries;
}

std::vector<std::string> IniFile::SectionValues(std::string_view section) const {
    std::vector<std::string> values;
    for (auto& entry : SectionEntries(section)) {
        values.push_back(std::move(entry.value));
    }
    return values;
}

// The value goes in as given, without quoting, so Read will strip outer blanks or an enclosing
// pair of quotes from it.
void IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    std::string line = std::string(key) + "=" + std::string(value);
    auto range = FindSection(section);
    if (!range) {
        // A new section is set off by one blank line, unless the file is empty or already ends in
        // a blank one.
        if (!lines_.empty() && !Trim(lines_.back()).empty()) {
            lines_.emplace_back();
        }
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(std::move(line));
        return;
    }
    if (auto index = FindKey(*range, key)) {
        // Keep the key as the file spells it.
        lines_[*index] = std::string(SplitEntry(lines_[*index])->first) + "=" + std::string(value);
        return;
    }
    // After the last non-blank line of the section, so blank separators stay between sections.
    size_t insert = range->end;
    // With [A], a=1, a blank line and [B], the range ends at 3 and the entry goes in at 2, above
    // the blank. The lower bound keeps it below the header when the section holds only blanks.
    while (insert > range->header + 1 && Trim(lines_[insert - 1]).empty()) {
        --insert;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), std::move(line));
}

std::string IniFile::Text() const {
    // The mark the file began with goes back in front, so a second mark (or anything else that
    // followed it) stays part of the first line as it was read.
    std::string text(encoding_ == Encoding::kUtf8WithMark ? kByteOrderMark : std::string_view{});
    for (const std::string& line : lines_) {
        text += line;
        text += newline_;
    }
    if (encoding_ == Encoding::kUtf16LE || encoding_ == Encoding::kUtf16BE) {
        return EncodeUtf16(text, encoding_ == Encoding::kUtf16LE);
    }
    return text;
}

bool IniFile::Save(const std::filesystem::path& path, std::string* error, FileAccess access) const {
    return WriteFileAtomically(path, Text(), error, access);
}

std::optional<std::string> IniReadString(const std::filesystem::path& path,
                                         std::string_view section, std::string_view key) {
    auto ini = IniFile::Load(path);
    if (!ini) {
        return std::nullopt;
    }
    return ini->Read(section, key);
}

bool IniWriteString(const std::filesystem::path& path, std::string_view section,
                    std::string_view key, std::string_view value, FileAccess access) {
    std::error_code ec;
    IniFile ini;
    if (std::filesystem::exists(path, ec)) {
        auto loaded = IniFile::Load(path);
        if (!loaded) {
            return false;  // never overwrite a file that exists but cannot be read
        }
        ini = std::move(*loaded);
    }
    ini.Write(section, key, value);
    return ini.Save(path, nullptr, access);
}

}  // namespace zk
