// skin-preview: renders a skin page offscreen after the given changes, for people who design
// skins and for tests.
//
//   skin-preview [--skins DIR] PAGE.ini OUT.png [--hover NAME] [--press NAME] [--check NAME]
//                [--disable NAME] [--hide NAME] [--text NAME=TEXT]... [--mask OUT2.png] [--list]
//                [--font FAMILY] [--styles FILE]... [--language N]
//
// Without --skins the page file's own folder is the skin folder. --mask writes the window
// shape as black on white; --list prints every control with its rectangle. --font draws the
// captions in that family (Windows names such as "Microsoft YaHei" as the program substitutes
// them); --styles applies a text-style file's lines for this page (caption, size, weight,
// alignment, wrap, text colours; see text_style_file.h), with the texts in language N (its number
// in "config_main.ini": 0 English, the default, .. 12 Turkish); --text still sets a caption over
// them.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "qorlib/language_table.h"
#include "skin/skin_fonts.h"
#include "skin/skin_page.h"
#include "tools/skin_preview/text_style_file.h"

namespace {

// Holds what ParseArgs read. The lists keep the order of the command line within one option, while
// main applies the kinds in its own fixed order (check, disable, styles, texts, hide, hover,
// press), so "--hide A --check B" and "--check B --hide A" give the same picture. An empty `mask`
// or `font` means the option was not given.
struct Options {
    std::filesystem::path skins;
    std::string page;
    std::string out;
    std::string mask;
    std::vector<std::string> hover, press, check, disable, hide;
    std::vector<std::pair<std::string, QString>> texts;
    bool list = false;
    std::string font;
    std::vector<std::string> styles;
    int language = 0;
};

// Goes to stderr, which leaves stdout to the --list lines.
void Usage() {
    std::fprintf(stderr,
                 "usage: skin-preview [--skins DIR] PAGE.ini OUT.png [--hover NAME] "
                 "[--press NAME] [--check NAME] [--disable NAME] [--hide NAME] "
                 "[--text NAME=TEXT]... [--mask OUT2.png] [--list] [--font FAMILY] "
                 "[--styles FILE]... [--language N]\n");
}

// Walks the arguments once; options and the two file names may come in any order. It stops at the
// first bad argument with `o` partly filled, so `o` is usable only after a true result.
bool ParseArgs(const QStringList& args, Options& o) {
    std::vector<std::string> positional;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Moves the loop's own index on, so the value is not read again as an argument. It takes
        // the next argument whatever it looks like: "--mask --list" makes "--list" the mask's file
        // name.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                return false;
            }
            out = args[++i].toStdString();
            return true;
        };
        // Reads into a temporary first, so a missing value leaves the list as it was.
        auto push = [&](std::vector<std::string>& list) {
            std::string v;
            if (!value(v)) {
                return false;
            }
            list.push_back(v);
            return true;
        };
        bool ok = true;
        if (a == "--skins") {
            std::string v;
            ok = value(v);
            o.skins = v;
        } else if (a == "--hover") {
            ok = push(o.hover);
        } else if (a == "--press") {
            ok = push(o.press);
        } else if (a == "--check") {
            ok = push(o.check);
        } else if (a == "--disable") {
            ok = push(o.disable);
        } else if (a == "--hide") {
            ok = push(o.hide);
        } else if (a == "--mask") {
            ok = value(o.mask);
        } else if (a == "--font") {
            ok = value(o.font);
        } else if (a == "--styles") {
            ok = push(o.styles);
        } else if (a == "--language") {
            std::string v;
            // from_chars leaves n alone when it finds no digits or the number overflows, so such a
            // value reaches LanguageInfoOf as -1 and not as 0, which is a real language.
            int n = -1;
            // The whole value has to be the number: for "3x" the parse stops at the "x", short of
            // the end, and the option is refused.
            ok = value(v) &&
                 std::from_chars(v.data(), v.data() + v.size(), n).ptr == v.data() + v.size();
            ok = ok && zk::LanguageInfoOf(n) != nullptr;
            if (ok) {
                o.language = n;
            }
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--text") {
            ok = i + 1 < args.size();
            if (ok) {
                const QString assignment = args[++i];
                const qsizetype eq = assignment.indexOf('=');
                // The name needs at least one character, the text none: "ok=a=b" sets "a=b" on
                // "ok" because the first '=' splits, "ok=" sets an empty caption, and "=x" is
                // refused.
                ok = eq > 0;
                if (ok) {
                    o.texts.emplace_back(assignment.left(eq).toStdString(), assignment.mid(eq + 1));
                }
            }
        } else if (a.startsWith("--")) {
            // Stops a mistyped option from being counted as a file name.
            ok = false;
        } else {
            positional.push_back(a.toStdString());
        }
        if (!ok) {
            return false;
        }
    }
    if (positional.size() != 2) {
        return false;
    }
    o.page = positional[0];
    o.out = positional[1];
    // Splits the page path when no skin folder is given: "skins/main.ini" becomes folder "skins"
    // and page "main.ini", and a bare "main.ini" gets the folder ".". ApplyStyles later compares
    // o.page with the page names in the style files, so what is left here has to be spelled as it
    // is there.
    if (o.skins.empty()) {
        const std::filesystem::path p(o.page);
        o.skins = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
        o.page = p.filename().string();
    }
    return true;
}

// Reports a missing control and returns null without ending the run. The callers note the failure
// and go on, so one run names all the missing controls. The page keeps ownership of the result.
zk::SkinControl* Require(zk::SkinPage& page, const std::string& name) {
    zk::SkinControl* b = page.FindButton(name);
    if (b == nullptr) {
        std::fprintf(stderr, "skin-preview: the page has no control named \"%s\"\n", name.c_str());
    }
    return b;
}

// Applies the text-style lines of this page: styles first, then colours over them.
bool ApplyStyles(zk::SkinPage& page, const std::string& pageName,
                 const std::vector<zk::TextStyleEntry>& entries) {
    bool ok = true;
    // SetTextStyle takes layout, size, colours and weight together, so each pass hands back the
    // part it does not change. With two passes the result does not depend on whether a control's
    // colour line stands before or after its style line in the file.
    for (const zk::TextStyleEntry& e : entries) {
        if (e.page != pageName || !e.hasStyle) {
            continue;
        }
        zk::SkinControl* b = Require(page, e.control);
        if (b == nullptr) {
            ok = false;
            continue;
        }
        // Without text items the control keeps its caption; otherwise the first item is the one
        // shown. The alignment letters become numbers: 'l' gives -1, 'c' 0 and 'r' 1.
        zk::SkinTextLayout layout;
        layout.text =
            e.texts.empty() ? b->caption : QString::fromStdString(zk::ResolveTextItem(e.texts[0]));
        layout.alignment = e.align == 'c' ? 0 : (e.align == 'r' ? 1 : -1);
        layout.wordWrap = e.wrap;
        // Taken from the control's present state, which is why main handles --disable before the
        // styles.
        layout.disabled = !b->enabled;
        page.SetTextStyle(*b, layout, e.points, b->styles[0].color, b->styles[1].color,
                          b->styles[2].color, b->styles[3].color, e.bold ? zk::kSkinBold : 0u);
    }
    for (const zk::TextStyleEntry& e : entries) {
        if (e.page != pageName || !e.hasColours) {
            continue;
        }
        zk::SkinControl* b = Require(page, e.control);
        if (b == nullptr) {
            ok = false;
            continue;
        }
        zk::SkinTextLayout layout;
        layout.text = b->caption;
        layout.alignment = b->alignment;
        layout.wordWrap = b->wordWrap;
        layout.disabled = !b->enabled;
        std::array<uint32_t, 4> colours{};
        for (size_t i = 0; i < colours.size(); ++i) {
            // A colour without a value keeps the one the control already has for that state.
            colours[i] = e.colours[i].value_or(b->styles[i].color);
        }
        // Size and style flags come from the first state's style and are passed on for all four.
        page.SetTextStyle(*b, layout, b->styles[0].size, colours[0], colours[1], colours[2],
                          colours[3], b->styles[0].style);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to happen before QApplication is constructed, since the platform plugin is chosen there.
    // A platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Declared before the application so that it is destroyed after it: the folder is deleted with
    // this object and must outlast the code that may use it. A runtime folder has to be accessible
    // to its owner alone, hence the permissions.
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
        QFile::setPermissions(runtimeDir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
    QApplication app(argc, argv);
    Options o;
    if (!ParseArgs(QApplication::arguments(), o)) {
        Usage();
        return 2;
    }
    // Needs the QApplication above, and is declared before the page so that the page is destroyed
    // first. It is never shown.
    QWidget owner;
    std::unique_ptr<zk::SkinPage> page =
        zk::SkinPage::CreateSkinPage(o.skins, o.page, &owner, nullptr, nullptr);
    // Exit codes: 1 when the page cannot be loaded, a control is missing or a picture cannot be
    // written; 2 for a bad command line or style file.
    if (!page) {
        std::fprintf(stderr,
                     "skin-preview: cannot load %s from %s (missing page file or Normal "
                     "picture)\n",
                     o.page.c_str(), o.skins.string().c_str());
        return 1;
    }
    zk::InstallSkinFontSubstitutions();
    // Must come before ApplyStyles, where ResolveTextItem looks texts up in the current language.
    zk::SetCurrentLanguage(o.language);
    if (!o.font.empty()) {
        page->SetPageFont(QString::fromStdString(o.font), 1, false);
    }
    std::vector<zk::TextStyleEntry> styles;
    for (const std::string& file : o.styles) {
        std::string error;
        std::vector<zk::TextStyleEntry> read = zk::ReadTextStyleFile(file, &error);
        if (!error.empty()) {
            std::fprintf(stderr, "skin-preview: %s\n", error.c_str());
            return 2;
        }
        // Files are joined in the order given, so for a control named in two of them the later
        // line is applied last.
        styles.insert(styles.end(), read.begin(), read.end());
    }
    // Printed before the named controls are looked up, so the list also appears in a run that
    // fails on a wrong name, and helps to find the right one. The numbers are left, top, right and
    // bottom, not a width and height.
    if (o.list) {
        for (const auto& b : page->Buttons()) {
            std::printf("%s\t%d,%d,%d,%d%s\n", b->name.c_str(), b->imageRect.left, b->imageRect.top,
                        b->imageRect.right, b->imageRect.bottom, b->once ? "\tonce" : "");
        }
    }
    bool ok = true;
    for (const std::string& n : o.check) {
        // Require stands on the left of && so that it still runs, and prints its message, after an
        // earlier name has failed.
        ok = Require(*page, n) != nullptr && ok;
        page->SetChecked(n, true);
    }
    for (const std::string& n : o.disable) {
        ok = Require(*page, n) != nullptr && ok;
        page->SetEnabled(n, false);
    }
    ok = ApplyStyles(*page, o.page, styles) && ok;
    // After the styles, so a caption given here replaces the one from a style file.
    for (const auto& [n, text] : o.texts) {
        ok = Require(*page, n) != nullptr && ok;
        page->SetText(n, text);
    }
    for (const std::string& n : o.hide) {
        ok = Require(*page, n) != nullptr && ok;
        page->SetVisible(n, false);
    }
    // The middle of the control's main area, in whole pixels: left 10 and width 41 give x = 30.
    auto pointAt = [](const zk::SkinControl& b) {
        return QPoint(b.main.rect.left + b.main.rect.Width() / 2,
                      b.main.rect.top + b.main.rect.Height() / 2);
    };
    // Each --hover and --press acts on its own control only, so several can be shown at once.
    for (const std::string& n : o.hover) {
        if (zk::SkinControl* b = Require(*page, n)) {
            const QPoint p = pointAt(*b);
            b->ProcessAreas(p.x(), p.y(), false, true);
            page->PaintButton(*b);
        } else {
            ok = false;
        }
    }
    for (const std::string& n : o.press) {
        if (zk::SkinControl* b = Require(*page, n)) {
            const QPoint p = pointAt(*b);
            b->ProcessAreas(p.x(), p.y(), false, true);
            // The same point a second time, now with the third argument true: the control goes
            // through the hover step before the press.
            b->ProcessAreas(p.x(), p.y(), true, true);
            page->PaintButton(*b);
        } else {
            ok = false;
        }
    }
    // Comes after the last change and before the back buffer is read for either picture.
    page->Flush(false);
    // A missing control ends the run here, so no picture is written that lacks a requested change.
    if (!ok) {
        return 1;
    }
    if (!page->BackBuffer().save(QString::fromStdString(o.out), "PNG")) {
        std::fprintf(stderr, "skin-preview: cannot write %s\n", o.out.c_str());
        return 1;
    }
    if (!o.mask.empty()) {
        QImage mask(page->BackBuffer().size(), QImage::Format_RGB32);
        mask.fill(Qt::white);
        QPainter painter(&mask);
        const std::optional<QRegion> shape = page->WindowShape(0xFFFFFF);
        // A page without a shape of its own counts as a full rectangle, which makes the mask
        // entirely black.
        const QRegion region = shape ? *shape : QRegion(mask.rect());
        for (const QRect& r : region) {
            painter.fillRect(r, Qt::black);
        }
        // The painter has to finish with the image before it is saved.
        painter.end();
        if (!mask.save(QString::fromStdString(o.mask), "PNG")) {
            std::fprintf(stderr, "skin-preview: cannot write %s\n", o.mask.c_str());
            return 1;
        }
    }
    return 0;
}
