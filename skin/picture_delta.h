// A state picture of a skin page (Over, Down, Disable, Hide) kept as the square tiles in which it
// differs from the page's Normal picture. A state picture repeats Normal everywhere except where
// a control changes its look, so the tiles it keeps are a fraction of the whole picture, and
// every pixel still reads back exactly as the file holds it.
//
// Pictures are 24-bit, three bytes a pixel (QImage::Format_BGR888). A tile that reaches outside
// Normal (a state picture larger than Normal) is always kept.
#pragma once

#include <algorithm>

#include <QImage>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zk {

class PictureDelta {
  public:
    static constexpr int kTile = 8;

    PictureDelta(const QImage& normal, const QImage& picture);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Bytes of pixel data kept (the tiles that differ from Normal).
    size_t KeptBytes() const { return data_.size(); }

    // Copies the pixels left..right-1 of row y (inside the picture) to `out`.
    void ReadRow(const QImage& normal, int y, int left, int right, uchar* out) const;
    // Whether the picture differs from Normal anywhere inside the rectangle (where both have
    // pixels).
    bool DiffersIn(const QImage& normal, const QRect& rect) const;
    // Keeps its own copy of every tile that meets the rectangle, so that a later change of
    // Normal there does not change this picture, and a write there may follow.
    void KeepTiles(const QImage& normal, const QRect& rect);
    // Writes the pixels left..right-1 of row y from `in`; the tiles must be kept (KeepTiles).
    void WriteRow(int y, int left, int right, const uchar* in);

  private:
    static constexpr int kTileBytes = kTile * kTile * 3;
    static constexpr int32_t kAsNormal = -1;

    int32_t& Slot(int tx, int ty) { return index_[static_cast<size_t>(ty * tilesX_ + tx)]; }
    int32_t Slot(int tx, int ty) const { return index_[static_cast<size_t>(ty * tilesX_ + tx)]; }
    // Calls span(x, slot, bytes) for each run of row y within [left, right) that lies in one
    // tile, left to right; the range is clipped to the picture.
    template <typename Span>
    void ForEachTileSpan(int y, int left, int right, Span span) const {
        left = std::max(left, 0);
        right = std::min(right, width_);
        if (y < 0 || y >= height_) {
            return;
        }
        const int ty = y / kTile;
        for (int x = left; x < right;) {
            const int end = std::min(right, (x / kTile + 1) * kTile);
            span(x, Slot(x / kTile, ty), static_cast<size_t>(end - x) * 3);
            x = end;
        }
    }
    // Row y of a kept tile.
    uchar* TileRow(int32_t slot, int y) {
        return data_.data() + static_cast<size_t>(slot) * kTileBytes + (y % kTile) * kTile * 3;
    }
    const uchar* TileRow(int32_t slot, int y) const {
        return data_.data() + static_cast<size_t>(slot) * kTileBytes + (y % kTile) * kTile * 3;
    }
    // Appends a tile filled from `source` (Normal or the whole picture).
    void KeepTile(int tx, int ty, const QImage& source);

    int width_ = 0;
    int height_ = 0;
    int tilesX_ = 0;
    int tilesY_ = 0;
    std::vector<int32_t> index_;  // per tile: kAsNormal or its slot in data_
    std::vector<uchar> data_;     // kept tiles, kTileBytes each, rows of kTile pixels
};

}  // namespace zk
