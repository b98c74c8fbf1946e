/*
 * Splits a picture into 8 x 8 tiles and stores pixels only for the tiles that differ from a base
 * picture. An index holds for each tile either kAsNormal or the number of its block in one byte
 * array. Reading a row joins spans from the base and from stored blocks, so callers must pass the
 * same base each time. Before the base is changed, KeepTiles has to copy the affected tiles; only
 * then can WriteRow change them here.
 */
#include "skin/picture_delta.h"

#include <algorithm>
#include <cstring>

namespace zk {
namespace {

// The part of tile (tx, ty) that lies inside a picture of the given size.
QRect TileRect(int tx, int ty, int width, int height) {
    const int left = tx * PictureDelta::kTile;
    const int top = ty * PictureDelta::kTile;
    // QRect built from two points includes both corners, hence the - 1. In a picture 20 pixels
    // wide, tile column 2 has left 16 and right min(24, 20) - 1 = 19, so it is 4 pixels wide.
    return QRect(QPoint(left, top), QPoint(std::min(left + PictureDelta::kTile, width) - 1,
                                           std::min(top + PictureDelta::kTile, height) - 1));
}

bool SameInside(const QImage& a, const QImage& b, const QRect& r) {
    const size_t bytes = static_cast<size_t>(r.width()) * 3;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        if (std::memcmp(a.constScanLine(y) + r.left() * 3, b.constScanLine(y) + r.left() * 3,
                        bytes) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The tile counts round up, so a width of 20 gives (20 + 7) / 8 = 3 columns. The first pass only
// marks and counts the differing tiles, so that data_ can be reserved once at its final size
// before the second pass copies them.
PictureDelta::PictureDelta(const QImage& normal, const QImage& picture)
    : width_(picture.width()),
      height_(picture.height()),
      tilesX_((picture.width() + kTile - 1) / kTile),
      tilesY_((picture.height() + kTile - 1) / kTile),
      index_(static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY_), kAsNormal) {
    const QRect inNormal = normal.rect();
    std::vector<bool> differs(index_.size(), false);
    size_t kept = 0;
    for (int ty = 0; ty < tilesY_; ++ty) {
        for (int tx = 0; tx < tilesX_; ++tx) {
            // A tile cut by the picture's edge is compared as far as it goes.
            const QRect r = TileRect(tx, ty, width_, height_);
            // The containment test must come first: SameInside reads both pictures over the whole
            // of r without checking bounds.
            const bool same = inNormal.contains(r) && SameInside(normal, picture, r);
            if (!same) {
                differs[static_cast<size_t>(ty * tilesX_ + tx)] = true;
                ++kept;
            }
        }
    }
    data_.reserve(kept * kTileBytes);
    for (int ty = 0; ty < tilesY_; ++ty) {
        for (int tx = 0; tx < tilesX_; ++tx) {
            if (differs[static_cast<size_t>(ty * tilesX_ + tx)]) {
                KeepTile(tx, ty, picture);
            }
        }
    }
}

void PictureDelta::KeepTile(int tx, int ty, const QImage& source) {
    // Taken before the resize, so the slot is the number of tiles already stored and the new block
    // lands at the end.
    const int32_t slot = static_cast<int32_t>(data_.size() / kTileBytes);
    // Zeros fill the part of the block that the source does not cover, such as the columns past
    // the picture's edge.
    data_.resize(data_.size() + kTileBytes, 0);
    Slot(tx, ty) = slot;
    const QRect r = TileRect(tx, ty, width_, height_) & source.rect();
    if (r.isEmpty()) {
        return;
    }
    const size_t bytes = static_cast<size_t>(r.width()) * 3;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::memcpy(TileRow(slot, y) + (r.left() % kTile) * 3,
                    source.constScanLine(y) + r.left() * 3, bytes);
    }
}

void PictureDelta::ReadRow(const QImage& normal, int y, int left, int right, uchar* out) const {
    ForEachTileSpan(y, left, right, [&](int x, int32_t slot, size_t bytes) {
        // A tile marked kAsNormal was found to lie wholly inside Normal, so this read stays within
        // its rows.
        const uchar* from = slot == kAsNormal ? normal.constScanLine(y) + x * 3
                                              : TileRow(slot, y) + (x % kTile) * 3;
        std::memcpy(out, from, bytes);
        out += bytes;
    });
}

bool PictureDelta::DiffersIn(const QImage& normal, const QRect& rect) const {
    const QRect r = rect & QRect(0, 0, width_, height_);
    if (r.isEmpty()) {
        return false;
    }
    for (int ty = r.top() / kTile; ty <= r.bottom() / kTile; ++ty) {
        for (int tx = r.left() / kTile; tx <= r.right() / kTile; ++tx) {
            const int32_t slot = Slot(tx, ty);
            // Such a tile reads from Normal itself and cannot differ. A kept tile still needs the
            // comparison, since KeepTiles also stores tiles that equal Normal.
            if (slot == kAsNormal) {
                continue;
            }
            // Only where both pictures have pixels.
            const QRect part = r & TileRect(tx, ty, width_, height_) & normal.rect();
            if (part.isEmpty()) {
                continue;
            }
            const size_t bytes = static_cast<size_t>(part.width()) * 3;
            for (int y = part.top(); y <= part.bottom(); ++y) {
                if (std::memcmp(TileRow(slot, y) + (part.left() % kTile) * 3,
                                normal.constScanLine(y) + part.left() * 3, bytes) != 0) {
                    return true;
                }
            }
        }
    }
    return false;
}

void PictureDelta::KeepTiles(const QImage& normal, const QRect& rect) {
    const QRect r = rect & QRect(0, 0, width_, height_);
    if (r.isEmpty()) {
        return;
    }
    // Counting first lets data_ grow at most once for the whole rectangle.
    size_t added = 0;
    for (int ty = r.top() / kTile; ty <= r.bottom() / kTile; ++ty) {
        for (int tx = r.left() / kTile; tx <= r.right() / kTile; ++tx) {
            added += Slot(tx, ty) == kAsNormal ? 1 : 0;
        }
    }
    if (added == 0) {
        return;
    }
    data_.reserve(data_.size() + added * kTileBytes);
    for (int ty = r.top() / kTile; ty <= r.bottom() / kTile; ++ty) {
        for (int tx = r.left() / kTile; tx <= r.right() / kTile; ++tx) {
            if (Slot(tx, ty) == kAsNormal) {
                // Until now the tile has read as Normal, so Normal's pixels are its content. This
                // has to run before Normal is changed there.
                KeepTile(tx, ty, normal);
            }
        }
    }
}

void PictureDelta::WriteRow(int y, int left, int right, const uchar* in) {
    ForEachTileSpan(y, left, right, [&](int x, int32_t slot, size_t bytes) {
        // Spans of tiles that are not kept are skipped, but the input still moves on, so later
        // spans take their own pixels.
        if (slot != kAsNormal) {
            std::memcpy(TileRow(slot, y) + (x % kTile) * 3, in, bytes);
        }
        in += bytes;
    });
}

}  // namespace zk
