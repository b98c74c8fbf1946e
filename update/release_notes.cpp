/*
 * Cuts the notes text into lines, then finds one file's text in one language by walking from its
 * section line to the language line and collecting what follows. The lines are split once and can
 * be searched again for other files and languages.
 */
#include "update/release_notes.h"

#include <algorithm>

namespace zk {
namespace {

std::string NotesIn(const std::vector<std::string>& lines, std::string_view fileName,
                    std::string_view code) {
    const std::string fileTag = "[" + std::string(fileName) + "]";
    const std::string languageTag = "<" + std::string(code) + ">";
    auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.starts_with('[') && l.find(fileTag) != std::string::npos;
    });
    if (it == lines.end()) {
        return {};
    }
    for (++it; it != lines.end() && !it->starts_with('['); ++it) {
        if (it->find(languageTag) == std::string::npos) {
            continue;
        }
        std::vector<std::string> text;
        for (++it; it != lines.end() && !it->starts_with('[') && !it->starts_with('<'); ++it) {
            text.push_back(*it);
        }
        // Blank lines are dropped at both ends only: "", "Hi", "", "There", "" gives
        // "Hi\n\nThere". A text of blank lines alone ends up empty.
        while (!text.empty() && text.back().empty()) {
            text.pop_back();
        }
        auto first =
            std::find_if(text.begin(), text.end(), [](const std::string& l) { return !l.empty(); });
        std::string joined;
        for (auto t = first; t != text.end(); ++t) {
            if (t != first) {
                joined += '\n';
            }
            joined += *t;
        }
        return joined;
    }
    return {};
}

}  // namespace

std::vector<std::string> SplitNoteLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        // Handles Windows line ends: "a\r\nb\n" gives "a" and "b", with no empty line after the
        // last break.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string ReleaseNotes(const std::vector<std::string>& lines, std::string_view fileName,
                         std::string_view languageCode) {
    std::string notes = NotesIn(lines, fileName, languageCode);
    // An empty result means a missing file, a missing language or a blank text; all three fall
    // back to English.
    if (notes.empty() && languageCode != "EN") {
        notes = NotesIn(lines, fileName, "EN");
    }
    return notes;
}

}  // namespace zk
