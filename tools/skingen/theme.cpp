/*
 * Reads the theme's INI file into a map of colours and two radii. Load collects the colours, then
 * checks that the required ones are there, then reads the radii; the first failure fills `error`
 * and ends it, so a caller gets a complete theme or none.
 */
#include "tools/skingen/theme.h"

#include "qorlib/ini_file.h"

namespace zk::skingen {
namespace {

// Load insists on these names; further colours in the file are kept as well.
const char* const kRequired[] = {
    "outside",   "base",       "panel",        "card",        "line",      "field",
    "face",      "faceLift",   "faceDisabled", "paper",       "paperLift", "paperDisabled",
    "paperLine", "accent",     "accentLight",  "accentDeep",  "glyph",     "glyphDim",
    "danger",    "deviceBody", "deviceEdge",   "deviceGloss", "thumbKey"};

}  // namespace

std::optional<Theme> Theme::Load(const std::filesystem::path& path, std::string* error) {
    auto ini = IniFile::Load(path);
    if (!ini) {
        *error = "cannot read " + path.string();
        return std::nullopt;
    }
    Theme theme;
    for (const auto& entry : ini->SectionEntries("colours")) {
        QColor colour(QString::fromStdString(entry.value));
        // QColor also parses short forms such as "#fff", which the length test turns away.
        if (!colour.isValid() || entry.value.size() != 7) {
            *error = "colour '" + entry.key + "' is not #RRGGBB: " + entry.value;
            return std::nullopt;
        }
        theme.colours_[entry.key] = colour;
    }
    for (const char* name : kRequired) {
        if (!theme.Has(name)) {
            *error = std::string("the theme lacks the colour '") + name + "'";
            return std::nullopt;
        }
    }
    bool ok1 = false;
    bool ok2 = false;
    theme.controlRadius =
        QString::fromStdString(ini->ReadString("shape", "controlRadius", "6")).toInt(&ok1);
    theme.cardRadius =
        QString::fromStdString(ini->ReadString("shape", "cardRadius", "10")).toInt(&ok2);
    if (!ok1 || !ok2) {
        *error = "the theme's radii are not integers";
        return std::nullopt;
    }
    return theme;
}

// Looks up without inserting, so a missing name leaves the map unchanged and Has() still reports
// it as absent.
QColor Theme::operator[](const std::string& name) const {
    auto it = colours_.find(name);
    return it == colours_.end() ? QColor(Qt::magenta) : it->second;
}

}  // namespace zk::skingen
