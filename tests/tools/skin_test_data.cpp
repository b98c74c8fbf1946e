/*
 * Turns the text lists and page files of the skin tests into plain structs, without judging their
 * contents. DataLines reduces a list file to its meaningful lines, and the three list loaders cut
 * those up with Split and TextItems, skipping lines that have the wrong number of fields. LoadPage
 * takes another path: it reads the ini file, loads the pictures it names and passes the BUTTONPOS
 * values through ScanControlLine. A list file that cannot be opened gives an empty list, while a
 * page that fails to load says so in its error text.
 */
#include "tools/skin_test_data.h"

#include <fstream>
#include <sstream>

#include "qorlib/ini_file.h"

namespace zk::test {
namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    size_t b = s.find_last_not_of(" \t\r");
    // When a is npos so is b, so one test covers a blank string. For "  a b " a is 2 and b is 4,
    // which gives the three characters "a b".
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// An empty field between separators is kept, but none follows a trailing one: "a||b" gives three
// parts and "a|b|" two. The loaders' field counts depend on this.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) {
        parts.push_back(Trim(part));
    }
    return parts;
}

std::vector<std::string> DataLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        // Trimming comes first, so an indented # still marks a comment. The lines returned are not
        // empty, which lets LoadManifest read line[0] unchecked.
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

// Splits a text list at commas outside quotes.
std::vector<std::string> TextItems(const std::string& s) {
    std::vector<std::string> items;
    std::string cur;
    bool quoted = false;
    for (char ch : s) {
        // The quotes stay in the item, so a reader can still tell "80" in quotes from the number
        // 80.
        if (ch == '"') {
            quoted = !quoted;
        }
        if (ch == ',' && !quoted) {
            items.push_back(Trim(cur));
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // An empty item before a comma is kept but an empty last one is dropped: 80,,81, gives 80, an
    // empty item and 81.
    if (!Trim(cur).empty()) {
        items.push_back(Trim(cur));
    }
    return items;
}

}  // namespace

std::vector<PageManifest> LoadManifest(const std::filesystem::path& file) {
    std::vector<PageManifest> pages;
    for (const auto& line : DataLines(file)) {
        if (line.rfind("page ", 0) == 0) {
            pages.push_back({Trim(line.substr(5)), {}, {}});
        } else if (!pages.empty()) {
            // Names belong to the latest page line, and those ahead of the first one are ignored.
            if (line[0] == '!') {
                pages.back().forbidden.push_back(line.substr(1));
            } else {
                pages.back().required.push_back(line);
            }
        }
    }
    return pages;
}

std::vector<CaptionSpec> LoadCaptions(const std::filesystem::path& file) {
    std::vector<CaptionSpec> captions;
    for (const auto& line : DataLines(file)) {
        auto f = Split(line, '|');
        if (f.size() != 4) {
            continue;
        }
        CaptionSpec caption{f[0], f[1], TextItems(f[2])};
        std::istringstream style(f[3]);
        std::string bold, align, wrap;
        // The words count by position, so a style that is not bold still needs some word in second
        // place. "12 b c wrap" gives 12 points, bold, align 'c' and wrapping.
        style >> caption.points >> bold >> align >> wrap;
        caption.bold = bold == "b";
        caption.align = align.empty() ? 'l' : align[0];
        caption.wrap = wrap == "wrap";
        captions.push_back(caption);
    }
    return captions;
}

std::vector<TextColours> LoadTextColours(const std::filesystem::path& file) {
    std::vector<TextColours> list;
    for (const auto& line : DataLines(file)) {
        auto f = Split(line, '|');
        if (f.size() != 3) {
            continue;
        }
        TextColours tc{f[0], f[1], {}};
        std::istringstream in(f[2]);
        for (auto& c : tc.colour) {
            std::string word;
            in >> word;
            // "auto" leaves the state without a value. All four words must be present, because
            // stoul throws on an empty string.
            if (word != "auto") {
                c = static_cast<unsigned>(std::stoul(word, nullptr, 16));
            }
        }
        list.push_back(tc);
    }
    return list;
}

std::optional<ScannedControl> ScanControlLine(const std::string& value) {
    size_t comma = value.find(',');
    if (comma == std::string::npos || comma == 0) {
        return std::nullopt;
    }
    ScannedControl c;
    c.name = value.substr(0, comma);
    size_t pos = comma + 1;
    size_t prefixStart = pos;
    // The prefix runs up to the first digit and takes a minus sign with it, so the first number
    // cannot be negative. "Ok,B10,20,30,40" has the prefix B and the rectangle 10,20,30,40.
    while (pos < value.size() && !(value[pos] >= '0' && value[pos] <= '9')) {
        ++pos;
    }
    if (pos == prefixStart) {
        return std::nullopt;
    }
    std::vector<int> numbers;
    while (numbers.size() < 8) {
        if (!numbers.empty()) {
            if (pos >= value.size() || value[pos] != ',') {
                break;
            }
            ++pos;
        }
        while (pos < value.size() && (value[pos] == ' ' || value[pos] == '\t')) {
            ++pos;
        }
        size_t start = pos;
        if (pos < value.size() && (value[pos] == '-' || value[pos] == '+')) {
            ++pos;
        }
        while (pos < value.size() && value[pos] >= '0' && value[pos] <= '9') {
            ++pos;
        }
        // Stops at an empty number or a lone sign, keeping the numbers read so far.
        if (pos == start || (pos == start + 1 && !(value[start] >= '0' && value[start] <= '9'))) {
            break;
        }
        numbers.push_back(std::stoi(value.substr(start, pos - start)));
    }
    if (numbers.size() < 4 || numbers[2] <= 0 || numbers[3] <= 0) {
        return std::nullopt;
    }
    c.rect = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    c.textRect = c.rect;
    // With five to seven numbers, or an empty text size, the text rectangle stays equal to the
    // control's.
    if (numbers.size() == 8 && numbers[6] > 0 && numbers[7] > 0) {
        c.textRect = QRect(numbers[4], numbers[5], numbers[6], numbers[7]);
    }
    return c;
}

// Returns the first of several controls with the same name. The pointer goes into controls and is
// valid until that vector changes or the page is destroyed.
const ScannedControl* LoadedPage::Find(const std::string& name) const {
    for (const auto& c : controls) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

LoadedPage LoadPage(const std::filesystem::path& skinDir, const std::string& page) {
    LoadedPage loaded;
    auto path = skinDir / page;
    loaded.folder = path.parent_path();
    auto ini = IniFile::Load(path);
    if (!ini) {
        loaded.error = "cannot read " + path.string();
        return loaded;
    }
    for (const char* key : {"Normal", "Over", "Down", "Disable", "Hide", "Mask"}) {
        auto file = ini->Read("SCREEN", key);
        if (!file) {
            continue;
        }
        QImage img(QString::fromStdString((loaded.folder / *file).string()));
        // A null image means a missing file as well as one that cannot be decoded. Pictures loaded
        // earlier stay in the result, so callers must look at error first.
        if (img.isNull()) {
            loaded.error = std::string(key) + " picture " + *file + " does not load";
            return loaded;
        }
        loaded.pictures[key] = img.convertToFormat(QImage::Format_RGB32);
    }
    if (!loaded.pictures.count("Normal")) {
        loaded.error = "no Normal picture";
        return loaded;
    }
    for (const auto& value : ini->SectionValues("BUTTONPOS")) {
        if (auto c = ScanControlLine(value)) {
            loaded.controls.push_back(*c);
        }
    }
    return loaded;
}

}  // namespace zk::test
