// Picture controls and pictures replaced under a control: loaded files copied into the back
// buffer or into the page pictures.
#include <algorithm>
#include <tuple>

#include "skin/image_file.h"
#include "skin/picture_qimage.h"
#include "skin/skin_page.h"

namespace zk {

// Turns the named control into a disabled picture and hides its template. The template's main
// rectangle becomes pictureSource, the part of a file that LoadPicture shows; without a template
// it stays empty, which LoadPicture takes as the top-left corner in the control's own size.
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

// Copies part of a file, unscaled, straight into the back buffer over the control; the page
// pictures stay as they are. It does nothing until MakePicture has given the control its kind.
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
    // The path is stored before the load, so a file that cannot be loaded is not tried again on
    // the next call with the same path.
    b->picturePath = path;
    SkinRect dest = b->main.rect;
    std::optional<Image24> loaded = LoadImageFile(path, 0, 0, JpegQuality::Fastest);
    // Without a picture the page's Normal picture goes back over the control, or the pixels of the
    // file shown before would stay.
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
    // Nothing is stretched, so the target shrinks to the file's size and then, below, to that of
    // the source part.
    dest.right = std::min(dest.right, dest.left + image.width());
    dest.bottom = std::min(dest.bottom, dest.top + image.height());
    if (src.Width() < dest.Width()) {
        dest.right = dest.left + src.Width();
    } else if (src.right > image.width()) {
        // A source part that runs past the file's right edge slides left and keeps its width: with
        // a file 120 wide and a target 100 wide, columns 40 to 140 become 20 to 120. The rows
        // below follow the same rule.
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
        // x0 and x1 bound the columns that lie inside both the file and the back buffer. A control
        // at left -5 starts at x0 = 5, so the first byte written is that of column 0.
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

// Writes the files into the page pictures themselves, so later repaints show them too. Returns
// true only if pixels were copied: an unknown name, unchanged paths and failed loads all give
// false.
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
    // With page coordinates the file is laid out like the whole page: a control at 30, 40 reads
    // from column 30, row 40. Otherwise the file holds just the control and is read from 0, 0.
    if (!pageCoordinates) {
        src = SkinRect{0, 0, dest.Width(), dest.Height()};
    }
    // A control without a disabled file uses its normal one; if that is empty too, the state is
    // skipped like the others.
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
        // Stored before the load as in LoadPicture, so each state reads its file once until its
        // path changes.
        b->replacedPaths[slot] = path;
        std::optional<PictureDelta>& state = states_[static_cast<size_t>(which)];
        const bool toNormal = which == PagePicture::Normal;
        std::optional<Image24> loaded = LoadImageFile(path, 0, 0, JpegQuality::Fastest);
        // A state without a picture of its own is left alone, while Normal needs no entry in
        // states_.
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
    // A hidden control keeps its new pixels in the page pictures without being repainted here.
    if (copied && b->visible) {
        Repaint(*b, true);
    }
    return copied;
}

}  // namespace zk
