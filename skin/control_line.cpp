/*
 * Turns one control line into a name, a flag and rectangles in two stages. ScanControlLine walks
 * the line with a single position that the small scanners advance only on success, and leaves the
 * defaults in place for whatever it did not reach. BuildControlGeometry then reads those defaults
 * as "not given", moves and limits the rectangle, and derives the text rectangle from the last
 * four numbers.
 */
#include "skin/control_line.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zk {
namespace {

bool IsScanSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "%d": blanks, an optional sign, at least one digit. Values beyond int saturate.
bool ScanInt(std::string_view text, size_t& pos, int& out) {
    // Works on a copy, so a failed scan leaves both pos and out as they were.
    size_t p = pos;
    while (p < text.size() && IsScanSpace(text[p])) {
        ++p;
    }
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p >= text.size() || !IsDigit(text[p])) {
        return false;
    }
    int64_t value = 0;
    // One past the largest int, so that -2147483648 can still be formed. Capping at each digit
    // also keeps value * 10 far from overflowing 64 bits; the clamp below brings a positive excess
    // back to 2147483647.
    const int64_t limit = static_cast<int64_t>(std::numeric_limits<int>::max()) + 1;
    while (p < text.size() && IsDigit(text[p])) {
        value = std::min(value * 10 + (text[p] - '0'), limit);
        ++p;
    }
    if (negative) {
        value = -value;
    }
    value = std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max());
    out = static_cast<int>(value);
    pos = p;
    return true;
}

// "%259[...]": a non-empty run of characters that `accept` takes, at most 259 of them.
template <typename Accept>
bool ScanRun(std::string_view text, size_t& pos, std::string& out, Accept accept) {
    size_t p = pos;
    while (p < text.size() && p - pos < kMaxControlTextLength && accept(text[p])) {
        ++p;
    }
    if (p == pos) {
        return false;
    }
    out.assign(text.substr(pos, p - pos));
    pos = p;
    return true;
}

bool ScanLiteral(std::string_view text, size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

int ClampToInt(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

ControlLineScan ScanControlLine(std::string_view line) {
    ControlLineScan scan;
    size_t pos = 0;
    if (!ScanRun(line, pos, scan.name, [](char c) { return c != ','; })) {
        return scan;
    }
    scan.fieldsRead = 1;
    if (!ScanLiteral(line, pos, ',')) {
        return scan;
    }
    // Takes everything before the first digit, signs included: "OK,-5,3" gives the prefix "-" and
    // x = 5.
    if (!ScanRun(line, pos, scan.prefix, [](char c) { return !IsDigit(c); })) {
        return scan;
    }
    scan.fieldsRead = 2;
    for (int i = 0; i < 8; ++i) {
        // The comma must follow the number directly; "1 ,2" stops after 1.
        if (i > 0 && !ScanLiteral(line, pos, ',')) {
            break;
        }
        if (!ScanInt(line, pos, scan.values[i])) {
            break;
        }
        ++scan.fieldsRead;
    }
    return scan;
}

std::optional<ControlGeometry> BuildControlGeometry(std::string_view line, int offsetX, int offsetY,
                                                    int pictureWidth, int pictureHeight) {
    const ControlLineScan scan = ScanControlLine(line);
    const int* v = scan.values;
    // Width and height default to 0, so a line that ends before them is refused here too.
    if (scan.fieldsRead < 1 || v[2] <= 0 || v[3] <= 0) {
        return std::nullopt;
    }
    ControlGeometry g;
    g.name = scan.name;
    g.once = scan.prefix.find("ONCE,") != std::string::npos;
    // Summed in 64 bits, since a saturated value plus an offset can exceed int.
    const int64_t left = static_cast<int64_t>(v[0]) + offsetX;
    const int64_t top = static_cast<int64_t>(v[1]) + offsetY;
    g.rect.left = ClampToInt(left);
    g.rect.top = ClampToInt(top);
    // With left 10, width 50 and a picture 40 wide, right is min(60, 39) = 39.
    g.rect.right = ClampToInt(std::min<int64_t>(left + v[2], int64_t{pictureWidth} - 1));
    g.rect.bottom = ClampToInt(std::min<int64_t>(top + v[3], int64_t{pictureHeight} - 1));
    g.textRect = g.rect;

    const int a = v[4];
    int b = v[5];
    const int c = v[6];
    const int d = v[7];
    if (a == kSkinNoValue) {
        return g;
    }
    // Without c and d, a and b are slants: a positive a moves the text's left edge in, a negative
    // b its right edge.
    if (c < 0 && d < 0) {
        // A lone a serves both sides: -8 leaves the left edge and moves the right one in by 8.
        if (scan.NumbersRead() < 6) {
            b = a;
        }
        g.slantLeft = a;
        g.slantRight = b;
        if (a > 0) {
            g.textRect.left = ClampToInt(int64_t{g.textRect.left} + a);
        }
        if (b < 0) {
            g.textRect.right = ClampToInt(int64_t{g.textRect.right} + b);
        }
        return g;
    }
    // Otherwise a,b,c,d give a text box, compared with the already moved rectangle; the offsets
    // are not added to a and b. Each axis is taken on its own and only if it fits: in a rectangle
    // from 10 to 100, a = 20 and c = 30 give 20 to 50, while c = 90 changes nothing.
    const int64_t textRight = int64_t{a} + c;
    const int64_t textBottom = int64_t{b} + d;
    if (c > 0 && a >= g.rect.left && textRight <= g.rect.right) {
        g.textRect.left = a;
        g.textRect.right = static_cast<int>(textRight);
    }
    if (d > 0 && b >= g.rect.top && textBottom <= g.rect.bottom) {
        g.textRect.top = b;
        g.textRect.bottom = static_cast<int>(textBottom);
    }
    return g;
}

}  // namespace zk
