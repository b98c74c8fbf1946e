// The data the skin-set tests check the generated skin folder against: the control names each
// window looks up (skin_manifest.txt), the texts windows draw with their styles
// (skin_captions.txt) and their text colours (skin_text_colours.txt); and the control-line scan of
// the page files.
#pragma once

#include <QImage>
#include <QRect>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zk::test {

struct PageManifest {
    std::string page;
    std::vector<std::string> required;
    std::vector<std::string> forbidden;
};

struct CaptionSpec {
    std::string page;
    std::string control;
    std::vector<std::string> texts;  // raw items: 80, "text", 86+"5"
    int points = 8;
    bool bold = false;
    char align = 'l';
    bool wrap = false;
};

struct TextColours {
    std::string page;
    std::string control;
    // 0xBBGGRR per state (normal, over, down, disabled); nothing for the sampled default.
    std::optional<unsigned> colour[4];
};

std::vector<PageManifest> LoadManifest(const std::filesystem::path& file);
std::vector<CaptionSpec> LoadCaptions(const std::filesystem::path& file);
std::vector<TextColours> LoadTextColours(const std::filesystem::path& file);

// One control of a page file as the engine builds it from its "BUTTONPOS" line.
struct ScannedControl {
    std::string name;
    QRect rect;      // x, y, w, h (before the page's edge limit)
    QRect textRect;  // the text rectangle, or rect when the line gives none
};

// Scans one value with the page format's rule (name, a non-empty non-digit prefix, then four to
// eight integers); nothing when the line yields no control.
std::optional<ScannedControl> ScanControlLine(const std::string& value);

struct LoadedPage {
    std::string error;  // empty when the page file and its pictures load
    std::filesystem::path folder;
    std::map<std::string, QImage> pictures;  // "Normal", "Over", ..., "Mask"
    std::vector<ScannedControl> controls;
    const ScannedControl* Find(const std::string& name) const;
};

LoadedPage LoadPage(const std::filesystem::path& skinDir, const std::string& page);

}  // namespace zk::test
