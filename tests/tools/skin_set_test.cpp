// Checks the generated skin folder: every page a window needs loads and carries every control name
// its window looks up; state pictures change only where controls are; captions of every
// language fit; text stays readable in every state; windows get their shapes; thumbs, scroll-bar
// cells, replacement images and program icons are what the engine and the program expect.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "qorlib/language_table.h"
#include "skin/image_file.h"
#include "skin/skin_fonts.h"
#include "tools/skin_test_data.h"

namespace fs = std::filesystem;
using namespace zk::test;

namespace {

const fs::path kSkinDir = ZK_SKIN_DIR;
const fs::path kIconDir = ZK_ICON_DIR;
const fs::path kData = ZK_SKIN_TEST_DATA;

// Parsed on the first call and kept for the whole run, so the tests share one list. A manifest
// that fails to load would be kept just the same, and loops over an empty list pass without
// checking anything.
const std::vector<PageManifest>& Manifest() {
    static const auto manifest = LoadManifest(kData / "skin_manifest.txt");
    return manifest;
}

// Loads a page the first time it is asked for and hands out the same object afterwards. A std::map
// never moves its elements, so references and control pointers taken from one page stay valid
// while others are added. A page that failed to load is cached too, with its error text, so
// callers look at error before they use pictures or controls.
const LoadedPage& Page(const std::string& name) {
    static std::map<std::string, LoadedPage> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        it = cache.emplace(name, LoadPage(kSkinDir, name)).first;
    }
    return it->second;
}

// A picture the program names (".bmp"), read from the file the program reads it from.
QImage NamedPicture(const std::string& name) {
    // A file that can't be read gives a null QImage, whose size is 0 by 0; callers notice it
    // through isNull or a size comparison.
    return QImage(QString::fromStdString(zk::PictureFileFor(kSkinDir / name).string()));
}

// Relative luminance as WCAG defines it: each channel is first turned from its sRGB value into
// linear light, then weighted. The weights add up to 1, so black gives 0 and white gives 1. Alpha
// is ignored.
double Luminance(QRgb c) {
    auto lin = [](int v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

// The WCAG contrast ratio. The lighter colour always goes on top, so the order of the arguments
// doesn't matter and the result runs from 1 for equal luminance to 1.05 / 0.05 = 21 for black
// against white.
double Contrast(QRgb a, QRgb b) {
    double la = Luminance(a);
    double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// 0xBBGGRR as the windows give colours.
QRgb FromWindows(unsigned c) {
    // Red sits in the lowest byte, the reverse of QRgb: 0xFF8040 becomes red 0x40, green 0x80,
    // blue 0xFF.
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Flips each channel, so a colour near middle grey maps almost onto itself: 128 becomes 127, which
// leaves hardly any contrast.
QRgb Inverse(QRgb c) {
    return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
}

// The page rectangle after the engine's edge limit.
QRect Limited(const QRect& r, const QImage& normal) {
    QRect out = r;
    // The far edge is capped at width - 1 before the 1 for QRect's inclusive right side comes off,
    // so a control that touches the picture's edge loses its last column. On a picture 902 wide, x
    // = 800 with w = 102 gives min(902, 901) - 1 = 900, that is 101 columns instead of 102.
    out.setRight(std::min(r.x() + r.width(), normal.width() - 1) - 1);
    out.setBottom(std::min(r.y() + r.height(), normal.height() - 1) - 1);
    return out;
}

// The face a language draws in: the Latin name its column gives (row 4), drawn with the program's
// substitute for it.
QString FamilyOf(int language) {
    return QString::fromStdString(zk::LanguageColumn(language).at(4));
}

// Builds the text a window draws from a raw caption item: quoted parts are copied, numbers are
// replaced by that row of the language's column, and plus signs only join. So 86+"5" gives row 86
// followed by the character 5. A row outside the column makes at() throw.
std::string ExpandText(const std::string& item, int language) {
    std::string out;
    size_t pos = 0;
    while (pos < item.size()) {
        if (item[pos] == '"') {
            size_t end = item.find('"', pos + 1);
            std::string literal = item.substr(pos + 1, end - pos - 1);
            // The data file spells a line break as a backslash and an n. Each pair becomes one
            // real newline, so that wrapped captions are measured with their breaks. The search
            // resumes at the replaced character, which can't match again.
            for (size_t i = 0; (i = literal.find("\\n", i)) != std::string::npos;) {
                literal.replace(i, 2, "\n");
            }
            out += literal;
            pos = end + 1;
        } else if (item[pos] == '+') {
            ++pos;
        } else {
            size_t end = pos;
            while (end < item.size() && std::isdigit(static_cast<unsigned char>(item[end]))) {
                ++end;
            }
            // Anything that is neither a quote, a plus nor a digit arrives here as an empty
            // string, and stoi throws, which fails the test instead of skipping the character.
            int id = std::stoi(item.substr(pos, end - pos));
            out += zk::LanguageColumn(language).at(static_cast<size_t>(id));
            pos = end;
        }
    }
    return out;
}

}  // namespace

TEST(SkinSet, EveryPageLoadsAndHasTheNamesItsWindowLooksUp) {
    // Without this an empty manifest would let the loop below pass with nothing checked.
    ASSERT_FALSE(Manifest().empty());
    for (const auto& entry : Manifest()) {
        const LoadedPage& page = Page(entry.page);
        // ASSERT leaves the whole test at the first page that doesn't load, while the EXPECTs
        // below go on and list all the wrong names of a page that does.
        ASSERT_TRUE(page.error.empty()) << entry.page << ": " << page.error;
        for (const auto& name : entry.required) {
            EXPECT_NE(page.Find(name), nullptr) << entry.page << " lacks \"" << name << "\"";
        }
        for (const auto& name : entry.forbidden) {
            EXPECT_EQ(page.Find(name), nullptr)
                << entry.page << " must not have \"" << name << "\"";
        }
        std::set<std::string> seen;
        for (const auto& c : page.controls) {
            // insert reports false in second when the name is already in the set, so each repeated
            // control name fails once per repeat.
            EXPECT_TRUE(seen.insert(c.name).second)
                << entry.page << ": \"" << c.name << "\" twice (lookups find the first)";
        }
    }
}

TEST(SkinSet, TheFolderHoldsExactlyThePagesOfTheManifest) {
    std::set<std::string> expected;
    for (const auto& entry : Manifest()) {
        expected.insert(entry.page);
    }
    std::set<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(kSkinDir)) {
        if (e.path().extension() == ".ini") {
            // Paths are taken relative to the skin folder and with forward slashes, the form in
            // which they are compared with the manifest's page names, so pages in subfolders count
            // too.
            found.insert(fs::relative(e.path(), kSkinDir).generic_string());
        }
    }
    // Comparing whole sets catches both directions: a page listed but not generated, and a page
    // generated but not listed.
    EXPECT_EQ(found, expected);
}

TEST(SkinSet, StatePicturesDifferFromNormalOnlyInsideControls) {
    for (const auto& entry : Manifest()) {
        const LoadedPage& page = Page(entry.page);
        ASSERT_TRUE(page.error.empty()) << page.error;
        const QImage& normal = page.pictures.at("Normal");
        // A map of the page that is non-zero where at least one control lies. Only zero against
        // non-zero matters to the check below.
        QImage covered(normal.size(), QImage::Format_Grayscale8);
        covered.fill(0);
        for (const auto& c : page.controls) {
            // QRect's bottom and right are inclusive, hence <=. The rectangles come straight from
            // the page file, before the edge limit, so they may reach past the picture and are
            // clipped here.
            for (int y = c.rect.top(); y <= c.rect.bottom() && y < normal.height(); ++y) {
                for (int x = c.rect.left(); x <= c.rect.right() && x < normal.width(); ++x) {
                    covered.setPixel(x, y, 255);
                }
            }
        }
        for (const char* state : {"Over", "Down", "Disable", "Hide"}) {
            ASSERT_TRUE(page.pictures.count(state)) << entry.page << " has no " << state;
            const QImage& pic = page.pictures.at(state);
            // The pixel loops use the size of Normal for both pictures, so the sizes have to agree
            // before any pixel is read.
            ASSERT_EQ(pic.size(), normal.size()) << entry.page << " " << state;
            int stray = 0;
            QPoint first;
            for (int y = 0; y < normal.height(); ++y) {
                for (int x = 0; x < normal.width(); ++x) {
                    if (qGray(covered.pixel(x, y)) == 0 && pic.pixel(x, y) != normal.pixel(x, y)) {
                        // Keeps the first stray pixel only: the old count is 0 just once, and
                        // later hits leave first as it is. The scan goes row by row, so the
                        // message names the topmost one.
                        first = stray++ ? first : QPoint(x, y);
                    }
                }
            }
            EXPECT_EQ(stray, 0) << entry.page << " " << state << " differs outside controls at ("
                                << first.x() << ", " << first.y() << ")";
        }
        // Overlapping controls repaint each other's area: there the pictures must not depend on
        // the state, or a repaint of one would show a stale look of the other.
        for (size_t i = 0; i < page.controls.size(); ++i) {
            // Starting at i + 1 visits each pair once and never compares a control with itself.
            for (size_t j = i + 1; j < page.controls.size(); ++j) {
                QRect both = page.controls[i].rect & page.controls[j].rect;
                if (both.isEmpty()) {
                    continue;
                }
                bool same = true;
                // Hide is left out: inside an overlap only these three looks are held to Normal.
                // Once one pixel differs, same stays false and the remaining loops end at once.
                for (const char* state : {"Over", "Down", "Disable"}) {
                    const QImage& pic = page.pictures.at(state);
                    for (int y = both.top(); y <= both.bottom() && same; ++y) {
                        for (int x = both.left(); x <= both.right() && same; ++x) {
                            same = pic.pixel(x, y) == normal.pixel(x, y);
                        }
                    }
                }
                EXPECT_TRUE(same) << entry.page << ": \"" << page.controls[i].name << "\" and \""
                                  << page.controls[j].name << "\" overlap with state looks";
            }
        }
    }
}

TEST(SkinSet, WindowPagesHaveRoundedMasksOfTheirSize) {
    int windows = 0;
    for (const auto& entry : Manifest()) {
        const LoadedPage& page = Page(entry.page);
        ASSERT_TRUE(page.error.empty()) << page.error;
        auto it = page.pictures.find("Mask");
        if (it == page.pictures.end()) {
            // A page without a mask is not a shaped window and is passed over; the count after the
            // loop makes sure that masks don't vanish unnoticed.
            continue;
        }
        ++windows;
        const QImage& mask = it->second;
        const QImage& normal = page.pictures.at("Normal");
        ASSERT_EQ(mask.size(), normal.size()) << entry.page;
        const int w = mask.width();
        const int h = mask.height();
        // White marks what lies outside the window, so white corners next to black edge middles
        // mean that the corners are cut while the sides reach the full size. For a page of 902 by
        // 495 the edge middles are (451, 0), (0, 247), (901, 247) and (451, 494).
        for (QPoint corner :
             {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)}) {
            EXPECT_EQ(mask.pixel(corner), qRgb(255, 255, 255)) << entry.page << " corner";
        }
        for (QPoint inside : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w - 1, h / 2),
                              QPoint(w / 2, h - 1), QPoint(w / 2, h / 2)}) {
            EXPECT_EQ(mask.pixel(inside), qRgb(0, 0, 0)) << entry.page << " edge middle";
        }
        // Only pure white and pure black: the region builder compares against the white key.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                QRgb p = mask.pixel(x, y);
                // A smoothed edge with grey pixels fails here. ASSERT stops at the first such
                // pixel instead of reporting each one.
                ASSERT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255)) << entry.page;
            }
        }
    }
    // The engine's load test expects the same number of shaped windows, so adding or removing a
    // window page means changing both.
    EXPECT_EQ(windows, 17);
    const QImage& main = Page("skin_main.ini").pictures.at("Normal");
    EXPECT_EQ(main.size(), QSize(902, 495));
}

TEST(SkinSet, EveryCaptionFitsInEveryLanguage) {
    // Has to run before the first font is measured, since the widths below must come from the
    // substitute faces and not from whatever the system picks for the names.
    zk::InstallSkinFontSubstitutions();
    auto captions = LoadCaptions(kData / "skin_captions.txt");
    ASSERT_FALSE(captions.empty());
    for (const auto& caption : captions) {
        const LoadedPage& page = Page(caption.page);
        ASSERT_TRUE(page.error.empty()) << page.error;
        const ScannedControl* c = page.Find(caption.control);
        ASSERT_NE(c, nullptr) << caption.page << " lacks " << caption.control;
        // This is the whole control rectangle when the page line gives no text rectangle of its
        // own.
        QRect box = c->textRect;
        // Captions that aren't centred need 4 px beyond their own width: in a box 80 px wide a
        // text of 76 px fits and one of 77 px doesn't. Wrapped captions don't use this.
        const int inset = caption.align == 'c' ? 0 : 4;
        for (int language = 0; language < zk::kLanguageCount; ++language) {
            QFont font(FamilyOf(language));
            // Points become pixels at a fixed 96 dpi, so the result doesn't depend on the screen
            // the test runs on: 8 points is 10.67, rounded to 11 px, and 9 points is exactly 12
            // px.
            font.setPixelSize(static_cast<int>(std::lround(caption.points * 96.0 / 72.0)));
            font.setBold(caption.bold);
            QFontMetrics fm(font);
            for (const auto& item : caption.texts) {
                QString text = QString::fromStdString(ExpandText(item, language));
                // Names the caption, the language's text file and the text, for the translator.
                const std::string where = caption.page + " \"" + caption.control + "\" in " +
                                          zk::LanguageInfoOf(language)->fileStem + ".txt: \"" +
                                          text.toStdString() + "\"";
                if (caption.wrap) {
                    // The height of 10000 leaves room to wrap freely, so the returned height is
                    // what the text really needs at the box's width. The width is checked as well
                    // because word wrap doesn't break inside a word: one long word can stick out
                    // sideways while the height still fits.
                    QRect need = fm.boundingRect(QRect(0, 0, box.width(), 10000),
                                                 Qt::TextWordWrap | Qt::AlignHCenter, text);
                    EXPECT_LE(need.height(), box.height()) << where << " needs " << need.height()
                                                           << " px of height, has " << box.height();
                    EXPECT_LE(need.width(), box.width())
                        << where << " needs " << need.width() << " px, has " << box.width();
                } else {
                    EXPECT_LE(fm.horizontalAdvance(text) + inset, box.width())
                        << where << " needs " << fm.horizontalAdvance(text) + inset << " px, has "
                        << box.width();
                }
            }
        }
    }
}

TEST(SkinSet, CaptionsStayReadableInEveryState) {
    // Keyed by page and control; if the file names a pair twice, the later entry replaces the
    // earlier one.
    std::map<std::pair<std::string, std::string>, TextColours> given;
    for (const auto& tc : LoadTextColours(kData / "skin_text_colours.txt")) {
        given[{tc.page, tc.control}] = tc;
    }
    // The union of controls with a caption and controls with given colours. Being a set, it checks
    // a control with several captions only once.
    std::set<std::pair<std::string, std::string>> controls;
    for (const auto& caption : LoadCaptions(kData / "skin_captions.txt")) {
        controls.insert({caption.page, caption.control});
    }
    for (const auto& [key, tc] : given) {
        controls.insert(key);
    }
    // The order must match the indexes of TextColours::colour: normal, over, down, disabled.
    const char* const kStates[4] = {"Normal", "Over", "Down", "Disable"};
    for (const auto& [pageName, name] : controls) {
        const LoadedPage& page = Page(pageName);
        ASSERT_TRUE(page.error.empty()) << page.error;
        const ScannedControl* c = page.Find(name);
        ASSERT_NE(c, nullptr) << pageName << " lacks " << name;
        const QImage& normal = page.pictures.at("Normal");
        QRect r = Limited(c->rect, normal);
        // The middle of the limited rectangle, found as left plus half the width. For an even
        // width this is one pixel further right than QRect::center(): columns 0 to 9 give 5, not
        // 4.
        QRgb sampled = normal.pixel(r.left() + (r.right() + 1 - r.left()) / 2,
                                    r.top() + (r.bottom() + 1 - r.top()) / 2);
        QPoint textCentre = c->textRect.center();
        for (int s = 0; s < 4; ++s) {
            auto it = given.find({pageName, name});
            // A state without a given colour uses the inverse of the Normal picture's sample, even
            // for Over, Down and Disable. A state picture that shifts its background is therefore
            // tested against text chosen for Normal: black gives white text, which still passes on
            // grey 128 (about 3.9) but fails on grey 160 (about 2.6).
            QRgb text = it != given.end() && it->second.colour[s]
                            ? FromWindows(*it->second.colour[s])
                            : Inverse(sampled);
            // The background is judged by one pixel, the centre of the text rectangle, which may
            // lie elsewhere than the point sampled for the default colour.
            QRgb under = page.pictures.at(kStates[s]).pixel(textCentre);
            EXPECT_GE(Contrast(text, under), 3.0)
                << pageName << " \"" << name << "\" in " << kStates[s] << ": text " << std::hex
                << text << " on " << under;
        }
    }
}

TEST(SkinSet, ThumbPicturesCarryTheirKeyWhereTheEngineSamplesIt) {
    for (const char* kind : {"up", "down", "left", "right"}) {
        for (const char* suffix : {"", "_dis"}) {
            std::string file = std::string("scroll_arrow_") + kind + suffix + ".bmp";
            QImage img = NamedPicture(file);
            ASSERT_FALSE(img.isNull()) << file;
            const int w = img.width();
            const int h = img.height();
            // Each direction has its own sample point, in the middle of one side: left for up,
            // right for down, top for left, bottom for right. The pixel found there is the key
            // colour that the checks below compare with.
            QPoint sample = kind[0] == 'u'   ? QPoint(0, h / 2)
                            : kind[0] == 'd' ? QPoint(w - 1, h / 2)
                            : kind[0] == 'l' ? QPoint(w / 2, 0)
                                             : QPoint(w / 2, h - 1);
            QRgb key = img.pixel(sample);
            EXPECT_EQ(key, qRgb(255, 0, 255)) << file;
            EXPECT_NE(img.pixel(w / 2, h / 2), key) << file << ": the knob is transparent";
            for (QPoint corner : {QPoint(0, 0), QPoint(w - 1, h - 1)}) {
                EXPECT_EQ(img.pixel(corner), key) << file << ": a square thumb";
            }
            // Horizontal bars take up/down thumbs as high as their track (20 px on every page).
            if (kind[0] == 'u' || kind[0] == 'd') {
                EXPECT_EQ(h, 20) << file;
            }
        }
    }
    for (const auto& entry : Manifest()) {
        const LoadedPage& page = Page(entry.page);
        for (const auto& c : page.controls) {
            // Picks out the controls that hold a horizontal track by name; their height must equal
            // the 20 px required of the up and down thumbs above.
            if (c.name.find("TrackBar") != std::string::npos || c.name == "red" ||
                c.name == "green" || c.name == "blue") {
                EXPECT_EQ(c.rect.height(), 20) << entry.page << " " << c.name;
            }
        }
    }
    QImage bar = NamedPicture("ScrollBar.bmp");
    EXPECT_EQ(bar.size(), QSize(144, 54));
}

TEST(SkinSet, ReplacementPicturesMatchTheControlsTheyAreCopiedInto) {
    struct Case {
        const char* page;
        const char* control;
        std::vector<const char*> files;
    };
    const Case cases[] = {
        {"skin_main.ini",
         "Update Tool",
         {"Main_UpdateToolButton_normal.bmp", "Main_UpdateToolButton_over.bmp",
          "Main_UpdateToolButton_down.bmp", "Main_UpdateToolButton-1_normal.bmp",
          "Main_UpdateToolButton-1_over.bmp", "Main_UpdateToolButton-1_down.bmp"}},
        {"skin_main.ini", "Device Image", {"QX740R/Device_Image.bmp"}},
        {"skin_colorEx_choice.ini",
         "Direction Area",
         {"colorEx_choice_UD_normal.bmp", "colorEx_choice_UD_over.bmp",
          "colorEx_choice_UD_down.bmp"}},
        {"skin_macro_manager.ini", "Edit_Times", {"Macro_RepeatEdit.bmp"}},
        {"skin_macro_manager.ini", "Edit_Fixed_Delay", {"Macro_DelayEdit.bmp"}},
    };
    for (const auto& tc : cases) {
        const ScannedControl* c = Page(tc.page).Find(tc.control);
        ASSERT_NE(c, nullptr) << tc.control;
        for (const char* file : tc.files) {
            QImage img = NamedPicture(file);
            ASSERT_FALSE(img.isNull()) << file;
            // Compared with the rectangle as the page line gives it, without the edge limit. A new
            // replacement picture needs its own entry in the table above to be covered.
            EXPECT_EQ(img.size(), c->rect.size()) << file;
        }
    }
    // The device picture is the same mouse on the same surface: its border matches the page.
    QImage device = NamedPicture("QX740R/Device_Image.bmp");
    // Used without a null check below: the table above includes this control, and its ASSERT has
    // already ended the test if the page lacks it.
    const ScannedControl* area = Page("skin_main.ini").Find("Device Image");
    const QImage& normal = Page("skin_main.ini").pictures.at("Normal");
    EXPECT_EQ(device.pixel(0, 0), normal.pixel(area->rect.topLeft()));
    for (const char* file :
         {"Macro_Device_Keyboard.bmp", "Macro_Device_Delay.bmp", "Macro_Device_Mouse.bmp",
          "Macro_Action_Delay.bmp", "Macro_Action_Down.bmp", "Macro_Action_Up.bmp"}) {
        QImage img = NamedPicture(file);
        EXPECT_EQ(img.size(), QSize(16, 16)) << file;
    }
}

TEST(SkinSet, ProgramIconsHoldThreeSizesAndTwoLooks) {
    // Collects the 32 px image of each icon file, so that the two can be compared after the loop.
    std::vector<QImage> looks;
    for (const char* file : {"Icon.ico", "IconUnplug.ico"}) {
        QImageReader reader(QString::fromStdString((kIconDir / file).string()));
        ASSERT_TRUE(reader.canRead()) << file;
        std::set<int> sizes;
        for (int i = 0; i < reader.imageCount(); ++i) {
            reader.jumpToImage(i);
            QImage img = reader.read();
            ASSERT_FALSE(img.isNull()) << file << " image " << i;
            EXPECT_EQ(img.width(), img.height());
            sizes.insert(img.width());
            if (img.width() == 32) {
                // Both images are brought to one format, so the comparison at the end tells pixels
                // apart and not storage formats.
                looks.push_back(img.convertToFormat(QImage::Format_ARGB32));
                EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << file << ": corners are transparent";
            }
        }
        // The set hides a size stored twice; for 32 px the count of looks below still catches it.
        EXPECT_EQ(sizes, (std::set<int>{16, 32, 48})) << file;
    }
    // One 32 px image per file is expected, and the indexes below rely on there being two.
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_NE(looks[0], looks[1]);
}
