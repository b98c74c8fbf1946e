#include "skin/control_line.h"

#include <gtest/gtest.h>

#include <string>

namespace zk {
namespace {

TEST(ControlLineScan, SplitsLikeTheScanFormat) {
    struct Case {
        const char* line;
        int fieldsRead;
        const char* name;
        const char* prefix;
        int values[8];
    };
    const Case cases[] = {
        // x directly after the comma: the prefix scan fails, nothing but the name is read.
        {"OK,10,20,30,40", 1, "OK", "", {0, 0, 0, 0, kSkinNoValue, kSkinNoValue, -1, -1}},
        {"OK, 10,20,30,40", 6, "OK", " ", {10, 20, 30, 40, kSkinNoValue, kSkinNoValue, -1, -1}},
        {"My Button,ONCE, 5,5,40,20",
         6,
         "My Button",
         "ONCE, ",
         {5, 5, 40, 20, kSkinNoValue, kSkinNoValue, -1, -1}},
        // The prefix swallows the minus sign; later numbers may be negative and have blanks.
        {"B,-5,6,7,8", 6, "B", "-", {5, 6, 7, 8, kSkinNoValue, kSkinNoValue, -1, -1}},
        {"B, 1, -2,\t3,4,5,6,7,8,9", 10, "B", " ", {1, -2, 3, 4, 5, 6, 7, 8}},
        // A blank before a comma ends the scan after that number.
        {"B, 1,2 ,3,4", 4, "B", " ", {1, 2, 0, 0, kSkinNoValue, kSkinNoValue, -1, -1}},
        {"", 0, "", "", {0, 0, 0, 0, kSkinNoValue, kSkinNoValue, -1, -1}},
        {",x 1,2,3,4", 0, "", "", {0, 0, 0, 0, kSkinNoValue, kSkinNoValue, -1, -1}},
        {"B, 99999999999,1,2,3",
         6,
         "B",
         " ",
         {2147483647, 1, 2, 3, kSkinNoValue, kSkinNoValue, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ControlLineScan scan = ScanControlLine(c.line);
        EXPECT_EQ(c.fieldsRead, scan.fieldsRead);
        EXPECT_EQ(c.name, scan.name);
        EXPECT_EQ(c.prefix, scan.prefix);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(c.values[i], scan.values[i]) << "value " << i;
        }
    }
}

TEST(ControlLineScan, OverlongNameOrPrefixEndsTheScan) {
    const std::string longName(300, 'n');
    EXPECT_EQ(1, ScanControlLine(longName + ", 1,2,3,4").fieldsRead);
    EXPECT_EQ(kMaxControlTextLength, static_cast<int>(ScanControlLine(longName).name.size()));
    const std::string longPrefix(300, ' ');
    EXPECT_EQ(2, ScanControlLine("B," + longPrefix + "x1,2,3,4").fieldsRead);
    // Blanks count for the prefix, but %d skips the rest of them.
    EXPECT_EQ(6, ScanControlLine("B," + longPrefix + "1,2,3,4").fieldsRead);
}

TEST(ControlGeometry, BuildsControlsFromLines) {
    // Page 200 x 100, offsets (3, 4).
    struct Case {
        const char* line;
        bool exists;
        SkinRect rect;
        SkinRect text;
        int slantLeft, slantRight;
        bool once;
    };
    const Case cases[] = {
        {"OK,10,20,30,40", false, {}, {}, 0, 0, false},
        {"OK, 10,20,30,40", true, {13, 24, 43, 64}, {13, 24, 43, 64}, 0, 0, false},
        {"OK, 10,20,0,40", false, {}, {}, 0, 0, false},
        {"OK, 10,20,30,-1", false, {}, {}, 0, 0, false},
        {"OK, 10,20,30", false, {}, {}, 0, 0, false},
        {"Apply,ONCE, 5,5,40,20", true, {8, 9, 48, 29}, {8, 9, 48, 29}, 0, 0, true},
        {"Apply,once, 5,5,40,20", true, {8, 9, 48, 29}, {8, 9, 48, 29}, 0, 0, false},
        {"Apply, ONCE 5,5,40,20", true, {8, 9, 48, 29}, {8, 9, 48, 29}, 0, 0, false},
        // Right and bottom edges stop one pixel inside the picture.
        {"Edge, 150,50,200,200", true, {153, 54, 199, 99}, {153, 54, 199, 99}, 0, 0, false},
        // Five numbers: both slants a; the text moves right by a.
        {"S, 10,10,50,20,6", true, {13, 14, 63, 34}, {19, 14, 63, 34}, 6, 6, false},
        // Six numbers: slants a and b; a negative right slant pulls the text's right edge in.
        {"S, 10,10,50,20,-4,-5", true, {13, 14, 63, 34}, {13, 14, 58, 34}, -4, -5, false},
        // Seven numbers with c > 0: a horizontal text extent only (d is missing).
        {"T, 10,10,50,20,20,0,30", true, {13, 14, 63, 34}, {20, 14, 50, 34}, 0, 0, false},
        // Text rectangle given in the final coordinates; an extent outside is not taken.
        {"T, 10,10,50,20,20,16,30,10", true, {13, 14, 63, 34}, {20, 16, 50, 26}, 0, 0, false},
        {"T, 10,10,50,20,5,16,30,30", true, {13, 14, 63, 34}, {13, 14, 63, 34}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto g = BuildControlGeometry(c.line, 3, 4, 200, 100);
        ASSERT_EQ(c.exists, g.has_value());
        if (!g) {
            continue;
        }
        EXPECT_EQ(c.rect, g->rect);
        EXPECT_EQ(c.text, g->textRect);
        EXPECT_EQ(c.slantLeft, g->slantLeft);
        EXPECT_EQ(c.slantRight, g->slantRight);
        EXPECT_EQ(c.once, g->once);
    }
}

}  // namespace
}  // namespace zk
