// The control lines of a skin page's "BUTTONPOS" section.
//
// A line reads  name,prefix x,y,w,h[,a,b[,c,d]]  and is split the way the C scan format
// "%[^,],%[^0-9]%d,%d,%d,%d,%d,%d,%d,%d" splits it: the name runs to the first comma, the prefix
// is a non-empty run of non-digits (so x directly after the comma stops the scan), each number
// may be preceded by blanks, and the first character that does not fit ends the scan with the
// values read so far. Names and prefixes longer than 259 characters end the scan as well.
//
// Plain C++ so that it can be fuzzed on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "skin/skin_rect.h"

namespace zk {

inline constexpr int kSkinNoValue = -32768;  // a and b when the line does not give them
inline constexpr int kMaxControlTextLength = 259;

struct ControlLineScan {
    std::string name;
    std::string prefix;
    int values[8] = {0, 0, 0, 0, kSkinNoValue, kSkinNoValue, -1, -1};
    int fieldsRead = 0;  // conversions that succeeded, name and prefix included (0..10)
    int NumbersRead() const { return fieldsRead > 2 ? fieldsRead - 2 : 0; }
};

// Scans one value exactly as the scan format above would.
ControlLineScan ScanControlLine(std::string_view line);

// A control as its line and the page define it.
struct ControlGeometry {
    std::string name;
    bool once = false;
    SkinRect rect;  // image, hit and (at first) text rectangle
    SkinRect textRect;
    int slantLeft = 0;
    int slantRight = 0;
};

// Builds a control from a line: nothing for a line without a positive width and height or
// without a name. The rectangle is moved by the page offsets and its right and bottom edges are
// limited to one pixel inside the Normal picture of the given size.
std::optional<ControlGeometry> BuildControlGeometry(std::string_view line, int offsetX, int offsetY,
                                                    int pictureWidth, int pictureHeight);

}  // namespace zk
