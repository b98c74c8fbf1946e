// The pictures of the skin folder that are not page pictures: the track-bar thumbs, the scroll-bar
// cells, the macro event-row icons, the replacement images of single controls, the device picture
// and the two program icons.
#pragma once

#include <QImage>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/skingen/page_source.h"
#include "tools/skingen/theme.h"

namespace zk::skingen {

struct NamedPicture {
    std::string path;  // relative to the skin folder
    QImage image;
};

// Thumb pictures "scroll_arrow_<kind>[_dis].bmp": kinds up and down serve horizontal bars (as
// high as their track), left and right vertical ones. Their colour key is the theme's thumbKey,
// placed where the engine samples it.
std::vector<NamedPicture> ThumbPictures(const Theme& theme);

// "ScrollBar.bmp": 8 columns x 3 rows of 18 x 18 cells (arrows, thumb and track of the vertical
// and the horizontal bar; normal, hot and pressed).
QImage ScrollBarPicture(const Theme& theme);

// The six pictures drawn into macro event rows (device: keyboard, delay, mouse; action: delay,
// down, up), 16 x 16 on the list's colour.
std::vector<NamedPicture> MacroRowPictures(const Theme& theme);

// Pictures cut from or drawn over a page at one control: `base` is the page's Normal picture.
QImage Crop(const QImage& base, const Box& box);
// The update tool in its three looks; `badge` adds the mark of available updates.
std::vector<NamedPicture> UpdateToolPictures(const Theme& theme, const QImage& base,
                                             const Box& box);
// Direction switch pictures of the extended colour dialog.
std::vector<NamedPicture> DirectionPictures(const Theme& theme, const QImage& base, const Box& box);
// The device picture: the drawn mouse on the page's surface at the picture area.
QImage DevicePicture(const Theme& theme, const QImage& base, const Box& box);

// The program icon in the given sizes (default: the .ico files' 16, 32 and 48 pixels): plugged
// (accent) or unplugged (grey, with a mark).
std::vector<QImage> ProgramIcon(const Theme& theme, bool plugged,
                                std::initializer_list<int> pixels = {16, 32, 48});

// The sizes of the desktop's icon theme (hicolor) that the program's icon is installed in.
inline constexpr int kDesktopIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace zk::skingen
