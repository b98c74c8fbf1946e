// Building a skin page from its file, and the page-wide operations and lookup.
#include "skin/skin_page.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QWidget>
#include <algorithm>
#include <charconv>

#include "qorlib/ini_file.h"
#include "skin/control_line.h"
#include "skin/image_file.h"
#include "skin/picture_qimage.h"
#include "skin/skin_accessible.h"
#include "skin/skin_fonts.h"
#include "skin/skin_picture.h"
#include "skin/window_helpers.h"

Q_LOGGING_CATEGORY(lcSkin, "zk.skin", QtWarningMsg)

namespace zk {
namespace {

// Pairs of enabled and disabled pictures in the order up, down, left, right. LoadThumbs takes the
// direction from index / 2 and MakeTrackBar reads the even entries, so the order must stay.
const char* const kThumbFiles[8] = {
    "scroll_arrow_up.bmp",       "scroll_arrow_up_dis.bmp",    "scroll_arrow_down.bmp",
    "scroll_arrow_down_dis.bmp", "scroll_arrow_left.bmp",      "scroll_arrow_left_dis.bmp",
    "scroll_arrow_right.bmp",    "scroll_arrow_right_dis.bmp",
};

std::optional<QImage> LoadPagePicture(const std::filesystem::path& path, int maxW, int maxH) {
    std::optional<Image24> image = LoadImageFile(path, maxW, maxH, JpegQuality::Fastest);
    if (!image) {
        return std::nullopt;
    }
    return ToQImage(*image);
}

// Leading decimal number as the Windows profile functions read it; 0 when there is none.
int LeadingInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // std::from_chars accepts a minus sign but no plus sign, so the plus is removed first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    // Parsing stops at the first character that is no digit, and a failure leaves the 0 in place:
    // "12px" gives 12, while "abc" or a number too large for an int gives 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// "%d,%d,%d" with three numbers in 0..255.
std::optional<uint32_t> ParseRgb(std::string_view text) {
    int parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        }
        // from_chars also reads negative numbers, hence the lower bound in the test. Blanks are
        // skipped before a number but not before a comma, and text after the third number is
        // ignored.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parts[i]);
        if (ec != std::errc() || parts[i] < 0 || parts[i] > 255) {
            return std::nullopt;
        }
        text.remove_prefix(static_cast<size_t>(end - text.data()));
        if (i < 2) {
            if (text.empty() || text.front() != ',') {
                return std::nullopt;
            }
            text.remove_prefix(1);
        }
    }
    // Red ends up in the high byte, as QColor::fromRgb expects: "255,128,0" gives 0xFF8000. This
    // is the reverse of the order ColorRefAt returns.
    return (static_cast<uint32_t>(parts[0]) << 16) | (static_cast<uint32_t>(parts[1]) << 8) |
           static_cast<uint32_t>(parts[2]);
}

// Windows colour value of a back-buffer pixel.
uint32_t ColorRefAt(const QImage& image, int x, int y) {
    // Valid only for a three-byte BGR image and a point inside it. Bytes 10, 20, 30 give 0x0A141E,
    // with red in the low byte.
    const uchar* p = image.constScanLine(y) + x * 3;  // blue, green, red
    return uint32_t{p[2]} | (uint32_t{p[1]} << 8) | (uint32_t{p[0]} << 16);
}

}  // namespace

// Returns a reference so that callers can raise and lower the count; SkinEventNesting hands out a
// copy for reading.
int& SkinEventNestingCounter() {
    static int counter = 0;
    return counter;
}

int SkinEventNesting() {
    return SkinEventNestingCounter();
}

std::unique_ptr<SkinPage> SkinPage::CreateSkinPage(const std::filesystem::path& skinDir,
                                                   const std::string& pageFile, QWidget* owner,
                                                   SkinPicture* picture, SkinEventHandler handler,
                                                   int left, int top, int maxWidth, int maxHeight) {
    std::unique_ptr<SkinPage> page(new SkinPage());
    page->handler_ = std::move(handler);
    page->owner_ = owner;
    page->picture_ = picture;
    if (!page->Build(skinDir, pageFile, left, top, maxWidth, maxHeight)) {
        qCWarning(lcSkin) << "skin page" << QString::fromStdString(pageFile)
                          << "not created: the skin folder lacks the page file or its Normal"
                             " picture";
        return nullptr;
    }
    return page;
}

namespace {

// A page's INI file, when it is a regular file that reads as one.
std::optional<IniFile> LoadPageFile(const std::filesystem::path& pagePath) {
    // The error_code overload makes a missing or unreachable path count as "not a regular file"
    // instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pagePath, ec)) {
        return std::nullopt;
    }
    return IniFile::Load(pagePath);
}

}  // namespace

bool SkinPage::PageCanBeBuilt(const std::filesystem::path& skinDir, const std::string& pageFile,
                              int maxWidth, int maxHeight) {
    const std::filesystem::path pagePath = skinDir / pageFile;
    const std::optional<IniFile> ini = LoadPageFile(pagePath);
    if (!ini) {
        return false;
    }
    const std::string normalName = ini->ReadString("SCREEN", "Normal", "");
    return !normalName.empty() && LoadImageFile(pagePath.parent_path() / normalName, maxWidth,
                                                maxHeight, JpegQuality::Fastest)
                                      .has_value();
}

bool SkinPage::Build(const std::filesystem::path& skinDir, const std::string& pageFile, int left,
                     int top, int maxWidth, int maxHeight) {
    InstallSkinFontSubstitutions();
    const std::filesystem::path pagePath = skinDir / pageFile;
    const std::filesystem::path imageDir = pagePath.parent_path();
    if (owner_ != nullptr) {
    }
    const std::optional<IniFile> ini = LoadPageFile(pagePath);
    if (!ini) {
        return false;
    }
    const std::string normalName = ini->ReadString("SCREEN", "Normal", "");
    if (!normalName.empty()) {
        normal_ = LoadPagePicture(imageDir / normalName, maxWidth, maxHeight);
    }
    const std::optional<QImage>& normal = normal_;
    if (!normal) {
        return false;
    }
    backBuffer_ = QImage(normal->size(), QImage::Format_BGR888);
    backBuffer_.setDotsPerMeterX(kDotsPerMeter96Dpi);
    backBuffer_.setDotsPerMeterY(kDotsPerMeter96Dpi);

    if (owner_ != nullptr) {
        if (auto key = ini->Read("SCREEN", "TransparentColor")) {
            transparentRgb_ = ParseRgb(*key);
            if (transparentRgb_) {
                QPalette palette = owner_->palette();
                palette.setColor(QPalette::Window, QColor::fromRgb(*transparentRgb_));
                owner_->setPalette(palette);
            }
        }
    }
    const std::string maskName = ini->ReadString("SCREEN", "Mask", "");
    maskPath_ = maskName.empty() ? std::filesystem::path() : imageDir / maskName;
    const std::pair<PagePicture, const char*> others[] = {{PagePicture::Over, "Over"},
                                                          {PagePicture::Down, "Down"},
                                                          {PagePicture::Disable, "Disable"},
                                                          {PagePicture::Hide, "Hide"}};
    for (const auto& [which, key] : others) {
        const std::string file = ini->ReadString("SCREEN", key, "");
        if (!file.empty()) {
            // Decoded whole, kept as the tiles that differ from Normal.
            if (std::optional<QImage> picture =
                    LoadPagePicture(imageDir / file, maxWidth, maxHeight)) {
                states_[static_cast<size_t>(which)].emplace(*normal, *picture);
            }
        }
    }
    const std::string colorMask = ini->ReadString("SCREEN", "ColorMask", "");
    if (!colorMask.empty()) {
        colorMask_ = LoadPagePicture(imageDir / colorMask, maxWidth, maxHeight);
    }
    const int offsetX = LeadingInt(ini->ReadString("SCREEN", "OffsetX", "0"));
    const int offsetY = LeadingInt(ini->ReadString("SCREEN", "OffsetY", "0"));

    LoadThumbs(skinDir);

    if (picture_ == nullptr && owner_ != nullptr) {
        picture_ = new SkinPicture(owner_);
        ownsPicture_ = true;
    }
    if (picture_ != nullptr) {
        picture_->setEnabled(true);
        picture_->setVisible(true);
        picture_->unsetCursor();
        picture_->SetPage(this);
    }

    for (const std::string& value : ini->SectionValues("BUTTONPOS")) {
        std::optional<ControlGeometry> g =
            BuildControlGeometry(value, offsetX, offsetY, normal->width(), normal->height());
        if (!g) {
            continue;
        }
        auto button = std::make_unique<SkinControl>(g->name, g->rect);
        button->once = g->once;
        button->slantLeft = g->slantLeft;
        button->slantRight = g->slantRight;
        button->textRect = g->textRect;
        const int cx = g->rect.left + g->rect.Width() / 2;
        const int cy = g->rect.top + g->rect.Height() / 2;
        if (cx >= 0 && cy >= 0 && cx < normal->width() && cy < normal->height()) {
            button->backColor = ColorRefAt(*normal, cx, cy);
        }
        button->SetAllTextColors(~button->backColor & 0xFFFFFF);
        buttons_.push_back(std::move(button));
    }

    backBuffer_ = normal->copy();
    fontFamily_ = QApplication::font().family();
    if (picture_ != nullptr) {
        picture_->ShowBuffer(&backBuffer_);
        picture_->move(left, top);
    }
    return true;
}

void SkinPage::LoadThumbs(const std::filesystem::path& skinDir) {
    for (size_t i = 0; i < thumbs_.size(); ++i) {
        thumbs_[i] = LoadPagePicture(skinDir / kThumbFiles[i], 0, 0);
        if (!thumbs_[i]) {
            continue;
        }
        const QImage& t = *thumbs_[i];
        const int w = t.width();
        const int h = t.height();
        int x = 0;
        int y = 0;
        switch (i / 2) {
            case 0:  // up
                x = 0;
                y = h / 2;
                break;
            case 1:  // down
                x = w - 1;
                y = h / 2;
                break;
            case 2:  // left
                x = w / 2;
                y = 0;
                break;
            default:  // right
                x = w / 2;
                y = h - 1;
                break;
        }
        const uchar* p = t.constScanLine(y) + x * 3;
        thumbKeys_[i] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
}

SkinPage::~SkinPage() {
    *alive_ = false;
    accessibleTree_.reset();
    StopLeaveTimer();
    CancelBalloon();
    if (picture_ != nullptr) {
        picture_->SetPage(nullptr);
        if (ownsPicture_) {
            delete picture_.data();
        } else if (picture_->Buffer() == &backBuffer_) {
            // The widget outlives the page: it keeps the last look (the buffer is shared, not
            // copied, as nothing paints into it any more).
            picture_->SetImage(backBuffer_);
        }
    }
}

const QImage* SkinPage::PagePictureImage(PagePicture which) const {
    return which == PagePicture::Normal && normal_ ? &*normal_ : nullptr;
}

const PictureDelta* SkinPage::StatePicture(PagePicture which) const {
    const auto& p = states_[static_cast<size_t>(which)];
    return p ? &*p : nullptr;
}

// Page-wide operations ----------------------------------------------------------------------

void SkinPage::SetPageFont(const QString& family, int charset, bool refit) {
    bool changed = false;
    if (!family.isEmpty() && family != fontFamily_) {
        fontFamily_ = family;
        changed = true;
    }
    if (charset != charset_) {
        charset_ = charset;
        changed = true;
    }
    if (changed && refit) {
        Redraw("", true);
    }
}

void SkinPage::BringToFront() {
    if (picture_ != nullptr) {
        picture_->raise();
    }
}

void SkinPage::Redraw(std::string_view name, bool refit) {
    for (auto& button : buttons_) {
        if (!name.empty() && button->name != name) {
            continue;
        }
        if (refit && button->fitToText) {
            ApplyCaption(*button, button->caption, false);
        }
        PaintButton(*button);
        if (!name.empty()) {
            break;
        }
    }
    Flush(true);
}

void SkinPage::Flush(bool force) {
    if (!force && !dirty_) {
        return;
    }
    if (picture_ != nullptr) {
        if (picture_->Buffer() == &backBuffer_) {
            picture_->BufferChanged();
        } else {
            picture_->ShowBuffer(&backBuffer_);
        }
    }
    dirty_ = false;
}

void SkinPage::Repaint(SkinControl& button, bool flush) {
    PaintButton(button);
    if (flush) {
        Flush(false);
    }
}

SkinControl* SkinPage::FindButton(std::string_view name) {
    for (auto& button : buttons_) {
        if (button->name == name) {
            return button.get();
        }
    }
    return nullptr;
}

const SkinControl* SkinPage::FindButton(std::string_view name) const {
    return const_cast<SkinPage*>(this)->FindButton(name);
}

int SkinPage::IndexOfName(std::string_view text, std::span<const std::string_view> names) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace zk
