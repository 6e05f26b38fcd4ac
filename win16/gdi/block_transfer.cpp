// Same-size transfers. The fast path walks the rows away from the direction of motion, so each
// source row is read before anything writes it, and copies with memmove; the general path
// copies the source first and applies the masks pixel by pixel.
#include "win16/gdi/block_transfer.h"

#include <cstring>

#include "win16/gdi/pixel_rows.h"

namespace win16 {

Rect BlockTransfer::transfer(const Rect& dest, Point source, const Region& clip, RasterOp rop,
                             std::uint32_t pattern) {
    int dx = source.x - dest.left, dy = source.y - dest.top;
    Rect visible = dest.intersect(screen_.bounds()).intersect(screen_.bounds().offset(-dx, -dy));
    pieces_.clear();
    Rect bounds;
    for (const Rect& c : clip.rects()) {
        Rect r = visible.intersect(c);
        if (r.empty()) continue;
        pieces_.push_back(r);
        bounds = bounds.unite(r);
    }
    if (pieces_.empty()) return {};
    RopMasks m = rop.masks(pattern & 0x00FFFFFF);
    if (fastPaths_)
        transferRows(dx, dy, rop, m, bounds);
    else
        transferGeneral(dx, dy, m, bounds);
    return bounds;
}

void BlockTransfer::transferGeneral(int dx, int dy, const RopMasks& m, const Rect& bounds) {
    int w = bounds.width();
    snapshot_.resize(std::size_t(w) * bounds.height());
    for (int y = bounds.top; y < bounds.bottom; ++y)
        std::memcpy(&snapshot_[std::size_t(y - bounds.top) * w],
                    screen_.row(y + dy) + bounds.left + dx, std::size_t(w) * 4);
    for (const Rect& r : pieces_)
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* row = screen_.row(y) + r.left;
            const std::uint32_t* src = &snapshot_[std::size_t(y - bounds.top) * w + (r.left - bounds.left)];
            for (int x = 0; x < r.width(); ++x) row[x] = m.apply(row[x], src[x]);
        }
}

void BlockTransfer::transferRows(int dx, int dy, RasterOp rop, const RopMasks& m, const Rect& bounds) {
    bool copy = rop.code() == RasterOp::kSrcCopy;
    // A row that is its own source: the other pieces of that row must read it unchanged.
    bool sameRows = dy == 0 && dx != 0;
    // A row moved onto itself further right: memmove copies it from its end.
    bool backwards = sameRows && copy && pieces_.size() == 1 && dx < 0;
    // The lowest rows first where the source lies above; for backward rows too, so that the
    // whole transfer is one descending stream, which the hardware prefetchers follow.
    bool upward = dy < 0 || backwards;
    int w = bounds.width();
    if (copy && dx == 0 && pieces_.size() == 1 && w == screen_.width()) {
        // Whole rows, with the padding between them: one move of them all.
        std::memmove(screen_.row(bounds.top), screen_.row(bounds.top + dy),
                     (std::size_t(screen_.stride()) * (bounds.height() - 1) + w) * 4);
        return;
    }
    if (sameRows) line_.resize(std::size_t(w));
    for (int i = 0; i < bounds.height(); ++i) {
        int y = upward ? bounds.bottom - 1 - i : bounds.top + i;
        std::uint32_t* row = screen_.row(y);
        // The source of dest pixel x is src[x + shift].
        const std::uint32_t* src = screen_.row(y + dy);
        int shift = dx;
        if (sameRows && !(copy && pieces_.size() == 1)) {
            std::memcpy(line_.data(), src + bounds.left + dx, std::size_t(w) * 4);
            src = line_.data();
            shift = -bounds.left;
        }
        for (const Rect& r : pieces_) {
            if (y < r.top || y >= r.bottom) continue;
            if (copy)
                std::memmove(row + r.left, src + r.left + shift, std::size_t(r.width()) * 4);
            else
                ropRow(row + r.left, src + r.left + shift, r.width(), m);
        }
    }
}

}  // namespace win16
