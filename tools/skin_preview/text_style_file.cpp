/*
 * Turns the '|'-separated lines of a text-style file into entries, and turns a single caption item
 * into text. ReadTextStyleFile cuts a line into fields, and their number alone picks the parser:
 * four for a style, three for colours. The read is all or nothing, as one bad line also drops the
 * entries gathered before it. Caption items stay raw in the entry; their numbers are looked up
 * only when ResolveTextItem is called.
 */
#include "tools/skin_preview/text_style_file.h"

#include <fstream>
#include <sstream>

#include "qorlib/language_table.h"

namespace zk {
namespace {

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    const size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    // getline yields no field after a final '|', so "a | b |" has two fields, not three.
    while (std::getline(in, field, '|')) {
        fields.push_back(Trim(field));
    }
    return fields;
}

// Items at commas outside quotes.
std::vector<std::string> Items(const std::string& text) {
    std::vector<std::string> items;
    std::string current;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        }
        // The quotes stay in the item for ResolveTextItem, so 86+"5,6",12 gives the two items
        // 86+"5,6" and 12.
        if (c == ',' && !quoted) {
            items.push_back(Trim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // An empty item between two commas is kept, but one after the last comma is dropped.
    if (!Trim(current).empty()) {
        items.push_back(Trim(current));
    }
    return items;
}

bool ParseStyle(const std::string& text, TextStyleEntry& entry) {
    std::istringstream in(text);
    std::string weight;
    std::string align;
    std::string wrap;
    // The length of align is tested first, so align[0] is read only from a one-letter word.
    if (!(in >> entry.points >> weight >> align) || (weight != "b" && weight != "p") ||
        align.size() != 1 || std::string("lcr").find(align[0]) == std::string::npos) {
        return false;
    }
    in >> wrap;
    // The word is still empty when the text ended after the alignment, which means no wrapping.
    if (!wrap.empty() && wrap != "wrap") {
        return false;
    }
    entry.bold = weight == "b";
    entry.align = align[0];
    entry.wrap = wrap == "wrap";
    entry.hasStyle = true;
    return true;
}

bool ParseColours(const std::string& text, TextStyleEntry& entry) {
    std::istringstream in(text);
    for (auto& colour : entry.colours) {
        std::string word;
        if (!(in >> word)) {
            return false;
        }
        if (word == "auto") {
            continue;
        }
        // Checked before std::stoul, which would throw on a word without digits and accept a sign
        // or "0x". "0000FF" gives 255, pure red in 0xBBGGRR order.
        if (word.size() != 6 || word.find_first_not_of("0123456789abcdefABCDEF") != word.npos) {
            return false;
        }
        colour = static_cast<uint32_t>(std::stoul(word, nullptr, 16));
    }
    entry.hasColours = true;
    return true;
}

}  // namespace

std::vector<TextStyleEntry> ReadTextStyleFile(const std::filesystem::path& file,
                                              std::string* error) {
    std::vector<TextStyleEntry> entries;
    std::ifstream in(file);
    if (!in) {
        *error = "cannot read " + file.string();
        return {};
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Comments and blank lines count too, so the number in the error is the line's place in
        // the file.
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        TextStyleEntry entry;
        bool ok = false;
        if (f.size() == 4) {
            entry.texts = Items(f[2]);
            ok = ParseStyle(f[3], entry);
        } else if (f.size() == 3) {
            ok = ParseColours(f[2], entry);
        }
        if (!ok || f[0].empty() || f[1].empty()) {
            *error = file.string() + ":" + std::to_string(number) + ": not a text-style line";
            return {};
        }
        entry.page = f[0];
        entry.control = f[1];
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string ResolveTextItem(const std::string& item) {
    std::string text;
    size_t i = 0;
    while (i < item.size()) {
        // For 86+"5" the digits give the text of id 86, the '+' is skipped and the literal adds 5.
        // A quote that is never closed runs to the end of the item.
        if (item[i] == '"') {
            const size_t end = item.find('"', i + 1);
            text += item.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? item.size() : end + 1;
        } else if (item[i] >= '0' && item[i] <= '9') {
            size_t end = i;
            while (end < item.size() && item[end] >= '0' && item[end] <= '9') {
                ++end;
            }
            text += LanguageText(std::stoi(item.substr(i, end - i)));
            i = end;
        } else {
            ++i;  // the '+' between the parts
        }
    }
    return text;
}

}  // namespace zk
