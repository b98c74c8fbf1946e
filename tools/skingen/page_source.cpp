#include "tools/skingen/page_source.h"

#include <charconv>
#include <sstream>

namespace zk::skingen {
namespace {

// Returns a view into the caller's text, so that text must outlive the result. Cutting '\r' lets
// sources with CRLF line ends parse like the others.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Empty fields are kept: "a||b" gives three parts and an empty text gives one empty part, so the
// result holds at least one element and callers check for emptiness themselves.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t pos = s.find(sep, start);
        if (pos == std::string_view::npos) {
            parts.push_back(Trim(s.substr(start)));
            return parts;
        }
        parts.push_back(Trim(s.substr(start, pos - start)));
        start = pos + 1;
    }
}

// Unlike Split, a run of blanks counts as one separator and no empty word comes out, so columns in
// a source may be aligned with extra blanks.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
            ++i;
        }
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(s.substr(start, i - start));
        }
    }
    return words;
}

// The whole text has to be the number. "12px" fails because from_chars stops before the end, "+5"
// fails because it takes no plus sign, and a value too large for int comes back as an error code;
// "-5" passes.
std::optional<int> ToInt(std::string_view s) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size() || s.empty()) {
        return std::nullopt;
    }
    return value;
}

// Takes exactly four integers. A position may be 0 but not negative, and a size must be at least
// 1, so "0 0 10 5" is a box and "0 0 10 0" is not.
std::optional<Box> ParseBox(std::string_view text) {
    auto words = Words(text);
    if (words.size() != 4) {
        return std::nullopt;
    }
    int v[4];
    for (int i = 0; i < 4; ++i) {
        auto n = ToInt(words[i]);
        if (!n) {
            return std::nullopt;
        }
        v[i] = *n;
    }
    if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0) {
        return std::nullopt;
    }
    return Box{v[0], v[1], v[2], v[3]};
}

// A bare word is stored with an empty value, which is what Flag() looks for. Only the first '='
// splits, so "a=b=c" gives key "a" and value "b=c", and a repeated key keeps its last value. On
// failure `out` may already hold earlier words; the callers then drop the whole spec.
bool ParseOptions(std::string_view text, Options& out) {
    for (auto word : Words(text)) {
        size_t eq = word.find('=');
        if (eq == 0) {
            return false;
        }
        if (eq == std::string_view::npos) {
            out[std::string(word)] = "";
        } else {
            out[std::string(word.substr(0, eq))] = std::string(word.substr(eq + 1));
        }
    }
    return true;
}

}  // namespace

// One bad part voids the whole list. An empty text is also refused, since Split yields one empty
// part that ToInt rejects.
std::optional<std::vector<int>> ParseIntList(std::string_view text) {
    std::vector<int> values;
    for (auto part : Split(text, ',')) {
        auto n = ToInt(part);
        if (!n) {
            return std::nullopt;
        }
        values.push_back(*n);
    }
    return values;
}

// The fallback stands in only for an absent key; an option written as a bare word returns its
// empty value.
std::string ControlSpec::Option(std::string_view key, std::string_view fallback) const {
    auto it = options.find(std::string(key));
    return it == options.end() ? std::string(fallback) : it->second;
}

// The numbers are taken as they stand: unlike ParseBox, this lets negative positions and sizes of
// zero or less through.
std::optional<Box> ControlSpec::BoxOption(std::string_view key) const {
    auto it = options.find(std::string(key));
    if (it == options.end()) {
        return std::nullopt;
    }
    auto values = ParseIntList(it->second);
    if (!values || values->size() != 4) {
        return std::nullopt;
    }
    return Box{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
}

// The first control of that name wins, as the parser accepts repeated names. The pointer refers
// into `controls` and must not be used after that vector changes.
const ControlSpec* PageSpec::Find(std::string_view name) const {
    for (const auto& c : controls) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

std::string PageSpec::Stem() const {
    std::string name =
        iniPath.substr(iniPath.rfind('/') == std::string::npos ? 0 : iniPath.rfind('/') + 1);
    // "QX740R/main.ini" gives "main". The size test keeps a file called just ".ini" from ending up
    // with an empty stem.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ini") == 0) {
        name.resize(name.size() - 4);
    }
    return name;
}

std::string PageSpec::Folder() const {
    size_t slash = iniPath.rfind('/');
    return slash == std::string::npos ? std::string() : iniPath.substr(0, slash + 1);
}

ParseResult ParsePageSource(std::string_view text) {
    ParseResult result;
    PageSpec page;
    bool havePage = false;
    int lineNo = 0;
    auto fail = [&](const std::string& reason) {
        result.errors.push_back("line " + std::to_string(lineNo) + ": " + reason);
    };
    std::istringstream in{std::string(text)};
    std::string raw;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        size_t space = line.find_first_of(" \t");
        std::string_view keyword = line.substr(0, space);
        std::string_view rest = space == std::string_view::npos ? "" : Trim(line.substr(space));
        if (keyword == "page") {
            auto words = Words(rest);
            std::optional<int> w, h;
            if (words.size() == 3) {
                w = ToInt(words[1]);
                h = ToInt(words[2]);
            }
            if (havePage || !w || !h || *w <= 0 || *h <= 0) {
                fail("page needs one '<ini> <width> <height>' statement");
                continue;
            }
            page.iniPath = std::string(words[0]);
            page.width = *w;
            page.height = *h;
            havePage = true;
        } else if (keyword == "window") {
            auto r = ToInt(rest);
            if (!r || *r < 0) {
                fail("window needs a corner radius");
                continue;
            }
            page.cornerRadius = *r;
        } else if (keyword == "surface") {
            if (rest.empty()) {
                fail("surface needs a colour name");
                continue;
            }
            page.surface = std::string(rest);
        } else if (keyword == "deco") {
            auto fields = Split(rest, '|');
            DecoSpec deco;
            deco.line = lineNo;
            auto box = fields.size() >= 2 ? ParseBox(fields[1]) : std::nullopt;
            if (fields.size() < 2 || fields.size() > 3 || fields[0].empty() || !box ||
                (fields.size() == 3 && !ParseOptions(fields[2], deco.options))) {
                fail("deco needs '<kind> | x y w h [| options]'");
                continue;
            }
            deco.kind = std::string(fields[0]);
            deco.box = *box;
            page.decos.push_back(std::move(deco));
        } else if (keyword == "c") {
            auto fields = Split(rest, '|');
            ControlSpec control;
            control.line = lineNo;
            auto box = fields.size() >= 3 ? ParseBox(fields[2]) : std::nullopt;
            if (fields.size() < 3 || fields.size() > 4 || fields[0].empty() || fields[1].empty() ||
                !box || (fields.size() == 4 && !ParseOptions(fields[3], control.options))) {
                fail("control needs '<name> | <look> | x y w h [| options]'");
                continue;
            }
            if (fields[0].find(',') != std::string_view::npos) {
                fail("a control name cannot hold a comma");
                continue;
            }
            control.name = std::string(fields[0]);
            control.look = std::string(fields[1]);
            control.box = *box;
            page.controls.push_back(std::move(control));
        } else {
            fail("unknown statement '" + std::string(keyword) + "'");
        }
    }
    if (!havePage) {
        lineNo = 0;
        fail("no page statement");
    }
    for (const auto& c : page.controls) {
        if (c.box.Right() >= page.width || c.box.Bottom() >= page.height) {
            lineNo = c.line;
            fail("control '" + c.name + "' reaches the page's last column or row");
        }
    }
    if (result.errors.empty()) {
        result.page = std::move(page);
    }
    return result;
}

}  // namespace zk::skingen
