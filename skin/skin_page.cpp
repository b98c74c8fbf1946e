// Building a skin page from its file, and the setters the owners call by control name.
#include "skin/skin_page.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QWidget>
#include <algorithm>
#include <charconv>

#include "qorlib/ini_file.h"
#include "skin/control_line.h"
#include "skin/image_file.h"
#include "skin/skin_accessible.h"
#include "skin/skin_fonts.h"
#include "skin/skin_picture.h"
#include "skin/window_helpers.h"

Q_LOGGING_CATEGORY(lcSkin, "zk.skin")

namespace zk {
namespace {

constexpr int kDotsPerMeter96Dpi = 3780;

const char* const kThumbFiles[8] = {
    "scroll_arrow_up.bmp",       "scroll_arrow_up_dis.bmp",    "scroll_arrow_down.bmp",
    "scroll_arrow_down_dis.bmp", "scroll_arrow_left.bmp",      "scroll_arrow_left_dis.bmp",
    "scroll_arrow_right.bmp",    "scroll_arrow_right_dis.bmp",
};

QImage ToQImage(const Image24& image) {
    QImage out(image.width, image.height, QImage::Format_BGR888);
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(image.Row(y), static_cast<size_t>(image.width) * 3, out.scanLine(y));
    }
    out.setDotsPerMeterX(kDotsPerMeter96Dpi);
    out.setDotsPerMeterY(kDotsPerMeter96Dpi);
    return out;
}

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
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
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
    return (static_cast<uint32_t>(parts[0]) << 16) | (static_cast<uint32_t>(parts[1]) << 8) |
           static_cast<uint32_t>(parts[2]);
}

// Windows colour value of a back-buffer pixel.
uint32_t ColorRefAt(const QImage& image, int x, int y) {
    const uchar* p = image.constScanLine(y) + x * 3;  // blue, green, red
    return uint32_t{p[2]} | (uint32_t{p[1]} << 8) | (uint32_t{p[0]} << 16);
}

}  // namespace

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
        SetDoubleBuffered(owner_, true);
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

// Captions and styles -----------------------------------------------------------------------

bool SkinPage::SetText(std::string_view name, const QString& text) {
    SkinControl* b = FindButton(name);
    return b != nullptr && SetText(*b, text);
}

bool SkinPage::SetText(SkinControl& button, const QString& text) {
    return ApplyCaption(button, text, false);
}

void SkinPage::SetTextStyle(std::string_view name, const SkinTextLayout& layout,
                            const SkinTextStyle& style) {
    if (SkinControl* b = FindButton(name)) {
        ApplyLayout(*b, layout, {style, style, style, style});
    }
}

void SkinPage::SetTextStyle(std::string_view name, const SkinTextLayout& layout,
                            const SkinTextStyle& normal, const SkinTextStyle& over,
                            const SkinTextStyle& down) {
    if (SkinControl* b = FindButton(name)) {
        ApplyLayout(*b, layout, {normal, over, down, normal});
    }
}

void SkinPage::SetTextStyle(std::string_view name, const SkinTextLayout& layout, int size,
                            uint32_t normal, uint32_t over, uint32_t down, unsigned style) {
    if (SkinControl* b = FindButton(name)) {
        SetTextStyle(*b, layout, size, normal, over, down, normal, style);
    }
}

void SkinPage::SetTextStyle(SkinControl& button, const SkinTextLayout& layout, int size,
                            uint32_t normal, uint32_t over, uint32_t down, uint32_t disabled,
                            unsigned style) {
    ApplyLayout(button, layout,
                {SkinTextStyle{size, style, normal}, SkinTextStyle{size, style, over},
                 SkinTextStyle{size, style, down}, SkinTextStyle{size, style, disabled}});
}

void SkinPage::ApplyLayout(SkinControl& b, const SkinTextLayout& layout,
                           const std::array<SkinTextStyle, 4>& styles) {
    bool changed = false;
    const SkinRect& r = layout.textRect;
    if (r.Width() > 0 && r.Height() > 0 && !(r == b.textRect)) {
        b.textRect = r;
        changed = true;
    }
    if (b.wordWrap != layout.wordWrap) {
        b.wordWrap = layout.wordWrap;
        changed = true;
    }
    if (b.alignment != layout.alignment) {
        b.alignment = layout.alignment;
        changed = true;
    }
    for (size_t i = 0; i < 4; ++i) {
        SkinTextStyle s = styles[i];
        if (s.color == kKeepColor) {
            s.color = b.styles[i].color;
        }
        if (!(s == b.styles[i])) {
            b.styles[i] = s;
            changed = true;
        }
    }
    if (b.enabled == layout.disabled) {
        b.enabled = !layout.disabled;
        changed = true;
    }
    if (b.fitToText != layout.fitToText) {
        b.fitToText = layout.fitToText;
        changed = true;
    }
    ApplyCaption(b, layout.text, changed);
}

void SkinPage::SetTextColor(std::string_view name, uint32_t color, bool redraw) {
    if (SkinControl* b = FindButton(name)) {
        b->SetAllTextColors(color);
        if (redraw) {
            Repaint(*b, true);
        }
    }
}

void SkinPage::SetBackColor(std::string_view name, uint32_t color, bool redraw) {
    if (SkinControl* b = FindButton(name)) {
        b->backColor = color;
        if (redraw) {
            Repaint(*b, true);
        }
    }
}

void SkinPage::SetHint(std::string_view name, const QString& hint, bool showHint,
                       bool captionIfEmpty) {
    if (SkinControl* b = FindButton(name)) {
        if (b->hintText != hint) {
            b->hintText = hint;
            Announce(*b, SkinChange::Description);
        }
        b->showHint = showHint;
        b->captionAsHint = captionIfEmpty;
    }
}

// States ------------------------------------------------------------------------------------

bool SkinPage::IsEnabled(std::string_view name) const {
    const SkinControl* b = FindButton(name);
    return b != nullptr && b->EffectivelyEnabled();
}

void SkinPage::SetEnabled(std::string_view name, bool enabled) {
    SkinControl* b = FindButton(name);
    if (b != nullptr && b->enabled != enabled) {
        b->enabled = enabled;
        Repaint(*b, true);
        Announce(*b, SkinChange::Enabled);
    }
}

void SkinPage::SetVisible(std::string_view name, bool visible) {
    SkinControl* b = FindButton(name);
    if (b == nullptr || b->visible == visible) {
        return;
    }
    b->visible = visible;
    if (!visible) {
        // Painted once more in the hidden look so that it vanishes from the back buffer.
        const bool drawHidden = b->drawWhenHidden;
        b->drawWhenHidden = true;
        Repaint(*b, true);
        b->drawWhenHidden = drawHidden;
        Announce(*b, SkinChange::Hidden);
    } else {
        Repaint(*b, true);
        Announce(*b, SkinChange::Shown);
    }
}

void SkinPage::SetDrawWhenHidden(std::string_view name, bool draw) {
    if (SkinControl* b = FindButton(name)) {
        b->drawWhenHidden = draw;
    }
}

bool SkinPage::IsChecked(std::string_view name) const {
    const SkinControl* b = FindButton(name);
    return b != nullptr && b->checked;
}

void SkinPage::SetChecked(std::string_view name, bool checked) {
    if (SkinControl* b = FindButton(name)) {
        SetCheckedOn(*b, checked);
    }
}

void SkinPage::SetCheckedOn(SkinControl& button, bool checked) {
    SkinControl* b = &button;
    if (b->checked == checked) {
        return;
    }
    b->checked = checked;
    PaintButton(*b);
    if (b->kind == SkinKind::Toggle && b->radioGroup >= 0) {
        for (auto& other : buttons_) {
            if (other.get() != b && other->kind == SkinKind::Toggle &&
                other->radioGroup == b->radioGroup && other->checked) {
                other->checked = false;
                PaintButton(*other);
                Announce(*other, SkinChange::Checked);
            }
        }
    }
    Flush(false);
    Announce(*b, SkinChange::Checked);
}

bool SkinPage::IsButtonActive(std::string_view name) const {
    const SkinControl* b = FindButton(name);
    return b != nullptr && b->IsActive();
}

void SkinPage::SetEnabled(std::span<const std::string_view> names, bool enabled) {
    for (std::string_view n : names) {
        SetEnabled(n, enabled);
    }
}

void SkinPage::SetVisible(std::span<const std::string_view> names, bool visible) {
    for (std::string_view n : names) {
        SetVisible(n, visible);
    }
}

void SkinPage::SetChecked(std::span<const std::string_view> names, bool checked) {
    for (std::string_view n : names) {
        SetChecked(n, checked);
    }
}

void SkinPage::MakeRadio(std::span<const std::string_view> names, int group, bool noHoverLook) {
    for (std::string_view n : names) {
        MakeRadio(n, group, noHoverLook);
    }
}

// Control kinds ------------------------------------------------------------------------------

void SkinPage::MakeRadio(std::string_view name, int group, bool noHoverLook) {
    if (SkinControl* b = FindButton(name)) {
        b->kind = SkinKind::Toggle;
        b->radioGroup = group;
        b->noHoverLook = noHoverLook;
    }
}

void SkinPage::MakeSwatch(std::string_view name, bool recolorWhite) {
    if (SkinControl* b = FindButton(name)) {
        b->kind = SkinKind::Swatch;
        b->swatchRecolorWhite = recolorWhite;
    }
}

void SkinPage::SetSwatchColor(std::string_view name, uint32_t color, int alpha, bool flush) {
    SkinControl* b = FindButton(name);
    if (b == nullptr || b->kind != SkinKind::Swatch) {
        return;
    }
    b->swatchColor = color;
    b->swatchAlpha = alpha;
    b->swatchSpectrum = false;
    Repaint(*b, flush);
}

void SkinPage::SetSwatchSpectrum(std::string_view name, bool spectrum) {
    SkinControl* b = FindButton(name);
    if (b == nullptr || b->kind != SkinKind::Swatch || b->swatchSpectrum == spectrum) {
        return;
    }
    b->swatchSpectrum = spectrum;
    Repaint(*b, true);
}

void SkinPage::MakeSpin(std::string_view name, int minimum, int maximum, int value, bool showValue,
                        const QString& text) {
    if (SkinControl* b = FindButton(name)) {
        b->SpinSetUp(minimum, maximum, showValue);
        b->SpinSetValue(value, text);
    }
}

void SkinPage::SetSpinValue(std::string_view name, int value, const QString& text) {
    SkinControl* b = FindButton(name);
    if (b == nullptr || b->kind != SkinKind::Spin) {
        return;
    }
    b->SpinSetValue(value, text);
    Repaint(*b, true);
    Announce(*b, SkinChange::Value);
}

void SkinPage::MakeTrackBar(std::string_view name, int minimum, int maximum, int value,
                            bool reversed, bool useThumbPicture, bool direction, int markerLeft,
                            int markerTop, int markerRight, int markerBottom,
                            bool thumbWhenDisabled) {
    SkinControl* b = FindButton(name);
    if (b == nullptr) {
        return;
    }
    std::array<std::pair<int, int>, 4> sizes{};
    for (size_t kind = 0; kind < 4; ++kind) {
        if (const auto& t = thumbs_[kind * 2]) {
            sizes[kind] = {t->width(), t->height()};
        }
    }
    b->markerLeft = markerLeft;
    b->markerTop = markerTop;
    b->markerRight = markerRight;
    b->markerBottom = markerBottom;
    b->thumbWhenDisabled = thumbWhenDisabled;
    b->TrackSetUp(minimum, maximum, value, reversed, useThumbPicture, direction, sizes);
}

void SkinPage::SetTrackValue(std::string_view name, int value) {
    SkinControl* b = FindButton(name);
    if (b == nullptr || b->kind != SkinKind::Track) {
        return;
    }
    b->TrackSetValue(value);
    Repaint(*b, true);
    Announce(*b, SkinChange::Value);
}

void SkinPage::MakePercentBar(std::string_view name, int minimum, int maximum, int value,
                              int threshold, bool showText, bool fromFarEnd) {
    if (SkinControl* b = FindButton(name)) {
        b->kind = SkinKind::Percent;
        b->percentMin = minimum;
        b->percentMax = maximum;
        b->percentThreshold = threshold;
        b->percentShowText = showText;
        b->percentFromFarEnd = fromFarEnd;
        b->PercentSetValue(value, true);
    }
}

void SkinPage::SetPercentRange(std::string_view name, int minimum, int maximum, int value) {
    SkinControl* b = FindButton(name);
    if (b == nullptr || b->kind != SkinKind::Percent) {
        return;
    }
    b->percentMin = minimum;
    b->percentMax = maximum;
    b->PercentSetValue(value, true);
    Repaint(*b, true);
    Announce(*b, SkinChange::Value);
}

void SkinPage::SetPercentValue(std::string_view name, int value) {
    SkinControl* b = FindButton(name);
    if (b != nullptr && b->kind == SkinKind::Percent && b->PercentSetValue(value, false)) {
        Repaint(*b, true);
        Announce(*b, SkinChange::Value);
    }
}

void SkinPage::MakePicture(std::string_view name, std::string_view templateName) {
    SkinControl* b = FindButton(name);
    if (b == nullptr) {
        return;
    }
    b->kind = SkinKind::Picture;
    b->enabled = false;
    b->pictureSource = SkinRect{};
    if (SkinControl* t = FindButton(templateName)) {
        b->pictureSource = t->main.rect;
        t->visible = false;
    }
}

void SkinPage::LoadPicture(std::string_view name, const std::filesystem::path& folder,
                           const std::string& file) {
    SkinControl* b = FindButton(name);
    const QImage* normal = PagePictureImage(PagePicture::Normal);
    if (b == nullptr || b->kind != SkinKind::Picture || normal == nullptr || backBuffer_.isNull()) {
        return;
    }
    const std::string path = (folder / file).string();
    if (path == b->picturePath) {
        return;
    }
    b->picturePath = path;
    SkinRect dest = b->main.rect;
    std::optional<Image24> loaded = LoadImageFile(path, 0, 0, JpegQuality::Fastest);
    if (!loaded) {
        CopyFromPicture(PagePicture::Normal, dest);
        Flush(true);
        return;
    }
    const QImage image = ToQImage(*loaded);
    SkinRect src = b->pictureSource;
    if (src.IsEmpty() || src.left >= dest.Width() || src.top >= dest.Height()) {
        src = SkinRect{0, 0, dest.Width(), dest.Height()};
    }
    dest.right = std::min(dest.right, dest.left + image.width());
    dest.bottom = std::min(dest.bottom, dest.top + image.height());
    if (src.Width() < dest.Width()) {
        dest.right = dest.left + src.Width();
    } else if (src.right > image.width()) {
        src = SkinRect{image.width() - src.Width(), src.top, image.width(), src.bottom};
    }
    if (src.Height() < dest.Height()) {
        dest.bottom = dest.top + src.Height();
    } else if (src.bottom > image.height()) {
        src = SkinRect{src.left, image.height() - src.Height(), src.right, image.height()};
    }
    const int w = std::min(dest.Width(), src.Width());
    const int h = std::min(dest.Height(), src.Height());
    for (int row = 0; row < h; ++row) {
        const int sy = src.top + row;
        const int dy = dest.top + row;
        if (sy < 0 || sy >= image.height() || dy < 0 || dy >= backBuffer_.height()) {
            continue;
        }
        const int x0 = std::max({0, -src.left, -dest.left});
        const int x1 = std::min({w, image.width() - src.left, backBuffer_.width() - dest.left});
        if (x1 > x0) {
            std::copy_n(image.constScanLine(sy) + (src.left + x0) * 3,
                        static_cast<size_t>(x1 - x0) * 3,
                        backBuffer_.scanLine(dy) + (dest.left + x0) * 3);
        }
    }
    dirty_ = true;
    Flush(true);
}

bool SkinPage::ReplaceImages(std::string_view name, const std::filesystem::path& folder,
                             const std::string& normal, const std::string& over,
                             const std::string& down, const std::string& disable,
                             bool pageCoordinates) {
    SkinControl* b = FindButton(name);
    if (b == nullptr) {
        return false;
    }
    b->stateLooks = -1;  // the state pictures change under the control
    const SkinRect dest = b->main.rect;
    SkinRect src = dest;
    if (!pageCoordinates) {
        src = SkinRect{0, 0, dest.Width(), dest.Height()};
    }
    const std::string disabledFile = disable.empty() ? normal : disable;
    // Order: normal, disabled, over, down; replacedPaths is indexed normal, over, down, disabled.
    const std::tuple<const std::string*, PagePicture, size_t> states[] = {
        {&normal, PagePicture::Normal, 0},
        {&disabledFile, PagePicture::Disable, 3},
        {&over, PagePicture::Over, 1},
        {&down, PagePicture::Down, 2}};
    bool copied = false;
    for (const auto& [file, which, slot] : states) {
        if (file->empty()) {
            continue;
        }
        const std::string path = (folder / *file).string();
        if (path == b->replacedPaths[slot]) {
            continue;
        }
        b->replacedPaths[slot] = path;
        std::optional<PictureDelta>& state = states_[static_cast<size_t>(which)];
        const bool toNormal = which == PagePicture::Normal;
        std::optional<Image24> loaded = LoadImageFile(path, 0, 0, JpegQuality::Fastest);
        if (!loaded || !normal_ || (!toNormal && !state)) {
            continue;
        }
        // The state pictures read Normal where they do not differ from it: they keep their own
        // tiles of the area before Normal changes there.
        const QRect area(dest.left, dest.top, dest.Width(), dest.Height());
        if (toNormal) {
            for (std::optional<PictureDelta>& other : states_) {
                if (other) {
                    other->KeepTiles(*normal_, area);
                }
            }
        } else {
            state->KeepTiles(*normal_, area);
        }
        const int targetWidth = toNormal ? normal_->width() : state->Width();
        const int targetHeight = toNormal ? normal_->height() : state->Height();
        for (int row = 0; row < dest.Height(); ++row) {
            const int sy = src.top + row;
            const int dy = dest.top + row;
            if (sy < 0 || sy >= loaded->height || dy < 0 || dy >= targetHeight) {
                continue;
            }
            const int x0 = std::max({0, -src.left, -dest.left});
            const int x1 =
                std::min({dest.Width(), loaded->width - src.left, targetWidth - dest.left});
            if (x1 > x0) {
                const uint8_t* from = loaded->Row(sy) + (src.left + x0) * 3;
                if (toNormal) {
                    std::copy_n(from, static_cast<size_t>(x1 - x0) * 3,
                                normal_->scanLine(dy) + (dest.left + x0) * 3);
                } else {
                    state->WriteRow(dy, dest.left + x0, dest.left + x1, from);
                }
                copied = true;
            }
        }
    }
    if (copied && b->visible) {
        Repaint(*b, true);
    }
    return copied;
}

void SkinPage::LinkButtons(std::string_view name, std::string_view linkedName, bool linkedVisible,
                           bool extendHitArea, bool suppressLinkedCheckedLook) {
    SkinControl* b = FindButton(name);
    SkinControl* l = FindButton(linkedName);
    if (b == nullptr || l == nullptr) {
        return;
    }
    b->linkedArea = l->imageRect;
    b->linkedName = l->name;
    b->linked = l;
    b->extendHit = extendHitArea;
    l->suppressCheckedLook = suppressLinkedCheckedLook;
    l->visible = linkedVisible;
}

}  // namespace zk
