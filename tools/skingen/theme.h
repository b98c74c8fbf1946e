// The theme of the skin set, read from skins/theme.ini: the named colours and radii that every
// painted picture takes.
#pragma once

#include <QColor>
#include <QString>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace zk::skingen {

class Theme {
  public:
    // Nothing (and a reason) when the file is missing, a colour is malformed or a required colour
    // is absent.
    static std::optional<Theme> Load(const std::filesystem::path& path, std::string* error);

    // A colour by name; a name the theme lacks is a fault of the page source, so the caller checks
    // Has() first where a page names a colour.
    QColor operator[](const std::string& name) const;
    bool Has(const std::string& name) const { return colours_.count(name) != 0; }
    int controlRadius = 6;
    int cardRadius = 10;

  private:
    std::map<std::string, QColor> colours_;
};

}  // namespace zk::skingen
